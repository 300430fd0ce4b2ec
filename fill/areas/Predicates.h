// The orientation of three points, computed exactly: a fast estimate decides when its error bound allows, and
// an exact sum of exact products decides the rest (exact for finite coordinates whose squares stay finite;
// the area fill takes no coordinate beyond kAreaCoordinateLimit). And the in-circle test as far as a fast
// estimate is sure of it: a triangulation needs it only to choose between valid diagonals, and a flip made
// only when the point is surely inside always makes progress, so near-ties (the chords of a circle are all
// but cocircular) cost no exact arithmetic.
#pragma once

namespace areas {

struct TPoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
  friend bool operator<(const TPoint& a, const TPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }
};

// +1 when a, b, c turn counter-clockwise, -1 clockwise, 0 on one line.
int Orientation(TPoint a, TPoint b, TPoint c);
// For a, b, c counter-clockwise: true when d surely lies inside their circle; false when it lies outside, on
// it, or too near it for the estimate to tell.
bool SurelyInCircle(TPoint a, TPoint b, TPoint c, TPoint d);

}  // namespace areas
