// The area fill against the plain reference (tests/AreaReference.h) on random small arrangements, with the
// properties every answer must have, and the model-level cases: a floor plan, copies of a wall, a surface and
// hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "AreaReference.h"
#include "fill/AreaFill.h"
#include "fill/areas/AreaSearch.h"
#include "fill/areas/Chords.h"
#include "testing/SurfaceGen.h"

namespace {

using areas::Orientation;
using areas::TPoint;
using areas::TSegment;

// Runs the fast search with a fresh interrupt. A false return is recorded as a failure, but
// whatever found holds is still returned.
areas::TAreaSearch Search(const std::vector<TSegment>& segments) {
  areas::TInterrupt interrupt;
  areas::TAreaSearch found;
  EXPECT_TRUE(areas::SearchAreas(segments, found, interrupt));
  return found;
}

// Sums the twice-areas of the outer ring and every island, then halves. Islands are added, not
// subtracted, so the result is the outer area less the holes when island rings wind the other way;
// the floor-plan test expects 60 − π for the room round the column on this rule.
double NetArea(const areas::TFace& f) {
  double twice = areas::TwiceArea(f.outer);
  for (const areas::TRing& island : f.islands) twice += areas::TwiceArea(island);
  return twice / 2;
}

// Sorted, so the comparison with the reference does not depend on the order in which either lists
// its faces.
std::vector<double> NetAreas(const areas::TAreaSearch& found) {
  std::vector<double> net;
  for (const areas::TFace& f : found.faces) net.push_back(NetArea(f));
  std::sort(net.begin(), net.end());
  return net;
}

// Only the first s.corners entries of s.p are corners of the solid.
std::vector<TPoint> Corners(const areas::TFace::TSolid& s) {
  std::vector<TPoint> corners;
  for (int c = 0; c < s.corners; ++c) corners.push_back(s.p[c]);
  return corners;
}

// Convex polygons, counter-clockwise: their insides are apart when a side of one has all of the other on
// or right of it.
bool Apart(const std::vector<TPoint>& p, const std::vector<TPoint>& q) {
  // Tries each side s→e of a as a separating line: it separates when every corner of b has
  // Orientation ≤ 0 against it. Touching counts as apart. For the unit square and the same square
  // moved one unit right, the side (1,0)→(1,1) gives 0 for (1,0) and (1,1) and −1 for (2,0).
  const auto separates = [](const std::vector<TPoint>& a, const std::vector<TPoint>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
      const TPoint s = a[i], e = a[(i + 1) % a.size()];
      if (std::all_of(b.begin(), b.end(), [&](TPoint v) { return Orientation(s, e, v) <= 0; })) return true;
    }
    return false;
  };
  // Either polygon may own the separating side, so both directions are tried.
  return separates(p, q) || separates(q, p);
}

// For every face, each solid must be a strictly convex counter-clockwise polygon, and the solids
// and the triangles must each cover the net area, which must be positive. All solids of all faces
// are then compared in pairs. An ASSERT here returns from this helper only.
void ExpectSoundSolids(const areas::TAreaSearch& found) {
  std::vector<std::vector<TPoint>> all;
  for (const areas::TFace& f : found.faces) {
    const double net = NetArea(f);
    double solids = 0.0, triangles = 0.0;
    for (const auto& s : f.solids) {
      const std::vector<TPoint> c = Corners(s);
      for (size_t i = 0; i < c.size(); ++i)
        ASSERT_GT(Orientation(c[i], c[(i + 1) % c.size()], c[(i + 2) % c.size()]), 0) << "flat or concave";
      solids += areas::TwiceArea(c) / 2;
      all.push_back(c);
    }
    for (const auto& t : f.triangles) triangles += areas::TwiceArea({t[0], t[1], t[2]}) / 2;
    // The tolerance grows with the area: for a net of 40 it is 1e-9 × 41 = 4.1e-8.
    EXPECT_NEAR(solids, net, 1e-9 * (1 + std::fabs(net)));
    EXPECT_NEAR(triangles, net, 1e-9 * (1 + std::fabs(net)));
    EXPECT_GT(net, 0.0);
  }
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) ASSERT_TRUE(Apart(all[i], all[j])) << i << " overlaps " << j;
}

// The face counts must match exactly; then the i-th smallest net areas must agree within 1e-7.
void ExpectSameAsReference(const std::vector<TSegment>& segments) {
  const std::vector<double> fast = NetAreas(Search(segments));
  const std::vector<double> plain = reference::FaceAreas(reference::Node(segments));
  ASSERT_EQ(fast.size(), plain.size());
  for (size_t i = 0; i < fast.size(); ++i) EXPECT_NEAR(fast[i], plain[i], 1e-7) << i;
}

// Compares with == face by face in the given order, including openEnds and each solid's corner
// count and points. The two answers must be identical, not merely close.
bool SameFaces(const areas::TAreaSearch& a, const areas::TAreaSearch& b) {
  if (a.faces.size() != b.faces.size() || a.openEnds != b.openEnds) return false;
  for (size_t f = 0; f < a.faces.size(); ++f) {
    const areas::TFace &x = a.faces[f], &y = b.faces[f];
    if (x.outer != y.outer || x.islands != y.islands || x.triangles != y.triangles ||
        x.solids.size() != y.solids.size())
      return false;
    for (size_t s = 0; s < x.solids.size(); ++s)
      if (x.solids[s].corners != y.solids[s].corners || x.solids[s].p != y.solids[s].p) return false;
  }
  return true;
}

// Short segments on a small grid of halves (crossings, T's, overlaps, copies), closed rectangles (islands
// when nested), end points moved within or just beyond the same-point rule, and circles.
std::vector<TSegment> RandomArrangement(std::mt19937& rng) {
  // Picks one of 0, 0.5, …, 8: rng() % 17 is 0..16, halved.
  const auto coordinate = [&] { return static_cast<double>(rng() % 17) / 2; };
  std::vector<TSegment> s;
  // Between 2 and 11 free segments. With only 17 values per axis, ends often coincide, and
  // segments cross, overlap or have zero length.
  const int lines = 2 + static_cast<int>(rng() % 10);
  for (int i = 0; i < lines; ++i) s.push_back({{coordinate(), coordinate()}, {coordinate(), coordinate()}});
  // Zero to two closed rectangles with sides of 1 to 4 units, so a rectangle may reach past 8 and
  // nest in or cross another.
  for (int r = static_cast<int>(rng() % 3); r > 0; --r) {
    const double x0 = coordinate(), y0 = coordinate(), x1 = x0 + 1 + rng() % 4, y1 = y0 + 1 + rng() % 4;
    for (auto [a, b] : {std::pair<TPoint, TPoint>{{x0, y0}, {x1, y0}},
                        {{x1, y0}, {x1, y1}},
                        {{x1, y1}, {x0, y1}},
                        {{x0, y1}, {x0, y0}}})
      s.push_back({a, b});
  }
  // In one arrangement out of three, one segment gets a tiny move on the x of one end and the y of
  // the other. victim is a reference, so the stored segment changes.
  if (rng() % 3 == 0) {
    const double nudge[] = {4e-11, -4e-11, 3e-10};
    TSegment& victim = s[rng() % s.size()];
    victim.a.x += nudge[rng() % 3];
    victim.b.y += nudge[rng() % 3];
  }
  // In one out of four, a full circle (0 to 360 degrees) of radius 1 to 3 is added as chords at
  // 0.1. Then both ends of the last eight segments are multiplied by ten; since they are moved
  // together, those of them that met still meet.
  if (rng() % 4 == 0) {
    areas::AppendChords({{coordinate(), coordinate(), 1.0 + rng() % 3, 1.0, 0.0, 0.0, 360.0}}, {0.1}, s);
    for (size_t i = s.size() - 1; i + 1 > 0 && i + 1 > s.size() - 8; --i) {
      s[i].a = {s[i].a.x * 10, s[i].a.y * 10};
      s[i].b = {s[i].b.x * 10, s[i].b.y * 10};
    }
  }
  return s;
}

// The expected signs follow from exact arithmetic on the given doubles. (0.5, 0.5 + tiny/2) is
// representable and lies just above y = x, so it is left, 1. (1e17, 1e17 − 16) and (0.5 + tiny,
// 0.5) lie just below the diagonal through the other two points, so they are right, −1.
TEST(AreaPredicates, OrientationIsExactAndTheInCircleTestNeverGuesses) {
  const double tiny = std::numeric_limits<double>::epsilon();
  EXPECT_EQ(Orientation({0, 0}, {1, 1}, {0.5, 0.5}), 0);
  EXPECT_EQ(Orientation({0, 0}, {1, 1}, {0.5, 0.5 + tiny / 2}), 1);
  EXPECT_EQ(Orientation({0.1, 0.1}, {0.3, 0.3}, {1e17, 1e17 - 16}), -1);
  EXPECT_EQ(Orientation({12, 12}, {24, 24}, {0.5 + tiny, 0.5}), -1);
  // The in-circle test flips only what is surely inside: never a tie, however it rounds.
  EXPECT_FALSE(areas::SurelyInCircle({0, 0}, {1, 0}, {1, 1}, {0, 1}));
  // The circle through the first three points has centre (0.5, 0.5). This point is inside it only
  // by a hair, and the answer must still be false.
  EXPECT_FALSE(areas::SurelyInCircle({0, 0}, {1, 0}, {1, 1}, {0, 1 - tiny / 2}));
  EXPECT_TRUE(areas::SurelyInCircle({0, 0}, {1, 0}, {1, 1}, {0.5, 0.5}));
  EXPECT_FALSE(areas::SurelyInCircle({0, 0}, {1, 0}, {1, 1}, {2, 2}));
}

// The fixed seed 24 means every run draws the same 400 arrangements, and SCOPED_TRACE names the
// round in each message. The loop stops on a fatal failure, because the helpers' ASSERTs return
// only from the helpers.
TEST(AreaFill, AgreesWithThePlainReferenceOnRandomArrangements) {
  std::mt19937 rng(24);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const std::vector<TSegment> segments = RandomArrangement(rng);
    ExpectSameAsReference(segments);
    const areas::TAreaSearch found = Search(segments);
    ExpectSoundSolids(found);
    // Another order and direction of the same segments gives the same answer, bit for bit.
    std::vector<TSegment> shuffled = segments;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    for (TSegment& s : shuffled)
      if (rng() & 1) std::swap(s.a, s.b);
    EXPECT_TRUE(SameFaces(found, Search(shuffled)));
    if (HasFatalFailure()) return;
  }
}

// ---- through the model

void AddLine(TJGdata& jg, double x1, double y1, double x2, double y2) {
  surface::Add(jg, x1, y1, x2, y2);
}
// Appends straight to EntCirc and keeps EntCircN equal to its size. No builder check runs, so
// zero, huge or NaN values reach the fill as given.
void AddCircle(TJGdata& jg, double cx, double cy, double r) {
  TJwwEntCircle c;
  c.cx = cx, c.cy = cy, c.cr = r;
  jg.EntCirc.push_back(c);
  jg.EntCircN = static_cast<int32_t>(jg.EntCirc.size());
}
// Works like AddCircle, for arcs: sa and ea are stored as given, and he is stored unchanged, even
// 0.
void AddArc(TJGdata& jg, double cx, double cy, double r, double sa, double ea, double he) {
  TJwwEntArc a;
  a.cx = cx, a.cy = cy, a.cr = r, a.sa = sa, a.ea = ea, a.he = he;
  jg.EntArc.push_back(a);
  jg.EntArcN = static_cast<int32_t>(jg.EntArc.size());
}

// FindAreasIn must return true; on false the failure is recorded and the result is still returned.
TAreaFillResult Fill(const TJGdata& jg) {
  TAreaFillResult result;
  EXPECT_TRUE(FindAreasIn(jg, result));
  return result;
}

// Shoelace sum, positive for a counter-clockwise ring. For (0,0), (1,0), (1,1), (0,1) the terms
// are 0, 1, 1, 0, so twice is 2 and the area is 1.
double Area(const std::vector<T1pField>& ring) {
  double twice = 0.0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const T1pField a = ring[i], b = ring[(i + 1) % ring.size()];
    twice += a.x * b.y - a.y * b.x;
  }
  return twice / 2;
}

// The walls bound the 10 by 10 square from 0 to 10. The wall at x = 6 splits it into rooms of 60
// and 40, and the stub (6,5)–(8,5) hangs into the 40 room. The circle of radius 1 at (3,5) lies in
// the 60 room. The circle comes back as chords, so its area is only near π.
TEST(AreaFill, FillsAFloorPlanWithItsColumnAsAnIsland) {
  TJGdata jg;
  jg.Zusun = true;
  // Outer walls that run past the corners, a wall that meets them in T's, a door gap's dangling stub.
  AddLine(jg, -1, 0, 11, 0);
  AddLine(jg, 10, -1, 10, 11);
  AddLine(jg, 11, 10, -1, 10);
  AddLine(jg, 0, 11, 0, -1);
  AddLine(jg, 6, 0, 6, 10);
  AddLine(jg, 6, 5, 8, 5);
  AddCircle(jg, 3, 5, 1);
  const TAreaFillResult r = Fill(jg);
  ASSERT_EQ(r.areas.size(), 3u);
  std::vector<double> nets;
  for (const TFillArea& a : r.areas) {
    double net = Area(a.outer);
    for (const auto& island : a.islands) net += Area(island);
    nets.push_back(net);
  }
  std::sort(nets.begin(), nets.end());
  EXPECT_NEAR(nets[0], std::numbers::pi, 2 * std::numbers::pi * 0.005);  // the column, filled too
  EXPECT_NEAR(nets[1], 40.0, 1e-9);                                      // the room beside it
  EXPECT_NEAR(nets[2], 60.0 - nets[0], 1e-9);                            // the room round it
  EXPECT_EQ(r.openEnds.size(), 9u);  // eight wall ends past the corners and the stub's
}

// The upper half of the circle of radius 5 is closed by its diameter, giving area 25π/2 = 12.5π,
// within 0.05 since the arc becomes chords. The line to (0,9) has Attr 1; had it counted, its end
// at (0,9) would be open, yet the test expects no open ends.
TEST(AreaFill, ClosesACurveWithALineAndIgnoresZ1Lines) {
  TJGdata jg;
  jg.Zusun = true;
  AddArc(jg, 0, 0, 5, 0, 180, 1.0);
  AddLine(jg, -5, 0, 5, 0);
  AddLine(jg, -5, 0, 0, 9);
  jg.EntLine.back().att.Attr = 1;  // z1: not a side
  const TAreaFillResult r = Fill(jg);
  ASSERT_EQ(r.areas.size(), 1u);
  EXPECT_NEAR(Area(r.areas[0].outer), std::numbers::pi * 12.5, 0.01 * 5);
  EXPECT_TRUE(r.openEnds.empty());
}

// Forty lines: ten copies of each side of the 4 by 3 rectangle. In copies 0, 3, 6 and 9, one end
// of three sides is moved by 4e-11. All of them must merge into one area of 12.
TEST(AreaFill, AWallDrawnTenTimesIsOneWall) {
  TJGdata jg;
  jg.Zusun = true;
  for (int copy = 0; copy < 10; ++copy) {
    const double o = copy % 3 == 0 ? 4e-11 : 0.0;
    AddLine(jg, 0 + o, 0, 4, 0);
    AddLine(jg, 4, 3, 4, 0 - o);
    AddLine(jg, 4, 3, 0, 3);
    AddLine(jg, 0, 0, 0, 3 + o);
  }
  const TAreaFillResult r = Fill(jg);
  ASSERT_EQ(r.areas.size(), 1u);
  ASSERT_EQ(r.solids.size(), 1u);  // two triangles of a rectangle make one 4-corner solid
  EXPECT_EQ(r.solids[0].corners, 4);
  EXPECT_NEAR(Area(r.areas[0].outer), 12.0, 1e-9);
}

// With 600 lines, Make uses g = lround(√200) = 14. That gives 196 squares, 392 triangles and 210 +
// 210 + 196 = 616 edges, plus 20 repeats. Each triangle must come back as its own three-cornered
// area and solid.
TEST(AreaFill, ASurfaceGivesOneSolidPerTriangle) {
  TJGdata jg;
  jg.Zusun = true;
  surface::Make(jg, 600, 20, 7);
  const TAreaFillResult r = Fill(jg);
  ASSERT_GT(r.areas.size(), 300u);
  ASSERT_EQ(r.solids.size(), r.areas.size());
  for (const TFillArea& a : r.areas) EXPECT_EQ(a.outer.size(), 3u);
  for (const TAreaSolid& s : r.solids) EXPECT_EQ(s.corners, 3);
}

// Each of these is degenerate, not a number, or far out of scale. None may give an area, and Fill
// still requires FindAreasIn to return true.
TEST(AreaFill, SurvivesHostileInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TJGdata jg;
  jg.Zusun = true;
  AddLine(jg, 1, 1, 1, 1);
  AddLine(jg, nan, 0, 1, 1);
  AddLine(jg, 1e300, 0, -1e300, 1);
  AddLine(jg, 0, 1e300, 1e-300, 0);
  AddCircle(jg, 0, 0, 0);
  AddCircle(jg, 0, 0, 1e300);
  AddCircle(jg, nan, 0, 1);
  AddArc(jg, 0, 0, 1, 0, 90, 0);
  AddArc(jg, 0, 0, 1e-9, 0, 90, 1e300);
  EXPECT_TRUE(Fill(jg).areas.empty());
  AddArc(jg, 0, 0, 1, 0, 1e300, 1);  // 1e300 degrees are a whole number of turns: the full circle
  EXPECT_EQ(Fill(jg).areas.size(), 1u);
}

// The spokes are at angles πi/2000 for i = 0..1999, so no two coincide, and all cross at the
// origin. Each runs 40 each way while the square's sides are at ±50, so every spoke has two free
// ends: 2000 × 2 = 4000 open ends.
TEST(AreaFill, ThousandsOfLinesThroughOnePointMeetThere) {
  TJGdata jg;
  jg.Zusun = true;
  for (int i = 0; i < 2000; ++i) {
    const double t = std::numbers::pi * i / 2000;
    AddLine(jg, 40 * std::cos(t), 40 * std::sin(t), -40 * std::cos(t), -40 * std::sin(t));
  }
  for (auto [x1, y1, x2, y2] :
       {std::array<double, 4>{-50, -50, 50, -50}, {50, -50, 50, 50}, {50, 50, -50, 50}, {-50, 50, -50, -50}})
    AddLine(jg, x1, y1, x2, y2);
  const TAreaFillResult r = Fill(jg);
  EXPECT_EQ(r.areas.size(), 1u);  // the spokes end short of the square: open ends, no wedge closes
  EXPECT_EQ(r.openEnds.size(), 4000u);
}

}  // namespace
