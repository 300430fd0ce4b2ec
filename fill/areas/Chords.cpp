/*
 * Turns circles and arcs into chord segments in two passes. Each usable curve asks for as many
 * chords as the tolerance needs, capped per curve. When the asks together exceed the budget, every
 * count is cut by one shared factor, but never below the least the curve's shape needs. Points
 * follow the tilted ellipse's parameter and are scaled afterwards.
 */
#include "fill/areas/Chords.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace areas {
namespace {

constexpr int64_t kChordsPerCurve = 4096;
// The part of the budget that does not grow with the number of curves.
constexpr int64_t kFixedChords = int64_t{1} << 18;
constexpr int64_t kChordsPerCurveInBudget = 3;  // the least a closed curve needs

double Radians(double degrees) {
  return degrees * (std::numbers::pi / 180.0);
}

bool Usable(const TCurve& c, double scale) {
  for (double v : {c.cx, c.cy, c.r, c.he, c.ka, c.from, c.sweep, scale})
    if (!std::isfinite(v)) return false;
  return c.r * scale > 1e-10 && std::fabs(c.he) > 1e-10 && c.sweep > 0.0;
}

// Enough chords that the parameter step keeps the chord within the tolerance: the curve is an affine image of
// a circle of its larger semi-axis, which moves no point of a chord farther from the curve than that circle.
int64_t ChordsWanted(const TCurve& c, double scale) {
  const double larger = c.r * scale * std::max(1.0, std::fabs(c.he));
  const bool closed = c.sweep >= 360.0;
  const int64_t least = closed ? 3 : 1;
  if (larger <= kChordTolerance) return least;
  // The angle whose chord on a circle of radius larger sags by exactly the tolerance; with larger
  // 1, acos(0.995) is about 0.1, so a full turn takes ceil(6.283 / 0.2) = 32 chords.
  const double step = 2.0 * std::acos(1.0 - kChordTolerance / larger);
  const double wanted = std::ceil(Radians(std::min(c.sweep, 360.0)) / step);
  return std::clamp(static_cast<int64_t>(std::min(wanted, 1e18)), least, kChordsPerCurve);
}

void AppendCurve(const TCurve& c, double scale, int64_t chords, std::vector<TSegment>& segments) {
  const double sweep = std::min(c.sweep, 360.0);
  const double cosTilt = std::cos(Radians(c.ka)), sinTilt = std::sin(Radians(c.ka));
  const auto at = [&](int64_t i) {
    const double t = Radians(c.from + sweep * static_cast<double>(i) / static_cast<double>(chords));
    const double u = c.r * std::cos(t), v = c.r * c.he * std::sin(t);
    return TPoint{(c.cx + u * cosTilt - v * sinTilt) * scale, (c.cy + u * sinTilt + v * cosTilt) * scale};
  };
  const TPoint first = at(0);
  TPoint previous = first;
  for (int64_t i = 1; i <= chords; ++i) {
    // Reusing the first point closes the polyline without a rounding gap.
    const TPoint next = i == chords && c.sweep >= 360.0 ? first : at(i);
    segments.push_back({previous, next});
    previous = next;
  }
}

}  // namespace

TCurve ArcCurve(double cx, double cy, double r, double sa, double ea, double he, double ka) {
  double sweep = std::fmod(ea - sa, 360.0);
  // Catches a negative remainder, zero (equal angles) and NaN: 350 to 10 gives fmod(-340) = -340,
  // plus 360 is 20.
  if (!(sweep > 0.0)) sweep += 360.0;
  return {cx, cy, r, he, ka, sa, sweep};
}

void AppendChords(const std::vector<TCurve>& curves, const std::vector<double>& scales,
                  std::vector<TSegment>& segments) {
  std::vector<int64_t> wanted(curves.size(), 0);
  int64_t total = 0;
  for (size_t i = 0; i < curves.size(); ++i) {
    if (Usable(curves[i], scales[i])) wanted[i] = ChordsWanted(curves[i], scales[i]);
    total += wanted[i];
  }
  const int64_t budget = kFixedChords + kChordsPerCurveInBudget * static_cast<int64_t>(curves.size());
  // With asks twice the budget, share is 0.5 and each curve gets half its chords, rounded down.
  const double share = total > budget ? static_cast<double>(budget) / static_cast<double>(total) : 1.0;
  for (size_t i = 0; i < curves.size(); ++i) {
    if (wanted[i] == 0) continue;
    const int64_t least = curves[i].sweep >= 360.0 ? 3 : 1;
    const int64_t chords = std::max(least, static_cast<int64_t>(static_cast<double>(wanted[i]) * share));
    AppendCurve(curves[i], scales[i], chords, segments);
  }
}

}  // namespace areas
