// The geometric tolerance of the exchange library: 1e-10, compared in extended precision (long double, the
// 80-bit type of g++ and MinGW on x86-64) against values computed from the 64-bit arguments. The double
// nearest to 1e-10 lies slightly above it, so a radius or height given as 1e-10 is not too small. Whether two
// points are one is SamePointExclusive (util/PointRules.h), with the same tolerance.
//
// The tests are written so that a not-a-number argument fails them all: such geometry is sent as it is.
#pragma once

#include <cmath>

#include "util/PointRules.h"

namespace tolerance {

constexpr long double kEps = kExtendedPointTolerance;

// A value at or below the tolerance counts as zero.
inline bool IsZero(double v) {
  return std::fabs(static_cast<long double>(v)) <= kEps;
}

// A radius at or below the tolerance is too small, and so is every negative one.
inline bool TooSmall(double r) {
  return static_cast<long double>(r) <= kEps;
}

// An inner radius must stay clear of the outer one by more than the tolerance.
inline bool ReachesOuter(double ri, double r) {
  return static_cast<long double>(ri) >= r - kEps;
}

// d brought to the nearest multiple of the tolerance, halves upward, then held as a double.
inline double RoundToTolerance(double d) {
  return static_cast<double>(std::trunc(static_cast<long double>(d) / kEps + 0.5L) * kEps);
}

}  // namespace tolerance
