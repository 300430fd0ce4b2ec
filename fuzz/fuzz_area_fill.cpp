// The area fill's steps on arrangements made of the input: no crash or hang, and on finite input the
// properties of every answer: each face's solids and triangles add up to its area, every solid turns
// counter-clockwise and is convex, no two solids overlap, and the same segments in the reverse order and
// direction give the same faces.
//
// Each record of five bytes is one segment: a kind byte, then four coordinates on a grid of halves
// (crossings, T's, overlaps and copies are common there). The kind's low bits move the first end point within
// or just beyond the same-point rule, make the segment a circle or arc of the area fill's chords, or, with
// the high bit, read the four coordinates as raw doubles from the next 32 bytes (not-a-number, infinities,
// 1e300).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fill/areas/AreaSearch.h"
#include "fill/areas/Chords.h"
#include "fuzz/FuzzSupport.h"

namespace {

using areas::TPoint;
using areas::TSegment;

constexpr size_t kMostSegmentsForOverlapCheck = 48;

struct TArrangement {
  std::vector<TSegment> segments;
  bool finite = true;
};

TArrangement Read(const uint8_t* data, size_t size) {
  TArrangement a;
  std::vector<areas::TCurve> curves;
  size_t at = 0;
  while (at + 5 <= size && a.segments.size() < 4096) {
    const uint8_t kind = data[at];
    const auto grid = [&](int i) { return static_cast<double>(data[at + 1 + i] % 24) / 2; };
    TSegment s{{grid(0), grid(1)}, {grid(2), grid(3)}};
    at += 5;
    if ((kind & 0x80) && at + 32 <= size) {
      double raw[4];
      std::memcpy(raw, data + at, sizeof raw);
      at += 32;
      s = {{raw[0], raw[1]}, {raw[2], raw[3]}};
      a.finite = false;
    }
    switch (kind & 7) {
      case 1:
        s.a.x += 4e-11;
        break;
      case 2:
        s.a.y -= 3e-10;
        break;
      case 3:
        curves.push_back(areas::ArcCurve(s.a.x, s.a.y, 0.5 + s.b.x / 4, s.b.y * 30, s.b.x * 45, 1.0, 0.0));
        continue;
      case 4:
        curves.push_back({s.a.x, s.a.y, 0.5 + s.b.x / 4, 0.25 + s.b.y / 8, s.b.x * 15, 0.0, 360.0});
        continue;
      default:
        break;
    }
    a.segments.push_back(s);
  }
  // Chords of a coarse tolerance: a paper scale of 1/50 keeps their number small.
  areas::AppendChords(curves, std::vector<double>(curves.size(), 0.02), a.segments);
  return a;
}

double NetArea(const areas::TFace& f) {
  double twice = areas::TwiceArea(f.outer);
  for (const areas::TRing& island : f.islands) twice += areas::TwiceArea(island);
  return twice / 2;
}

std::vector<TPoint> Corners(const areas::TFace::TSolid& s) {
  std::vector<TPoint> c;
  for (int i = 0; i < s.corners; ++i) c.push_back(s.p[i]);
  return c;
}

bool Apart(const std::vector<TPoint>& p, const std::vector<TPoint>& q) {
  const auto separates = [](const std::vector<TPoint>& a, const std::vector<TPoint>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
      const TPoint s = a[i], e = a[(i + 1) % a.size()];
      if (std::all_of(b.begin(), b.end(), [&](TPoint v) { return areas::Orientation(s, e, v) <= 0; }))
        return true;
    }
    return false;
  };
  return separates(p, q) || separates(q, p);
}

void CheckFaces(const areas::TAreaSearch& found, bool overlaps) {
  std::vector<std::vector<TPoint>> solids;
  for (const areas::TFace& f : found.faces) {
    const double net = NetArea(f);
    FUZZ_CHECK(net > 0.0);
    double sum = 0.0, triangles = 0.0;
    for (const auto& s : f.solids) {
      const std::vector<TPoint> c = Corners(s);
      for (size_t i = 0; i < c.size(); ++i)
        FUZZ_CHECK(areas::Orientation(c[i], c[(i + 1) % c.size()], c[(i + 2) % c.size()]) > 0);
      sum += areas::TwiceArea(c) / 2;
      if (overlaps) solids.push_back(c);
    }
    for (const auto& t : f.triangles) triangles += areas::TwiceArea({t[0], t[1], t[2]}) / 2;
    FUZZ_CHECK(std::fabs(sum - net) <= 1e-9 * (1 + net));
    FUZZ_CHECK(std::fabs(triangles - net) <= 1e-9 * (1 + net));
  }
  for (size_t i = 0; i < solids.size(); ++i)
    for (size_t j = i + 1; j < solids.size(); ++j) FUZZ_CHECK(Apart(solids[i], solids[j]));
}

bool Same(const areas::TAreaSearch& a, const areas::TAreaSearch& b) {
  if (a.faces.size() != b.faces.size() || a.openEnds != b.openEnds) return false;
  for (size_t f = 0; f < a.faces.size(); ++f) {
    const areas::TFace &x = a.faces[f], &y = b.faces[f];
    if (x.outer != y.outer || x.islands != y.islands || x.triangles != y.triangles) return false;
    if (x.solids.size() != y.solids.size()) return false;
    for (size_t s = 0; s < x.solids.size(); ++s)
      if (x.solids[s].corners != y.solids[s].corners || x.solids[s].p != y.solids[s].p) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TArrangement a = Read(data, size);
  areas::TInterrupt interrupt;
  areas::TAreaSearch found;
  FUZZ_CHECK(areas::SearchAreas(a.segments, found, interrupt));
  if (!a.finite) return 0;
  CheckFaces(found, a.segments.size() <= kMostSegmentsForOverlapCheck);
  std::vector<TSegment> reversed(a.segments.rbegin(), a.segments.rend());
  for (TSegment& s : reversed) std::swap(s.a, s.b);
  areas::TAreaSearch again;
  FUZZ_CHECK(areas::SearchAreas(reversed, again, interrupt));
  FUZZ_CHECK(Same(found, again));
  return 0;
}
