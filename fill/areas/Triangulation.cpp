// Vertices are inserted one by one in the order of a Hilbert curve, each located by a walk from the last
// one and made Delaunay by Lawson's flips. Each graph edge that is not a side by then is forced in by
// flipping away the sides it crosses, then the new sides are made Delaunay again without crossing a
// constraint (Sloan, "A fast algorithm for generating constrained Delaunay triangulations", 1993).
#include "fill/areas/Triangulation.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

namespace areas {
namespace {

// The position of (x, y), each 0..2^16 - 1, along a Hilbert curve.
uint64_t HilbertIndex(uint32_t x, uint32_t y) {
  uint64_t d = 0;
  for (uint32_t s = 1u << 15; s > 0; s >>= 1) {
    const uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
    d += static_cast<uint64_t>(s) * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = s - 1 - (x & (s - 1));
        y = s - 1 - (y & (s - 1));
      }
      std::swap(x, y);
    }
    x &= s - 1;
    y &= s - 1;
  }
  return d;
}

std::vector<int32_t> HilbertOrder(const std::vector<TPoint>& points) {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const TPoint& p : points) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const double side = std::max({x1 - x0, y1 - y0, 1e-300});
  std::vector<std::pair<uint64_t, int32_t>> keyed(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const auto grid = [&](double offset) {
      return static_cast<uint32_t>(std::clamp(offset / side * 65535.0, 0.0, 65535.0));
    };
    keyed[i] = {HilbertIndex(grid(points[i].x - x0), grid(points[i].y - y0)), static_cast<int32_t>(i)};
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<int32_t> order(points.size());
  for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
  return order;
}

}  // namespace

// ---- the Delaunay triangulation ---------------------------------------------------------------------------

void TTriangulation::Enclose(const std::vector<TPoint>& vertices) {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const TPoint& p : vertices) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // Far enough that the corners stand apart from the drawing in the last bits too: a small drawing at
  // coordinates of 1e22 would otherwise get corners that round onto it.
  const double far = 64 * std::max({x1 - x0, y1 - y0, 1.0, std::fabs(cx) * 0x1p-40, std::fabs(cy) * 0x1p-40});
  points_ = vertices;
  realVertices_ = static_cast<int32_t>(vertices.size());
  points_.push_back({cx - 3 * far, cy - 3 * far});
  points_.push_back({cx + 3 * far, cy - 3 * far});
  points_.push_back({cx, cy + 3 * far});
  const int32_t a = realVertices_;
  triangles_.clear();
  triangles_.reserve(2 * points_.size());
  triangles_.push_back({{a, a + 1, a + 2}, {-1, -1, -1}, {false, false, false}});
  around_.assign(points_.size(), kNotInserted);
  around_[a] = around_[a + 1] = around_[a + 2] = 0;
}

// A walk that crosses a side only towards p, entering each triangle's sides in a varying order so that it
// cannot go round in circles.
int32_t TTriangulation::Locate(TPoint p, int32_t start) {
  int32_t t = start;
  for (size_t steps = 0; steps <= triangles_.size(); ++steps) {
    random_ ^= random_ << 13, random_ ^= random_ >> 7, random_ ^= random_ << 17;
    const int first = static_cast<int>(random_ % 3);
    const TTriangle& tri = triangles_[t];
    int32_t next = -1;
    for (int k = 0; k < 3 && next < 0; ++k) {
      const int i = (first + k) % 3;
      if (Orientation(points_[tri.corner[Next(i)]], points_[tri.corner[Previous(i)]], p) < 0)
        next = tri.neighbour[i];
    }
    if (next < 0) return t;
    t = next;
  }
  return t;  // not reached while the triangulation is Delaunay
}

void TTriangulation::Repoint(int32_t triangle, int32_t from, int32_t to) {
  if (triangle < 0) return;
  for (int32_t& n : triangles_[triangle].neighbour)
    if (n == from) n = to;
}

int TTriangulation::Across(int32_t triangle, int32_t from) const {
  const TTriangle& t = triangles_[triangle];
  return t.neighbour[0] == from ? 0 : (t.neighbour[1] == from ? 1 : 2);
}

void TTriangulation::Insert(int32_t p, int32_t near) {
  const int32_t t = Locate(points_[p], near);
  const TTriangle& tri = triangles_[t];
  for (int i = 0; i < 3; ++i) {
    if (Orientation(points_[tri.corner[Next(i)]], points_[tri.corner[Previous(i)]], points_[p]) == 0)
      return InsertOnSide(t, i, p);
  }
  InsertInside(t, p);
}

void TTriangulation::InsertInside(int32_t t, int32_t p) {
  const TTriangle old = triangles_[t];
  const auto [a, b, c] = old.corner;
  const int32_t t1 = static_cast<int32_t>(triangles_.size()), t2 = t1 + 1;
  triangles_[t] = {{a, b, p}, {t1, t2, old.neighbour[2]}, {false, false, old.fixed[2]}};
  triangles_.push_back({{b, c, p}, {t2, t, old.neighbour[0]}, {false, false, old.fixed[0]}});
  triangles_.push_back({{c, a, p}, {t, t1, old.neighbour[1]}, {false, false, old.fixed[1]}});
  Repoint(old.neighbour[0], t, t1);
  Repoint(old.neighbour[1], t, t2);
  around_[a] = around_[b] = around_[p] = t;
  around_[c] = t1;
  std::vector<TSide> pending{{t, 2}, {t1, 2}, {t2, 2}};
  Legalize(pending);
}

void TTriangulation::InsertOnSide(int32_t t, int i, int32_t p) {
  const TTriangle old = triangles_[t];
  const int32_t u = old.neighbour[i];
  if (u < 0) return;  // on the far corners' hull: cannot happen while they enclose everything; left out
  const int j = Across(u, t);
  const TTriangle oldU = triangles_[u];
  const int32_t a = old.corner[i], b = old.corner[Next(i)], c = old.corner[Previous(i)], d = oldU.corner[j];
  const bool f = old.fixed[i];
  const int32_t t2 = static_cast<int32_t>(triangles_.size()), u2 = t2 + 1;
  triangles_[t] = {{a, b, p}, {u2, t2, old.neighbour[Previous(i)]}, {f, false, old.fixed[Previous(i)]}};
  triangles_[u] = {{d, c, p}, {t2, u2, oldU.neighbour[Previous(j)]}, {f, false, oldU.fixed[Previous(j)]}};
  triangles_.push_back({{a, p, c}, {u, old.neighbour[Next(i)], t}, {f, old.fixed[Next(i)], false}});
  triangles_.push_back({{d, p, b}, {t, oldU.neighbour[Next(j)], u}, {f, oldU.fixed[Next(j)], false}});
  Repoint(old.neighbour[Next(i)], t, t2);
  Repoint(oldU.neighbour[Next(j)], u, u2);
  around_[a] = around_[b] = around_[p] = t;
  around_[c] = t2;
  around_[d] = u;
  std::vector<TSide> pending{{t, 2}, {t2, 1}, {u, 2}, {u2, 1}};
  Legalize(pending);
}

// Turns the diagonal opposite corner i of t: t = (a, b, c) and its neighbour (d, c, b) become (a, b, d) and
// (d, c, a).
void TTriangulation::Flip(int32_t t, int i) {
  const TTriangle old = triangles_[t];
  const int32_t u = old.neighbour[i];
  const int j = Across(u, t);
  const TTriangle oldU = triangles_[u];
  const int32_t a = old.corner[i], b = old.corner[Next(i)], c = old.corner[Previous(i)], d = oldU.corner[j];
  triangles_[t] = {{a, b, d},
                   {oldU.neighbour[Next(j)], u, old.neighbour[Previous(i)]},
                   {oldU.fixed[Next(j)], false, old.fixed[Previous(i)]}};
  triangles_[u] = {{d, c, a},
                   {old.neighbour[Next(i)], t, oldU.neighbour[Previous(j)]},
                   {old.fixed[Next(i)], false, oldU.fixed[Previous(j)]}};
  Repoint(oldU.neighbour[Next(j)], u, t);
  Repoint(old.neighbour[Next(i)], t, u);
  around_[a] = around_[b] = around_[d] = t;
  around_[c] = u;
}

// Flips every pending side (given by the new vertex opposite it) whose far corner lies inside the circle.
void TTriangulation::Legalize(std::vector<TSide>& pending) {
  while (!pending.empty()) {
    const TSide s = pending.back();
    pending.pop_back();
    const TTriangle& t = triangles_[s.triangle];
    const int32_t u = t.neighbour[s.side];
    if (u < 0 || t.fixed[s.side]) continue;
    const int32_t d = triangles_[u].corner[Across(u, s.triangle)];
    if (!SurelyInCircle(points_[t.corner[0]], points_[t.corner[1]], points_[t.corner[2]], points_[d]))
      continue;
    Flip(s.triangle, s.side);
    pending.push_back({s.triangle, 0});
    pending.push_back({u, 2});
  }
}

// ---- constraints ------------------------------------------------------------------------------------------

// The side x-y, given by a triangle that holds it and the corner opposite.
bool TTriangulation::FindSide(int32_t x, int32_t y, TSide& side) const {
  // Round x and round y by turns, so that a hub's thousand triangles cost no more than the other end's few.
  struct TRound {
    int32_t centre, other, start, at;
    bool open = true;
  };
  TRound rounds[2] = {{x, y, around_[x], around_[x]}, {y, x, around_[y], around_[y]}};
  for (size_t steps = 0; steps <= triangles_.size() && (rounds[0].open || rounds[1].open); ++steps) {
    for (TRound& r : rounds) {
      if (!r.open) continue;
      const TTriangle& tri = triangles_[r.at];
      const int k = tri.corner[0] == r.centre ? 0 : (tri.corner[1] == r.centre ? 1 : 2);
      if (tri.corner[Next(k)] == r.other) {
        side = {r.at, Previous(k)};
        return true;
      }
      if (tri.corner[Previous(k)] == r.other) {
        side = {r.at, Next(k)};
        return true;
      }
      r.at = tri.neighbour[Next(k)];  // counter-clockwise round the centre
      r.open = r.at >= 0 && r.at != r.start;
    }
  }
  return false;
}

void TTriangulation::Fix(int32_t a, int32_t b) {
  TSide s;
  if (!FindSide(a, b, s)) return;
  TTriangle& t = triangles_[s.triangle];
  t.fixed[s.side] = true;
  const int32_t u = t.neighbour[s.side];
  if (u >= 0) triangles_[u].fixed[Across(u, s.triangle)] = true;
}

// The sides that segment a-b crosses, from a on. Stops early with `onTheWay` set when a vertex lies on the
// segment; false when the segment crosses a constraint.
bool TTriangulation::Crossed(int32_t a, int32_t b, std::vector<TEdge>& crossed, int32_t& onTheWay) const {
  const TPoint pa = points_[a], pb = points_[b];
  const auto ahead = [&](int32_t v) {
    const TPoint p = points_[v];
    return (p.x - pa.x) * (pb.x - pa.x) + (p.y - pa.y) * (pb.y - pa.y) > 0;
  };
  onTheWay = -1;
  // The triangle at a whose opposite side the segment leaves by.
  int32_t t = around_[a];
  int32_t right = -1, left = -1;
  for (size_t steps = 0; steps <= triangles_.size() && right < 0; ++steps) {
    const TTriangle& tri = triangles_[t];
    const int k = tri.corner[0] == a ? 0 : (tri.corner[1] == a ? 1 : 2);
    const int32_t x = tri.corner[Next(k)], y = tri.corner[Previous(k)];
    const int ox = Orientation(pa, points_[x], pb), oy = Orientation(pa, points_[y], pb);
    if (ox == 0 && ahead(x)) return onTheWay = x, true;
    if (oy == 0 && ahead(y)) return onTheWay = y, true;
    if (ox > 0 && oy < 0) {
      if (tri.fixed[k]) return false;
      right = x, left = y;
      crossed.emplace_back(x, y);
      t = tri.neighbour[k];
      break;
    }
    t = tri.neighbour[Next(k)];
    if (t < 0 || t == around_[a]) return false;
  }
  if (right < 0) return false;
  for (size_t steps = 0; steps <= triangles_.size(); ++steps) {
    const TTriangle& tri = triangles_[t];
    int z = 0;
    while (tri.corner[z] == right || tri.corner[z] == left) ++z;
    const int32_t v = tri.corner[z];
    if (v == b) return true;
    const int o = Orientation(pa, pb, points_[v]);
    if (o == 0) return onTheWay = v, true;
    // The segment leaves by the side between v and the corner on v's other side.
    (o < 0 ? right : left) = v;
    int opposite = 0;
    while (tri.corner[opposite] == right || tri.corner[opposite] == left) ++opposite;
    if (tri.fixed[opposite]) return false;
    crossed.emplace_back(right, left);
    t = tri.neighbour[opposite];
    if (t < 0) return false;
  }
  return false;
}

// Flips the crossed sides until none crosses a-b (those of a concave quadrilateral wait for their turn);
// `made` gets the new sides that do not cross it. False when the flips do not come to an end.
bool TTriangulation::FlipAway(int32_t a, int32_t b, std::vector<TEdge> crossed, std::vector<TEdge>& made) {
  std::deque<TEdge> queue(crossed.begin(), crossed.end());
  const size_t limit = 64 * (queue.size() + 4) * (queue.size() + 4);
  for (size_t steps = 0; !queue.empty(); ++steps) {
    if (steps > limit) return false;
    const TEdge e = queue.front();
    queue.pop_front();
    TSide s;
    if (!FindSide(e.first, e.second, s)) return false;
    const TTriangle& t = triangles_[s.triangle];
    const int32_t u = t.neighbour[s.side];
    if (u < 0) return false;
    const int32_t p = t.corner[s.side], d = triangles_[u].corner[Across(u, s.triangle)];
    const int ox = Orientation(points_[p], points_[d], points_[e.first]);
    const int oy = Orientation(points_[p], points_[d], points_[e.second]);
    if (ox * oy >= 0) {
      queue.push_back(e);
      continue;
    }
    Flip(s.triangle, s.side);
    const bool stillCrosses =
        p != a && p != b && d != a && d != b &&
        Orientation(points_[a], points_[b], points_[p]) * Orientation(points_[a], points_[b], points_[d]) < 0;
    if (stillCrosses) {
      queue.emplace_back(p, d);
    } else {
      made.emplace_back(p, d);
    }
  }
  return true;
}

void TTriangulation::MakeDelaunay(int32_t a, int32_t b, std::vector<TEdge>& made) {
  for (int pass = 0; pass < 64; ++pass) {
    bool flipped = false;
    for (TEdge& e : made) {
      if ((e.first == a && e.second == b) || (e.first == b && e.second == a)) continue;
      TSide s;
      if (!FindSide(e.first, e.second, s)) continue;
      const TTriangle& t = triangles_[s.triangle];
      const int32_t u = t.neighbour[s.side];
      if (u < 0 || t.fixed[s.side]) continue;
      const int32_t p = t.corner[s.side], d = triangles_[u].corner[Across(u, s.triangle)];
      if (!SurelyInCircle(points_[t.corner[0]], points_[t.corner[1]], points_[t.corner[2]], points_[d]))
        continue;
      Flip(s.triangle, s.side);
      e = {p, d};
      flipped = true;
    }
    if (!flipped) return;
  }
}

bool TTriangulation::Constrain(int32_t a0, int32_t b0, TInterrupt& interrupt) {
  if (around_[a0] == kNotInserted || around_[b0] == kNotInserted) return true;
  std::vector<TEdge> work{{a0, b0}};
  while (!work.empty()) {
    const auto [a, b] = work.back();
    work.pop_back();
    TSide s;
    if (FindSide(a, b, s)) {
      Fix(a, b);
      continue;
    }
    std::vector<TEdge> crossed;
    int32_t onTheWay = -1;
    if (!Crossed(a, b, crossed, onTheWay)) continue;
    if (interrupt.Pressed(static_cast<int64_t>(crossed.size()))) return false;
    if (onTheWay >= 0) {
      work.emplace_back(onTheWay, b);
      work.emplace_back(a, onTheWay);
      continue;
    }
    std::vector<TEdge> made;
    if (!FlipAway(a, b, std::move(crossed), made)) continue;
    Fix(a, b);
    MakeDelaunay(a, b, made);
  }
  return true;
}

bool TTriangulation::Build(const TGraph& graph, TInterrupt& interrupt) {
  Enclose(graph.vertices);
  int32_t last = 0;
  for (int32_t v : HilbertOrder(graph.vertices)) {
    if (interrupt.Pressed()) return false;
    Insert(v, last);
    if (around_[v] != kNotInserted) last = around_[v];
  }
  for (const auto& [a, b] : graph.edges) {
    if (interrupt.Pressed()) return false;
    if (!Constrain(a, b, interrupt)) return false;
  }
  return true;
}

}  // namespace areas
