// Signs of the orientation and in-circle determinants, computed exactly: a fast estimate decides when its
// error bound allows, and an exact sum of exact products decides the rest. Exact for finite coordinates whose
// fourth powers stay finite (the area fill takes no coordinate beyond kAreaCoordinateLimit).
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
// For a, b, c counter-clockwise: +1 when d lies inside their circle, -1 outside, 0 on it.
int InCircle(TPoint a, TPoint b, TPoint c, TPoint d);

}  // namespace areas
