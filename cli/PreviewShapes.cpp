#include "cli/PreviewShapes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "exchange/Acceptance.h"
#include "exchange/EntityKinds.h"

namespace {

constexpr double kDegreesPerStep = 5.0;  // curves are drawn as polylines of at most 72 steps per turn

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

bool IsFinite(PreviewPoint p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

bool IsFinite(const PreviewRing& ring) {
  return std::all_of(ring.begin(), ring.end(), [](PreviewPoint p) { return IsFinite(p); });
}

// The circular solids run from sa over da degrees; no sweep, or a full turn or more, is the whole ellipse.
double SolidSweep(double da) {
  return da == 0.0 || std::fabs(da) >= 360.0 ? 360.0 : da;
}

// An elliptic curve: centre, radius, ratio of the minor to the major axis and tilt of the major axis in
// degrees, as arcs and circular solids give them.
struct Ellipse {
  double cx, cy, r, he, ka;
};

class Painter {
 public:
  Painter(const TJGdata& jg, const TJGdata& scales, double symbolSize, PreviewSink& sink)
      : jg_(jg), scales_(scales), symbol_(symbolSize), sink_(sink) {}

  void Draw(const TJwwEntNo& entry) {
    kind_ = entry.yn;
    vokta::VisitEntity(jg_, entry, [this](const auto& e) { Draw(e); });
  }

 private:
  void Draw(const TJwwEntLine& e);
  void Draw(const TJwwEntCircle& e);
  void Draw(const TJwwEntArc& e);
  void Draw(const TJwwEntText& e);
  void Draw(const TJwwEntPnt& e);
  void Draw(const TJwwEntMark& e);
  void Draw(const TJwwEntDim& e);
  void Draw(const TJwwEntBlk& e);
  void Draw(const TJwwEntSld2& e);
  void Draw(const TJwwEntSld3& e);
  void Draw(const TJwwEntSld4& e);
  void Draw(const TJwwEntSldC& e);
  void Draw(const TJwwEntSldD& e);

  PreviewPoint Map(const TJwwEntAttr& att, double x, double y) const;
  int32_t SolidColour(const TJwwEntAttr& att, int32_t rgb) const;
  // Appends the points of `e` from `from` degrees over `sweep` degrees (full turn when `sweep` is 360).
  void AppendArc(PreviewRing& ring, const TJwwEntAttr& att, const Ellipse& e, double from,
                 double sweep) const;
  void StrokeRing(double weight, int32_t rgb);
  void FillRings(int32_t rgb);
  void Polygon(const TJwwEntAttr& att, int32_t rgb, std::initializer_list<PreviewPoint> corners);
  void Segment(PreviewPoint a, PreviewPoint b, int32_t rgb);

  const TJGdata& jg_;
  const TJGdata& scales_;  // where the layer group scales come from
  double symbol_;
  PreviewSink& sink_;
  int32_t kind_ = 0;  // kind code of the entry being drawn
  PreviewRing ring_;
  std::vector<PreviewRing> rings_;
};

// ---- mapping

PreviewPoint Painter::Map(const TJwwEntAttr& att, double x, double y) const {
  double scale = 1.0;
  if (!scales_.Zusun && att.LGrp >= 0 && att.LGrp < 16) scale = scales_.LGrpScale[att.LGrp];
  return PreviewPoint{x / scale, y / scale};
}

int32_t Painter::SolidColour(const TJwwEntAttr& att, int32_t rgb) const {
  if (att.Col != acceptance::kSolidColor) return jg_.GetColorDisp(att.Col);
  return acceptance::RgbInRange(rgb);
}

void Painter::AppendArc(PreviewRing& ring, const TJwwEntAttr& att, const Ellipse& e, double from,
                        double sweep) const {
  if (!std::isfinite(from) || !std::isfinite(sweep)) return;
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kDegreesPerStep)));
  const double cosTilt = std::cos(Radians(e.ka)), sinTilt = std::sin(Radians(e.ka));
  for (int i = 0; i <= steps; ++i) {
    const double t = Radians(from + sweep * i / steps);
    const double u = e.r * std::cos(t), v = e.r * e.he * std::sin(t);
    ring.push_back(Map(att, e.cx + u * cosTilt - v * sinTilt, e.cy + u * sinTilt + v * cosTilt));
  }
}

void Painter::StrokeRing(double weight, int32_t rgb) {
  if (ring_.size() >= 2 && IsFinite(ring_)) sink_.Stroke(ring_, rgb, weight);
}

void Painter::FillRings(int32_t rgb) {
  const bool drawable = std::all_of(rings_.begin(), rings_.end(),
                                    [](const PreviewRing& r) { return r.size() >= 3 && IsFinite(r); });
  if (!rings_.empty() && drawable) sink_.Fill(rings_, rgb);
}

void Painter::Polygon(const TJwwEntAttr& att, int32_t rgb, std::initializer_list<PreviewPoint> corners) {
  rings_.assign(1, PreviewRing());
  for (PreviewPoint c : corners) rings_[0].push_back(Map(att, c.x, c.y));
  FillRings(rgb);
}

void Painter::Segment(PreviewPoint a, PreviewPoint b, int32_t rgb) {
  ring_.assign({a, b});
  StrokeRing(1.0, rgb);
}

// ---- kinds

void Painter::Draw(const TJwwEntLine& e) {
  ring_.assign({Map(e.att, e.x1, e.y1), Map(e.att, e.x2, e.y2)});
  StrokeRing(1.0, jg_.GetColorDisp(e.att.Col));
}

void Painter::Draw(const TJwwEntCircle& e) {
  ring_.clear();
  AppendArc(ring_, e.att, Ellipse{e.cx, e.cy, e.cr, 1.0, 0.0}, 0.0, 360.0);
  StrokeRing(1.0, jg_.GetColorDisp(e.att.Col));
}

void Painter::Draw(const TJwwEntArc& e) {
  // Counter-clockwise from the start to the end angle; equal angles make a full turn.
  double sweep = std::fmod(e.ea - e.sa, 360.0);
  if (sweep <= 0.0) sweep += 360.0;
  ring_.clear();
  AppendArc(ring_, e.att, Ellipse{e.cx, e.cy, e.cr, e.he, e.ka}, e.sa, sweep);
  StrokeRing(1.0, jg_.GetColorDisp(e.att.Col));
}

void Painter::Draw(const TJwwEntText& e) {
  const PreviewPoint at = Map(e.att, e.x1, e.y1);
  const double angle = std::atan2(e.y2, e.x2) * 180.0 / std::numbers::pi;
  const double advance = static_cast<double>(e.st.size()) * (e.mw + e.md);
  if (e.st.empty() || !IsFinite(at) || !std::isfinite(angle) || !(e.mh > 0.0) || !std::isfinite(e.mh)) return;
  sink_.Text(at, angle, e.mh, std::isfinite(advance) ? std::max(advance, 0.0) : 0.0, e.st,
             jg_.GetColorDisp(e.att.Col));
}

void Painter::Draw(const TJwwEntPnt& e) {
  const PreviewPoint at = Map(e.att, e.px, e.py);
  if (IsFinite(at)) sink_.Dot(at, jg_.GetColorDisp(e.att.Col));
}

void Painter::Draw(const TJwwEntMark& e) {
  // A cross turned by the marker's angle; the size factor is kept within reason for the picture.
  const PreviewPoint at = Map(e.att, e.px, e.py);
  const double factor = std::isfinite(e.bai) && e.bai != 0.0 ? std::min(std::fabs(e.bai), 10.0) : 1.0;
  const double arm = symbol_ * factor / 2.0;
  const double a = Radians(std::isfinite(e.ang) ? e.ang : 0.0);
  const double dx = arm * std::cos(a), dy = arm * std::sin(a);
  const int32_t rgb = jg_.GetColorDisp(e.att.Col);
  Segment({at.x - dx, at.y - dy}, {at.x + dx, at.y + dy}, rgb);
  Segment({at.x + dy, at.y - dx}, {at.x - dy, at.y + dx}, rgb);
}

void Painter::Draw(const TJwwEntDim& e) {
  Draw(e.lin);
  Draw(e.txt);
}

void Painter::Draw(const TJwwEntBlk& e) {
  // Only the insertion point is known: a small square.
  const PreviewPoint at = Map(e.att, e.px, e.py);
  const double h = symbol_ / 2.0;
  ring_.assign({{at.x - h, at.y - h},
                {at.x + h, at.y - h},
                {at.x + h, at.y + h},
                {at.x - h, at.y + h},
                {at.x - h, at.y - h}});
  StrokeRing(1.0, jg_.GetColorDisp(e.att.Col));
}

void Painter::Draw(const TJwwEntSld2& e) {
  ring_.assign({Map(e.att, e.x1, e.y1), Map(e.att, e.x2, e.y2)});
  StrokeRing(3.0, SolidColour(e.att, e.Color));
}

void Painter::Draw(const TJwwEntSld3& e) {
  Polygon(e.att, SolidColour(e.att, e.Color), {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}});
}

void Painter::Draw(const TJwwEntSld4& e) {
  Polygon(e.att, SolidColour(e.att, e.Color), {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}});
}

void Painter::Draw(const TJwwEntSldC& e) {
  // An "sc" solid is the sector between the centre and the arc, an "se" solid the area between the arc and
  // its chord; the host's codes that come with them are not told apart here.
  const double sweep = SolidSweep(e.da);
  rings_.assign(1, PreviewRing());
  if (kind_ == vokta::kKindSolidC && sweep != 360.0) rings_[0].push_back(Map(e.att, e.cx, e.cy));
  AppendArc(rings_[0], e.att, Ellipse{e.cx, e.cy, e.cr, e.he, e.ka}, e.sa, sweep);
  FillRings(SolidColour(e.att, e.Color));
}

void Painter::Draw(const TJwwEntSldD& e) {
  // Between the inner radius ri and the outer radius cr: two rings for a full turn, else one outline that
  // goes out along the outer arc and back along the inner one.
  const double sweep = SolidSweep(e.da);
  const Ellipse outer{e.cx, e.cy, e.cr, e.he, e.ka};
  const Ellipse inner{e.cx, e.cy, e.ri, e.he, e.ka};
  rings_.assign(1, PreviewRing());
  AppendArc(rings_[0], e.att, outer, e.sa, sweep);
  if (sweep == 360.0) {
    rings_.emplace_back();
    AppendArc(rings_[1], e.att, inner, e.sa, sweep);
  } else {
    AppendArc(rings_[0], e.att, inner, e.sa + sweep, -sweep);
  }
  FillRings(SolidColour(e.att, e.Color));
}

}  // namespace

void DrawModel(const TJGdata& jg, double symbolSize, PreviewSink& sink, const TJGdata* scales) {
  Painter painter(jg, scales != nullptr ? *scales : jg, symbolSize, sink);
  vokta::ForEachEntry(jg, [&](const TJwwEntNo& entry) { painter.Draw(entry); });
}
