// A plain reference for the area fill, slow and simple on purpose: every pair of segments is intersected,
// every segment cut at every point found on it, points within the same-point rule merged by comparing every
// pair, and the faces walked by sorting each vertex's edges by angle. A face's net area is its boundary
// cycle's area less the areas of the islands that lie in it (the smallest cycle that holds them). Exact only
// on coordinates whose cross products double holds exactly, as the tests' small integers and their halves.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "fill/areas/Noding.h"
#include "util/MyFunc.h"

namespace reference {

using areas::TPoint;
using areas::TSegment;

inline double Cross(TPoint o, TPoint a, TPoint b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Where on segment s (0..1) the point p lies, when it lies on it or within the same-point rule of it.
inline bool OnSegment(const TSegment& s, TPoint p, double& t) {
  const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  t = ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / (dx * dx + dy * dy);
  if (!(t >= 0.0 && t <= 1.0)) return false;
  return SamePointInclusive(s.a.x + t * dx, s.a.y + t * dy, p.x, p.y) || Cross(s.a, s.b, p) == 0.0;
}

struct Graph {
  std::vector<TPoint> points;
  std::vector<std::pair<int, int>> edges;
};

inline Graph Node(std::vector<TSegment> segments) {
  std::erase_if(segments, [](const TSegment& s) { return SamePointInclusive(s.a.x, s.a.y, s.b.x, s.b.y); });
  std::vector<std::vector<std::pair<double, TPoint>>> cuts(segments.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    cuts[i] = {{0.0, segments[i].a}, {1.0, segments[i].b}};
  }
  for (size_t i = 0; i < segments.size(); ++i) {
    for (size_t j = 0; j < segments.size(); ++j) {
      if (i == j) continue;
      const TSegment &s = segments[i], &o = segments[j];
      double t;
      for (TPoint p : {o.a, o.b})
        if (OnSegment(s, p, t)) cuts[i].push_back({t, p});
      const double d1 = Cross(s.a, s.b, o.a), d2 = Cross(s.a, s.b, o.b);
      const double d3 = Cross(o.a, o.b, s.a), d4 = Cross(o.a, o.b, s.b);
      if (d1 * d2 < 0 && d3 * d4 < 0) {
        const double u = d3 / (d3 - d4);
        cuts[i].push_back({u, {s.a.x + u * (s.b.x - s.a.x), s.a.y + u * (s.b.y - s.a.y)}});
      }
    }
  }
  // Every point, merged with every other within the rule (chains included).
  std::vector<TPoint> all;
  for (auto& c : cuts)
    for (auto& [t, p] : c) all.push_back(p);
  std::vector<int> root(all.size());
  std::iota(root.begin(), root.end(), 0);
  const auto find = [&](int i) {
    while (root[i] != i) i = root[i];
    return i;
  };
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      if (SamePointInclusive(all[i].x, all[i].y, all[j].x, all[j].y))
        root[find(static_cast<int>(j))] = find(static_cast<int>(i));
  Graph g;
  std::map<int, int> id;
  std::vector<int> idOf(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    const int r = find(static_cast<int>(i));
    if (!id.count(r)) {
      id[r] = static_cast<int>(g.points.size());
      g.points.push_back(all[r]);
    }
    idOf[i] = id[r];
  }
  size_t k = 0;
  for (auto& c : cuts) {
    std::vector<std::pair<double, int>> along;
    for (auto& [t, p] : c) along.push_back({t, idOf[k++]});
    std::sort(along.begin(), along.end());
    for (size_t m = 1; m < along.size(); ++m) {
      const int u = along[m - 1].second, v = along[m].second;
      if (u != v) g.edges.push_back({std::min(u, v), std::max(u, v)});
    }
  }
  std::sort(g.edges.begin(), g.edges.end());
  g.edges.erase(std::unique(g.edges.begin(), g.edges.end()), g.edges.end());
  return g;
}

struct Cycle {
  std::vector<int> vertices;
  double area = 0.0;  // signed
  int component = 0;
};

inline bool Inside(const Graph& g, const Cycle& c, TPoint p) {
  bool in = false;
  for (size_t i = 0, n = c.vertices.size(); i < n; ++i) {
    const TPoint a = g.points[c.vertices[i]], b = g.points[c.vertices[(i + 1) % n]];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
  }
  return in;
}

// The net areas of the bounded faces, ascending.
inline std::vector<double> FaceAreas(const Graph& g) {
  const int n = static_cast<int>(g.points.size());
  std::vector<std::vector<int>> out(n);
  for (auto [u, v] : g.edges) out[u].push_back(v), out[v].push_back(u);
  for (int v = 0; v < n; ++v) {
    std::sort(out[v].begin(), out[v].end(), [&](int a, int b) {
      return std::atan2(g.points[a].y - g.points[v].y, g.points[a].x - g.points[v].x) <
             std::atan2(g.points[b].y - g.points[v].y, g.points[b].x - g.points[v].x);
    });
  }
  std::vector<int> component(n, -1);
  for (int s = 0, next = 0; s < n; ++s) {
    if (component[s] >= 0) continue;
    std::vector<int> stack{s};
    component[s] = next;
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      for (int w : out[v])
        if (component[w] < 0) component[w] = next, stack.push_back(w);
    }
    ++next;
  }
  // Half-edge u->v is followed by v->w, w the neighbour of v just before u in counter-clockwise order.
  std::map<std::pair<int, int>, bool> used;
  std::vector<Cycle> cycles;
  for (auto [a, b] : g.edges) {
    for (auto [u0, v0] : {std::pair{a, b}, std::pair{b, a}}) {
      if (used[{u0, v0}]) continue;
      Cycle c;
      c.component = component[u0];
      int u = u0, v = v0;
      while (!used[{u, v}]) {
        used[{u, v}] = true;
        c.vertices.push_back(u);
        const auto& around = out[v];
        const auto at = std::find(around.begin(), around.end(), u) - around.begin();
        const int w = around[(at + around.size() - 1) % around.size()];
        u = v, v = w;
      }
      for (size_t i = 0; i < c.vertices.size(); ++i) {
        const TPoint p = g.points[c.vertices[i]], q = g.points[c.vertices[(i + 1) % c.vertices.size()]];
        c.area += (p.x * q.y - p.y * q.x) / 2;
      }
      cycles.push_back(c);
    }
  }
  std::vector<double> net;
  std::vector<int> faceIndex(cycles.size(), -1);
  for (size_t i = 0; i < cycles.size(); ++i)
    if (cycles[i].area > 1e-12) faceIndex[i] = static_cast<int>(net.size()), net.push_back(cycles[i].area);
  for (const Cycle& hole : cycles) {
    if (hole.area >= -1e-12) continue;
    // The smallest face of another component that holds the island.
    int best = -1;
    for (size_t i = 0; i < cycles.size(); ++i) {
      if (faceIndex[i] < 0 || cycles[i].component == hole.component) continue;
      if (!Inside(g, cycles[i], g.points[hole.vertices[0]])) continue;
      if (best < 0 || cycles[i].area < cycles[best].area) best = static_cast<int>(i);
    }
    if (best >= 0) net[faceIndex[best]] += hole.area;
  }
  std::sort(net.begin(), net.end());
  return net;
}

}  // namespace reference
