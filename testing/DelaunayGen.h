// A surface as surveys give it: the Delaunay triangulation of uniformly random points, its edges drawn as
// lines in random order and direction. Built by inserting the points one by one (Bowyer and Watson: the
// triangles whose circumcircle holds the new point are replaced by a fan around it), each point found by
// walking from the last triangle made, the points taken in rows so that the walks stay short. Plain double
// arithmetic: the points are random, so none lies on an edge or on a circumcircle in practice, and a test or
// a benchmark only needs a surface of triangles, not the best one.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace delaunay {

struct TPoint {
  double x, y;
};

// The triangles of a triangulation, corners counter-clockwise; across[t][k] is the triangle on the other side
// of the edge opposite corner k, or -1.
class TMesh {
 public:
  // Starts with one triangle far around every point of the square 0 .. size.
  explicit TMesh(double size) {
    const double c = size / 2, r = 4 * size;
    point_ = {{c - 2 * r, c - r}, {c + 2 * r, c - r}, {c, c + 2 * r}};
    corner_.push_back({0, 1, 2});
    across_.push_back({-1, -1, -1});
  }

  void Insert(TPoint p) {
    const auto v = static_cast<int32_t>(point_.size());
    point_.push_back(p);
    Cavity(Locate(p), p);
    Fan(v);
  }

  // Calls f(a, b) once for every edge between two inserted points.
  template <class F>
  void ForEachEdge(F&& f) const {
    for (size_t t = 0; t < corner_.size(); ++t) {
      if (!Real(static_cast<int32_t>(t))) continue;
      for (int k = 0; k < 3; ++k) {
        const int32_t a = corner_[t][(k + 1) % 3], b = corner_[t][(k + 2) % 3], n = across_[t][k];
        if (a < b || !Real(n)) f(point_[a], point_[b]);
      }
    }
  }

 private:
  static constexpr int32_t kOuter = 3;  // the first inserted point; those before are the outer triangle's

  static double Orient(TPoint a, TPoint b, TPoint c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  }
  bool InCircle(int32_t t, TPoint p) const {
    const TPoint a = point_[corner_[t][0]], b = point_[corner_[t][1]], c = point_[corner_[t][2]];
    const double ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y, cx = c.x - p.x,
                 cy = c.y - p.y;
    return (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
               (cx * cx + cy * cy) * (ax * by - bx * ay) >
           0;
  }
  // Not a removed triangle, nor one with a corner of the outer triangle.
  bool Real(int32_t t) const {
    return t >= 0 && !dead_[t] && std::min({corner_[t][0], corner_[t][1], corner_[t][2]}) >= kOuter;
  }

  // The triangle that holds p, walking from the last one made across every edge that p lies beyond.
  int32_t Locate(TPoint p) const {
    int32_t t = last_;
    for (int k = 0; k < 3;) {
      const TPoint a = point_[corner_[t][(k + 1) % 3]], b = point_[corner_[t][(k + 2) % 3]];
      if (Orient(a, b, p) < 0) {
        t = across_[t][k];
        k = 0;
      } else {
        ++k;
      }
    }
    return t;
  }

  // Removes the triangles whose circumcircle holds p, found from `start` across their edges, and keeps the
  // edges around them with the triangle beyond each.
  void Cavity(int32_t start, TPoint p) {
    rim_.clear();
    std::vector<int32_t> todo{start};
    dead_.resize(corner_.size(), false);
    dead_[start] = true;
    while (!todo.empty()) {
      const int32_t t = todo.back();
      todo.pop_back();
      free_.push_back(t);
      for (int k = 0; k < 3; ++k) {
        const int32_t n = across_[t][k];
        if (n >= 0 && !dead_[n] && InCircle(n, p)) {
          dead_[n] = true;
          todo.push_back(n);
        } else if (n < 0 || !dead_[n]) {
          const auto back =
              n < 0 ? 0 : std::find(across_[n].begin(), across_[n].end(), t) - across_[n].begin();
          rim_.push_back({corner_[t][(k + 1) % 3], corner_[t][(k + 2) % 3], n, static_cast<int>(back)});
        }
      }
    }
  }

  // Fills the cavity with triangles from point v to each rim edge, joined to each other and to those beyond.
  void Fan(int32_t v) {
    std::vector<int32_t> made;
    for (const TRim& e : rim_) {
      int32_t t = static_cast<int32_t>(corner_.size());
      if (!free_.empty()) {
        t = free_.back();
        free_.pop_back();
      } else {
        corner_.emplace_back();
        across_.emplace_back();
        dead_.push_back(false);
      }
      corner_[t] = {v, e.a, e.b};
      across_[t] = {e.beyond, -1, -1};
      dead_[t] = false;
      if (e.beyond >= 0) across_[e.beyond][e.back] = t;
      made.push_back(t);
    }
    // The fan's triangle (v, a, b) meets (v, x, a) across v-a and (v, b, y) across b-v.
    for (int32_t t : made) {
      for (int32_t u : made) {
        if (corner_[u][2] == corner_[t][1]) across_[t][2] = u;
        if (corner_[u][1] == corner_[t][2]) across_[t][1] = u;
      }
    }
    last_ = made.back();
  }

  // An edge a-b around the cavity, and the triangle beyond it, where it is edge `back`.
  struct TRim {
    int32_t a, b, beyond;
    int back;
  };

  std::vector<TPoint> point_;
  std::vector<std::array<int32_t, 3>> corner_;
  std::vector<std::array<int32_t, 3>> across_;
  std::vector<bool> dead_ = {false};
  std::vector<int32_t> free_;
  std::vector<TRim> rim_;
  int32_t last_ = 0;
};

// Replaces the model's lines by the edges of the triangulation of about `lines` / 3 random points in a square
// of about 10 units a point, in random order and direction.
inline void Make(TJGdata& jg, int32_t lines, uint64_t seed) {
  std::mt19937_64 rng(seed);
  const int32_t points = std::max(3, lines / 3);
  const int32_t rows = std::max(1, static_cast<int32_t>(std::sqrt(points / 4.0)));
  const double size = 10 * std::sqrt(static_cast<double>(points));
  std::uniform_real_distribution<double> at(0, size);
  std::vector<TPoint> p(static_cast<size_t>(points));
  for (TPoint& q : p) q = {at(rng), at(rng)};
  // Row after row, every other one backwards, so that each point lies near the one before it.
  const auto row = [&](const TPoint& q) {
    return std::min(rows - 1, static_cast<int32_t>(q.y / size * rows));
  };
  std::sort(p.begin(), p.end(), [&](const TPoint& a, const TPoint& b) {
    const int32_t ra = row(a), rb = row(b);
    if (ra != rb) return ra < rb;
    return ra % 2 == 0 ? a.x < b.x : a.x > b.x;
  });
  TMesh mesh(size);
  for (const TPoint& q : p) mesh.Insert(q);
  std::vector<std::array<TPoint, 2>> edges;
  mesh.ForEachEdge([&](TPoint a, TPoint b) {
    edges.push_back(rng() & 1 ? std::array{a, b} : std::array{b, a});
  });
  std::shuffle(edges.begin(), edges.end(), rng);
  jg.EntLine.assign(edges.size(), TJwwEntLine{});
  jg.EntLineN = static_cast<int32_t>(edges.size());
  for (size_t e = 0; e < edges.size(); ++e) {
    TJwwEntLine& l = jg.EntLine[e];
    l.x1 = edges[e][0].x;
    l.y1 = edges[e][0].y;
    l.x2 = edges[e][1].x;
    l.y2 = edges[e][1].y;
  }
}

}  // namespace delaunay
