/*
 * Gathers the model's eligible lines, circles and arcs, scaled by each entity's layer-group
 * factor, hands them to the area search and copies the faces it finds into the result. Lines are
 * scaled here, while circles and arcs keep their own coordinates and pass their factor alongside
 * to AppendChords. Each face adds one to the count and always gives its solids; its rings and
 * triangles are copied only when shapes are asked for.
 */
#include "fill/AreaFill.h"

#include <algorithm>

#include "fill/areas/AreaSearch.h"
#include "fill/areas/Chords.h"

namespace {

// The rule of the triangle search: "z1"/"z3" entities and those of a layer group without a scale take no
// part.
bool Eligible(const TJwwEntAttr& a) {
  // The group bound matters beyond the rule: LGrp indexes the 16-entry factor table in SegmentsOf.
  return (a.Attr & 5) == 0 && a.LGrp >= 0 && a.LGrp < 16;
}

template <class T>
size_t CountOf(const std::vector<T>& array, int32_t count) {
  // A negative stored count gives 0, and one beyond the vector's size is cut to it: a count of 7
  // over 5 elements reads 5.
  return static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(array.size())));
}

std::vector<areas::TSegment> SegmentsOf(const TJGdata& jg) {
  double factor[16];
  // With a group scale of 50 the factor is 0.02, so an end point at 1000 becomes 20.
  for (int g = 0; g < 16; ++g) factor[g] = jg.Zusun ? 1.0 : 1.0 / jg.LGrpScale[g];
  std::vector<areas::TSegment> segments;
  for (size_t i = 0; i < CountOf(jg.EntLine, jg.EntLineN); ++i) {
    const TJwwEntLine& l = jg.EntLine[i];
    if (!Eligible(l.att)) continue;
    const double f = factor[l.att.LGrp];
    segments.push_back({{l.x1 * f, l.y1 * f}, {l.x2 * f, l.y2 * f}});
  }
  std::vector<areas::TCurve> curves;
  std::vector<double> scales;
  for (size_t i = 0; i < CountOf(jg.EntCirc, jg.EntCircN); ++i) {
    const TJwwEntCircle& c = jg.EntCirc[i];
    if (!Eligible(c.att)) continue;
    // Curves and scales are parallel vectors: each curve's factor sits at the same index in
    // scales.
    curves.push_back({c.cx, c.cy, c.cr, 1.0, 0.0, 0.0, 360.0});
    scales.push_back(factor[c.att.LGrp]);
  }
  for (size_t i = 0; i < CountOf(jg.EntArc, jg.EntArcN); ++i) {
    const TJwwEntArc& a = jg.EntArc[i];
    if (!Eligible(a.att)) continue;
    curves.push_back(areas::ArcCurve(a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka));
    scales.push_back(factor[a.att.LGrp]);
  }
  areas::AppendChords(curves, scales, segments);
  return segments;
}

T1pField Field(areas::TPoint p) {
  return {p.x, p.y, 0};
}

std::vector<T1pField> Fields(const areas::TRing& ring) {
  std::vector<T1pField> fields;
  fields.reserve(ring.size());
  for (const areas::TPoint& p : ring) fields.push_back(Field(p));
  return fields;
}

void TakeFace(areas::TFace& face, bool shapes, TAreaFillResult& result) {
  ++result.areaCount;
  for (const areas::TFace::TSolid& s : face.solids) {
    TAreaSolid solid;
    solid.corners = s.corners;
    for (int c = 0; c < s.corners; ++c) solid.p[c] = Field(s.p[c]);
    result.solids.push_back(solid);
  }
  if (!shapes) return;
  TFillArea area;
  area.outer = Fields(face.outer);
  for (const areas::TRing& island : face.islands) area.islands.push_back(Fields(island));
  area.triangles.reserve(face.triangles.size());
  for (const auto& t : face.triangles) area.triangles.push_back({Field(t[0]), Field(t[1]), Field(t[2])});
  result.areas.push_back(std::move(area));
}

}  // namespace

bool HasAreaEntities(const TJGdata& jg) {
  return jg.EntLineN > 0 || jg.EntCircN > 0 || jg.EntArcN > 0;
}

bool FindAreasIn(const TJGdata& jg, TAreaFillResult& result, bool shapes) {
  result = {};
  areas::TInterrupt interrupt;
  areas::TAreaSearch found;
  // When interrupted, result stays as emptied above.
  if (!areas::SearchAreas(SegmentsOf(jg), found, interrupt, shapes)) return false;
  for (areas::TFace& face : found.faces) {
    TakeFace(face, shapes, result);
    // Emptying each face once copied frees its memory before the next copy grows the result.
    face = {};
  }
  for (const areas::TPoint& p : found.openEnds) result.openEnds.push_back(Field(p));
  return true;
}
