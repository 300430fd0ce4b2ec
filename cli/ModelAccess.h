// Walking the drawing-order list: the record an entry points at, with the bounds checked so that a model
// that breaks its own invariants is passed over rather than read out of range.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/JwwGaibu.h"

template <typename Record, typename Visit>
bool VisitRecord(const std::vector<Record>& array, int32_t count, int32_t no, Visit& visit) {
  if (no < 0 || no >= count || static_cast<size_t>(no) >= array.size()) return false;
  visit(array[static_cast<size_t>(no)]);
  return true;
}

// Calls visit(record) for the record of `entry`; false when the entry points at none.
template <typename Visit>
bool VisitEntity(const TJGdata& jg, const TJwwEntNo& entry, Visit&& visit) {
  switch (entry.yn) {
    case kKindLine:
      return VisitRecord(jg.EntLine, jg.EntLineN, entry.no, visit);
    case kKindCircle:
      return VisitRecord(jg.EntCirc, jg.EntCircN, entry.no, visit);
    case kKindArc:
      return VisitRecord(jg.EntArc, jg.EntArcN, entry.no, visit);
    case kKindText:
      return VisitRecord(jg.EntText, jg.EntTextN, entry.no, visit);
    case kKindPoint:
      return VisitRecord(jg.EntPnt, jg.EntPntN, entry.no, visit);
    case kKindMark:
      return VisitRecord(jg.EntMark, jg.EntMarkN, entry.no, visit);
    case kKindDim:
      return VisitRecord(jg.EntDim, jg.EntDimN, entry.no, visit);
    case kKindBlock:
      return VisitRecord(jg.EntBlk, jg.EntBlkN, entry.no, visit);
    case kKindSolid2:
      return VisitRecord(jg.EntSld2, jg.EntSld2N, entry.no, visit);
    case kKindSolid3:
      return VisitRecord(jg.EntSld3, jg.EntSld3N, entry.no, visit);
    case kKindSolid4:
      return VisitRecord(jg.EntSld4, jg.EntSld4N, entry.no, visit);
    case kKindSolidC:
      return VisitRecord(jg.EntSldC, jg.EntSldCN, entry.no, visit);
    case kKindSolidE:
      return VisitRecord(jg.EntSldE, jg.EntSldEN, entry.no, visit);
    case kKindSolidO:
      return VisitRecord(jg.EntSldO, jg.EntSldON, entry.no, visit);
    case kKindSolidG:
      return VisitRecord(jg.EntSldG, jg.EntSldGN, entry.no, visit);
    default:
      return false;
  }
}

// Calls visit(entry) for each of the first EntN entries of the drawing-order list.
template <typename Visit>
void ForEachEntry(const TJGdata& jg, Visit&& visit) {
  for (int32_t i = 0; i < jg.EntN && static_cast<size_t>(i) < jg.EntNo.size(); ++i) {
    visit(jg.EntNo[static_cast<size_t>(i)]);
  }
}
