// Curves as chords: circles and arcs (circular or elliptic, with their flatness and tilt) become polylines
// whose chords lie no farther than kChordTolerance from the curve, worked out once so that the two areas on
// either side of a curve share its chords.
#pragma once

#include <cstdint>
#include <vector>

#include "Noding.h"

namespace areas {

inline constexpr double kChordTolerance = 0.005;

// An elliptic arc: centre, radius along the first axis, ratio of the second axis to the first, tilt of the
// first axis, and the start and sweep of the parameter, all angles in degrees. A full turn is a closed curve.
struct TCurve {
  double cx, cy, r, he, ka, from, sweep;
};

// The circle (sweep 360) or arc from `sa` to `ea` counter-clockwise (equal angles: the full turn).
TCurve ArcCurve(double cx, double cy, double r, double sa, double ea, double he, double ka);

// Appends each usable curve's chords to `segments`, all coordinates multiplied by the curve's `scales`
// entry. A curve with a radius or flatness of (nearly) zero, or a value that is not finite, gives none. The
// chords of all curves together stay within a budget that grows with their number, so that no file makes
// them outgrow memory; within it every curve meets the tolerance unless its radius is beyond drawing sizes.
void AppendChords(const std::vector<TCurve>& curves, const std::vector<double>& scales,
                  std::vector<TSegment>& segments);

}  // namespace areas
