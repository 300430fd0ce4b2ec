#include "fill/areas/Faces.h"

#include <algorithm>

namespace areas {
namespace {

constexpr int32_t kOuterFace = -1;

class TFaceReader {
 public:
  TFaceReader(const TTriangulation& t, bool shapes)
      : shapes_(shapes),
        t_(t),
        tri_(t.Triangles()),
        face_(tri_.size(), -2),
        visited_(3 * tri_.size()),
        paired_(tri_.size()) {}

  std::vector<TFace> Read() {
    for (int32_t start = 0; start < static_cast<int32_t>(tri_.size()); ++start)
      if (face_[start] == -2) Flood(start);
    std::vector<TFace> faces(members_.size());
    for (size_t f = 0; f < faces.size(); ++f) {
      if (shapes_) {
        ReadRings(static_cast<int32_t>(f), faces[f]);
        for (int32_t m : members_[f]) faces[f].triangles.push_back(Corners(m));
      }
      Pair(static_cast<int32_t>(f), faces[f]);
    }
    return faces;
  }

 private:
  std::array<TPoint, 3> Corners(int32_t t) const {
    const TTriangle& tri = tri_[t];
    return {t_.Point(tri.corner[0]), t_.Point(tri.corner[1]), t_.Point(tri.corner[2])};
  }

  // The triangles that `start` reaches without crossing a constraint; one of them at a far corner makes them
  // the outer face.
  void Flood(int32_t start) {
    std::vector<int32_t> reached{start}, stack{start};
    face_[start] = -3;
    bool outer = false;
    while (!stack.empty()) {
      const int32_t t = stack.back();
      stack.pop_back();
      const TTriangle& tri = tri_[t];
      for (int i = 0; i < 3; ++i) {
        outer = outer || t_.IsFar(tri.corner[i]);
        const int32_t n = tri.neighbour[i];
        if (n < 0 || tri.fixed[i] || face_[n] != -2) continue;
        face_[n] = -3;
        reached.push_back(n);
        stack.push_back(n);
      }
    }
    const int32_t id = outer ? kOuterFace : static_cast<int32_t>(members_.size());
    for (int32_t t : reached) face_[t] = id;
    if (!outer) members_.push_back(std::move(reached));
  }

  // A side of t that parts its face from another.
  bool Bounds(int32_t t, int i) const {
    const int32_t n = tri_[t].neighbour[i];
    return tri_[t].fixed[i] && (n < 0 || face_[n] != face_[t]);
  }

  // Every ring of face f: from each unvisited bounding side, the next bounding side is found by turning round
  // its end vertex through the face's own triangles.
  void ReadRings(int32_t f, TFace& face) {
    std::vector<TRing> rings;
    for (int32_t t0 : members_[f]) {
      for (int i0 = 0; i0 < 3; ++i0) {
        if (!Bounds(t0, i0) || visited_[3 * static_cast<size_t>(t0) + i0]) continue;
        TRing ring;
        int32_t t = t0;
        int i = i0;
        for (size_t steps = 0; steps <= 3 * tri_.size(); ++steps) {
          visited_[3 * static_cast<size_t>(t) + i] = true;
          ring.push_back(t_.Point(tri_[t].corner[Next(i)]));
          const int32_t v = tri_[t].corner[Previous(i)];
          // Round v until the next bounding side that starts at v.
          int side = Next(i);
          while (!Bounds(t, side)) {
            t = tri_[t].neighbour[side];
            const TTriangle& next = tri_[t];
            const int k = next.corner[0] == v ? 0 : (next.corner[1] == v ? 1 : 2);
            side = Previous(k);
          }
          i = side;
          if (t == t0 && i == i0) break;
        }
        rings.push_back(std::move(ring));
      }
    }
    auto outer = std::max_element(rings.begin(), rings.end(),
                                  [](const TRing& a, const TRing& b) { return TwiceArea(a) < TwiceArea(b); });
    if (outer == rings.end()) return;
    face.outer = std::move(*outer);
    for (auto r = rings.begin(); r != rings.end(); ++r)
      if (r != outer) face.islands.push_back(std::move(*r));
  }

  // Each triangle with the first unpaired neighbour of its face across an unconstrained side that makes a
  // convex quadrilateral with it.
  void Pair(int32_t f, TFace& face) {
    for (int32_t t : members_[f]) {
      if (paired_[t]) continue;
      paired_[t] = true;
      const TTriangle& tri = tri_[t];
      TFace::TSolid solid{3, {}};
      for (int c = 0; c < 3; ++c) solid.p[c] = t_.Point(tri.corner[c]);
      for (int i = 0; i < 3 && solid.corners == 3; ++i) {
        const int32_t u = tri.neighbour[i];
        if (u < 0 || tri.fixed[i] || paired_[u] || face_[u] != f) continue;
        const TTriangle& other = tri_[u];
        const int j = other.neighbour[0] == t ? 0 : (other.neighbour[1] == t ? 1 : 2);
        const TPoint a = t_.Point(tri.corner[i]), b = t_.Point(tri.corner[Next(i)]);
        const TPoint d = t_.Point(other.corner[j]), c = t_.Point(tri.corner[Previous(i)]);
        if (Orientation(a, b, d) > 0 && Orientation(b, d, c) > 0 && Orientation(d, c, a) > 0 &&
            Orientation(c, a, b) > 0) {
          paired_[u] = true;
          solid = {4, {a, b, d, c}};
        }
      }
      face.solids.push_back(solid);
    }
  }

  bool shapes_;
  const TTriangulation& t_;
  const std::vector<TTriangle>& tri_;
  std::vector<int32_t> face_;  // each triangle's face, kOuterFace for the outer one
  std::vector<std::vector<int32_t>> members_;
  std::vector<bool> visited_;  // by 3 * triangle + side
  std::vector<bool> paired_;
};

}  // namespace

// Measured from the first corner: a tiny face far from the origin keeps its area instead of losing it to
// the rounding of products of large coordinates.
double TwiceArea(const TRing& ring) {
  if (ring.empty()) return 0.0;
  const TPoint o = ring[0];
  double sum = 0.0;
  for (size_t i = 1; i + 1 < ring.size(); ++i) {
    const TPoint a = ring[i], b = ring[i + 1];
    sum += (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  }
  return sum;
}

std::vector<TFace> FacesOf(const TTriangulation& triangulation, bool shapes) {
  return TFaceReader(triangulation, shapes).Read();
}

}  // namespace areas
