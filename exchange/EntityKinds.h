// The model's entities by kind code: which array and count hold a kind, and which record an entry of the
// drawing-order list names. Every walk over the model by kind goes through these two, so that the map from
// kind code to array is written once, together with its bounds rule: an index names a record only when it
// lies below both the kind's count and its array's length (a tool may have changed the public counts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "JwwGaibu.h"

namespace vokta {

// How many entries of `array` are in use: its `count`, but none for a negative count and never more than the
// array holds. (Written without std::min, which a tool's <windows.h> may have made a macro.)
template <typename T>
size_t EntriesInUse(const std::vector<T>& array, int32_t count) {
  if (count <= 0) return 0;
  return static_cast<size_t>(count) < array.size() ? static_cast<size_t>(count) : array.size();
}

// Calls visit(array, count) with the array and count of `kind` (kKindLine .. kKindSolidG); false for any
// other code. `Model` is TJGdata or const TJGdata.
template <typename Model, typename Visit>
requires std::is_same_v<std::remove_const_t<Model>, TJGdata>
bool VisitKind(Model& jg, int32_t kind, Visit&& visit) {
  switch (kind) {
    case kKindLine:
      return visit(jg.EntLine, jg.EntLineN), true;
    case kKindCircle:
      return visit(jg.EntCirc, jg.EntCircN), true;
    case kKindArc:
      return visit(jg.EntArc, jg.EntArcN), true;
    case kKindText:
      return visit(jg.EntText, jg.EntTextN), true;
    case kKindPoint:
      return visit(jg.EntPnt, jg.EntPntN), true;
    case kKindMark:
      return visit(jg.EntMark, jg.EntMarkN), true;
    case kKindDim:
      return visit(jg.EntDim, jg.EntDimN), true;
    case kKindBlock:
      return visit(jg.EntBlk, jg.EntBlkN), true;
    case kKindSolid2:
      return visit(jg.EntSld2, jg.EntSld2N), true;
    case kKindSolid3:
      return visit(jg.EntSld3, jg.EntSld3N), true;
    case kKindSolid4:
      return visit(jg.EntSld4, jg.EntSld4N), true;
    case kKindSolidC:
      return visit(jg.EntSldC, jg.EntSldCN), true;
    case kKindSolidE:
      return visit(jg.EntSldE, jg.EntSldEN), true;
    case kKindSolidO:
      return visit(jg.EntSldO, jg.EntSldON), true;
    case kKindSolidG:
      return visit(jg.EntSldG, jg.EntSldGN), true;
    default:
      return false;
  }
}

// Calls visit(record) for the record that `entry` names; false when it names none (unknown kind, index out
// of bounds). The kinds that share a record type (EntSldC/EntSldE, EntSldO/EntSldG) differ by entry.yn.
template <typename Model, typename Visit>
bool VisitEntity(Model& jg, const TJwwEntNo& entry, Visit&& visit) {
  bool named = false;
  VisitKind(jg, entry.yn, [&](auto& array, int32_t count) {
    if (entry.no < 0 || static_cast<size_t>(entry.no) >= EntriesInUse(array, count)) return;
    visit(array[static_cast<size_t>(entry.no)]);
    named = true;
  });
  return named;
}

// Calls visit(entry) for each entry of the drawing-order list in use: the first EntN, as far as EntNo holds.
template <typename Visit>
void ForEachEntry(const TJGdata& jg, Visit&& visit) {
  const size_t count = EntriesInUse(jg.EntNo, jg.EntN);
  for (size_t i = 0; i < count; ++i) visit(jg.EntNo[i]);
}

}  // namespace vokta
