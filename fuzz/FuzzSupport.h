// What the harnesses share: checking a property beyond "no crash", the invariants of a drawing model and of
// its command buffer, the answer written to memory and read back, and a scratch folder for the harnesses that
// hand their input to the code under test as a file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "exchange/ModelInternals.h"
#include "platform/Platform.h"

// When the property does not hold, the input is reported as a failure (libFuzzer keeps it as a crash).
#define FUZZ_CHECK(condition)                                                                      \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                                \
    }                                                                                              \
  } while (false)

namespace fuzz {

// A fresh folder for this process, removed when it ends. In memory (/dev/shm) where there is one: every input
// is written there, and the saves under test flush to disk.
inline const std::string& ScratchFolder() {
  // Never destroyed: the exit handler that removes the folder runs after the static destructors.
  static const std::string& folder = *[] {
    char inMemory[] = "/dev/shm/vokta-fuzz-XXXXXX";
    char onDisk[] = "/tmp/vokta-fuzz-XXXXXX";
    const char* name = mkdtemp(inMemory);
    if (name == nullptr) name = mkdtemp(onDisk);
    if (name == nullptr) std::abort();
    return new std::string(name);
  }();
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ignored;
                                      std::filesystem::remove_all(ScratchFolder(), ignored);
                                    }) == 0;
  (void)removedAtExit;
  return folder;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  FUZZ_CHECK(std::fclose(file) == 0);
}

template <typename T>
void CheckCount(int32_t count, const std::vector<T>& array) {
  FUZZ_CHECK(count >= 0 && static_cast<size_t>(count) <= array.size());
}

// Every count fits its array, the counts add up to the drawing order, and every drawing-order entry names an
// element that exists.
inline void CheckModel(const TJGdata& jg) {
  CheckCount(jg.EntN, jg.EntNo);
  int64_t total = 0;
  for (int32_t kind = vokta::kKindLine; kind <= vokta::kKindSolidG; ++kind) {
    vokta::VisitKind(jg, kind, [&total](const auto& array, int32_t count) {
      CheckCount(count, array);
      total += count;
    });
  }
  FUZZ_CHECK(total == jg.EntN);
  for (int32_t i = 0; i < jg.EntN; ++i) {
    FUZZ_CHECK(vokta::VisitEntity(jg, jg.EntNo[static_cast<size_t>(i)], [](const auto&) {}));
  }
}

// A command line never holds a line break: one would split it into two commands for the host.
inline void CheckBuffer(const TJGdata& jg) {
  CheckCount(jg.t_MemN, jg.t_Mem);
  for (int32_t i = 0; i < jg.t_MemN; ++i) {
    FUZZ_CHECK(jg.t_Mem[static_cast<size_t>(i)].find_first_of(u"\r\n") == std::u16string::npos);
  }
}

// True when `text` holds no surrogate without its partner: such text goes through UTF-8 unchanged.
inline bool WellFormed(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

// Returns `jg` to the state of a new model, but keeps the storage of its arrays: a harness that reuses one
// model neither allocates nor zeroes a first chunk of 1000 records per kind again for every input. (Entries
// beyond the counts are stale, as after any DataInit that did not shrink the arrays; nothing reads them.)
inline void Recycle(TJGdata& jg) {
  auto arrays = std::make_tuple(std::move(jg.EntNo), std::move(jg.EntLine), std::move(jg.EntCirc),
                                std::move(jg.EntArc), std::move(jg.EntText), std::move(jg.EntPnt),
                                std::move(jg.EntMark), std::move(jg.EntDim), std::move(jg.EntBlk),
                                std::move(jg.EntSld2), std::move(jg.EntSld3), std::move(jg.EntSld4),
                                std::move(jg.EntSldC), std::move(jg.EntSldE), std::move(jg.EntSldO),
                                std::move(jg.EntSldG), std::move(jg.t_Mem), std::move(jg.t_PLine));
  jg.DataInit();
  for (int32_t& value : jg.RGB) value = 0;  // DataInit keeps these; a new model has them zero
  std::tie(jg.EntNo, jg.EntLine, jg.EntCirc, jg.EntArc, jg.EntText, jg.EntPnt, jg.EntMark, jg.EntDim,
           jg.EntBlk, jg.EntSld2, jg.EntSld3, jg.EntSld4, jg.EntSldC, jg.EntSldE, jg.EntSldO, jg.EntSldG,
           jg.t_Mem, jg.t_PLine) = std::move(arrays);
}

// The two models of a harness, made once per run and recycled for every input: the one under test and the
// one its answer is read back into.
struct Models {
  TJGdata& jg;
  TJGdata& back;
};

inline Models RecycledModels() {
  static TJGdata& jg = *new TJGdata;
  static TJGdata& back = *new TJGdata;
  Recycle(jg);
  Recycle(back);
  return {jg, back};
}

// Writes the command buffer to memory as the answer file holds it, in `encoding`, and reads it back into
// `back` as the host's next transfer file. A UTF-8 answer decodes to the very lines of the buffer (but for a
// lone surrogate, which UTF-8 cannot carry); every answer reads into a sound model.
inline void WriteAndReadBack(const TJGdata& jg, vokta::platform::TextEncoding encoding, TJGdata& back) {
  std::vector<std::u16string> lines;
  TJGdataInternals::ForEachAnswerLine(jg, [&lines](std::u16string_view line) { lines.emplace_back(line); });
  const size_t count = lines.size();
  std::string answer;
  vokta::platform::EncodeLines(lines.data(), count, encoding, answer);
  const bool utf8 = encoding == vokta::platform::TextEncoding::Utf8Bom;
  if (utf8) {
    const std::u16string text = vokta::platform::DecodeTextBytes(answer).text;
    size_t i = 0;
    for (size_t at = 0; const auto line = vokta::platform::NextLine(text, at); ++i) {
      FUZZ_CHECK(i < count);
      if (WellFormed(lines[i])) FUZZ_CHECK(*line == lines[i]);
    }
    FUZZ_CHECK(i == count);
  }
  FUZZ_CHECK(back.ReadTempBytes(std::move(answer)).status != vokta::TExchangeStatus::OutOfMemory);
  FUZZ_CHECK(back.MojiCode == utf8);
  CheckModel(back);
}

}  // namespace fuzz
