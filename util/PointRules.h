// When two points are one point. There are three rules, and each stays as its callers have always had it:
// the same file must give the same answer to the last bit, so none of them may take over another's cases.
// They differ in the tolerance, in whether a difference of exactly the tolerance counts, and in the precision
// that the difference is taken in. Each compares the axes apart (a square, not a circle), and a
// not-a-number coordinate never matches.
//
//   SamePointInclusive  |d| <= 1e-10 in double       the triangle search and the area fill
//   SamePointExclusive  |d| <  1e-10 in long double  the entity builders and commands, which drop geometry
//                                                    that shrinks to a point
//   SamePointFine       |d| <= 1e-12 in double       the reader, which merges a solid's corners
#pragma once

#include <cmath>

inline constexpr double kPointTolerance = 1e-10;
// The exchange library's tolerance, in the 80-bit long double of g++ and MinGW on x86-64; the double nearest
// to 1e-10 lies slightly above it.
inline constexpr long double kExtendedPointTolerance = 1e-10L;
inline constexpr double kFinePointTolerance = 1e-12;

// Inline: the triangle search asks it in its innermost loops.
inline bool SamePointInclusive(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= kPointTolerance && std::fabs(y1 - y2) <= kPointTolerance;
}

inline bool SamePointExclusive(double x1, double y1, double x2, double y2) {
  return std::fabs(static_cast<long double>(x1) - x2) < kExtendedPointTolerance &&
         std::fabs(static_cast<long double>(y1) - y2) < kExtendedPointTolerance;
}

inline bool SamePointFine(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= kFinePointTolerance && std::fabs(y1 - y2) <= kFinePointTolerance;
}
