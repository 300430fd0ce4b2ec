// What the library's own code needs of TJGdata beyond its public interface, kept out of the installed header:
// the chunked growth of the arrays, the one way an entity is appended, and the friend through which the fill
// job formats an answer in parts and the tests look at the write state.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "platform/LargeFiles.h"

// Chunked growth shared by the entity arrays, the drawing-order list and the command buffer: after the count
// has been raised to `count`, an array whose count leaves 1 when divided by 1000 is lengthened to count +
// 999. A count that no longer matches its array (left over after DataFree, or set from outside) lengthens the
// array to the same multiple of 1000, so that an append never writes past its end. `room`, when known, bounds
// the entries still to come: the storage then grows by what the array already holds (so by what has been
// seen, never by what may come, and one large file's arrays need no more room than their entries), but never
// beyond that bound.
inline size_t ChunkedLength(size_t count) {
  return (count + 999) / 1000 * 1000;
}
// As array.reserve(capacity), but the new storage asks for large pages before the entries move in: the arrays
// of a large file are tens of megabytes, and their page faults were a third of its read (the 1,000,000-line
// surface reads in about 140 ms with them, 225 ms without).
template <typename T>
inline void ReserveInLargePages(std::vector<T>& array, size_t capacity) {
  std::vector<T> larger;
  larger.reserve(capacity);
  vokta::platform::PreferLargePages(larger.data(), capacity * sizeof(T));
  larger.insert(larger.end(), std::make_move_iterator(array.begin()), std::make_move_iterator(array.end()));
  array.swap(larger);
}
template <typename T>
inline void GrowChunked(std::vector<T>& array, int32_t count, size_t room = 0) {
  if (count % 1000 != 1 && array.size() >= static_cast<size_t>(count)) return;
  const size_t length = ChunkedLength(static_cast<size_t>(count));
  if (length > array.capacity() && room > 0) {
    ReserveInLargePages(
        array, ChunkedLength(static_cast<size_t>(count) + std::min(room, static_cast<size_t>(count))));
  }
  array.resize(length);
}

namespace vokta {

// Gives the array's memory back; a count that goes with it keeps its value.
template <typename T>
void Release(std::vector<T>& array) {
  std::vector<T>().swap(array);
}

// Empties the array and its count, giving the memory back.
template <typename T>
void Reset(std::vector<T>& array, int32_t& count) {
  Release(array);
  count = 0;
}

}  // namespace vokta

template <typename T>
T& TJGdata::AppendEntity(int32_t kind, std::vector<T>& array, int32_t& count) {
  SetEntNo(kind, count);
  ++count;
  GrowChunked(array, count, readRoom_);
  T& entity = array[static_cast<size_t>(count - 1)];
  entity = T{};
  SetEntAttr(entity.att);
  return entity;
}

class TEncodedSolids;

struct TJGdataInternals {
  // Room for that many more lines in the command buffer at once, so that a long answer is not moved as it
  // grows (a hint: when memory is short the lines still go in one by one).
  static void ReserveMem(TJGdata& jg, int32_t lines);
  // Appends the solids' lines to the answer, after the lines queued so far, without copying them; `solids`
  // is left empty. When memory ran out for them, or for the answer before, the answer is discarded as
  // PutLine discards it.
  static void PutEncoded(TJGdata& jg, TEncodedSolids& solids);
  // Calls line(text) for every line of the answer in order, those put as bytes included.
  template <typename Line>
  static void ForEachAnswerLine(const TJGdata& jg, Line&& line);

  // The reader's running attributes and the writer's last-sent cache, for the tests.
  static vokta::TJwwWriteState& WriteState(TJGdata& jg) { return jg; }
};

template <typename Line>
void TJGdataInternals::ForEachAnswerLine(const TJGdata& jg, Line&& line) {
  const size_t count = vokta::EntriesInUse(jg.t_Mem, jg.t_MemN);
  std::u16string widened;
  auto run = jg.encoded_.begin();
  for (size_t i = 0; i <= count; ++i) {
    for (; run != jg.encoded_.end() && (run->after <= i || i == count); ++run) {
      for (size_t at = 0; at < run->bytes.size();) {
        const size_t end = run->bytes.find("\r\n", at);
        widened.assign(run->bytes.begin() + static_cast<ptrdiff_t>(at),
                       run->bytes.begin() + static_cast<ptrdiff_t>(end));
        line(std::u16string_view(widened));
        at = end + 2;
      }
    }
    if (i < count) line(std::u16string_view(jg.t_Mem[i]));
  }
}
