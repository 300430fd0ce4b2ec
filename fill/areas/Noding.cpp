// Noding in rounds. Each round clusters the end points, then finds in a uniform grid over the segments every
// pair that crosses, touches or overlaps (each pair is tested once, in the first cell that both boxes share)
// and splits the segments there. A crossing point is rounded, so a round that made one is followed by
// another, which clusters the new points with their neighbours and splits what the rounding made cross.
#include "fill/areas/Noding.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "util/MyFunc.h"

namespace areas {
namespace {

constexpr int kSplittingRounds = 3;

// ---- clusters ---------------------------------------------------------------------------------------------

class TUnionFind {
 public:
  explicit TUnionFind(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  int32_t Find(int32_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  // The smaller index becomes the root, so a cluster's root is its smallest member.
  void Join(int32_t a, int32_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<int32_t> parent_;
};

struct TCell {
  double x, y;
  friend bool operator<(const TCell& a, const TCell& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }
  friend bool operator==(const TCell&, const TCell&) = default;
};

TCell CellOf(TPoint p) {
  return {std::floor(p.x / kPointTolerance), std::floor(p.y / kPointTolerance)};
}

// Joins the distinct points `unique` (ascending) that lie within the same-point rule of each other.
void JoinNeighbours(const std::vector<TPoint>& unique, TUnionFind& sets) {
  std::vector<int32_t> byCell(unique.size());
  std::iota(byCell.begin(), byCell.end(), 0);
  std::vector<TCell> cells(unique.size());
  for (size_t i = 0; i < unique.size(); ++i) cells[i] = CellOf(unique[i]);
  std::sort(byCell.begin(), byCell.end(), [&](int32_t a, int32_t b) {
    return cells[a] < cells[b] || (cells[a] == cells[b] && a < b);
  });
  const auto runOf = [&](TCell c) {
    return std::equal_range(byCell.begin(), byCell.end(), c, [&](const auto& l, const auto& r) {
      if constexpr (std::is_same_v<std::decay_t<decltype(l)>, TCell>) {
        return l < cells[r];
      } else {
        return cells[l] < r;
      }
    });
  };
  for (size_t start = 0; start < byCell.size();) {
    const TCell c = cells[byCell[start]];
    size_t end = start + 1;
    while (end < byCell.size() && cells[byCell[end]] == c) sets.Join(byCell[start], byCell[end++]);
    // The cells after this one that can hold a point within the rule of one of its points.
    const TCell later[] = {{c.x, c.y + 1}, {c.x + 1, c.y - 1}, {c.x + 1, c.y}, {c.x + 1, c.y + 1}};
    for (const TCell& other : later) {
      if (other == c) continue;  // beyond 2^53 cells a step of one is no step
      const auto [from, to] = runOf(other);
      for (auto j = from; j != to; ++j) {
        for (size_t i = start; i < end; ++i) {
          const TPoint p = unique[byCell[i]], q = unique[*j];
          if (SamePoint(p.x, p.y, q.x, q.y)) sets.Join(byCell[i], *j);
        }
      }
    }
    start = end;
  }
}

}  // namespace

TClusters Cluster(const std::vector<TPoint>& points) {
  std::vector<TPoint> unique = points;
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  TUnionFind sets(unique.size());
  JoinNeighbours(unique, sets);
  TClusters clusters;
  std::vector<int32_t> clusterOf(unique.size());
  for (size_t i = 0; i < unique.size(); ++i) {
    const int32_t root = sets.Find(static_cast<int32_t>(i));
    if (root == static_cast<int32_t>(i)) {
      clusterOf[i] = static_cast<int32_t>(clusters.representatives.size());
      clusters.representatives.push_back(unique[i]);
    } else {
      clusterOf[i] = clusterOf[root];
    }
  }
  clusters.ids.reserve(points.size());
  for (const TPoint& p : points) {
    const auto at = std::lower_bound(unique.begin(), unique.end(), p) - unique.begin();
    clusters.ids.push_back(clusterOf[at]);
  }
  return clusters;
}

namespace {

// ---- pairs ------------------------------------------------------------------------------------------------

using TEdge = std::pair<int32_t, int32_t>;

struct TBox {
  double x0, y0, x1, y1;
  bool Overlaps(const TBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  bool Holds(TPoint p) const { return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1; }
};

// Where a segment must be split: at a vertex, or at crossing point `index - vertexCount`.
struct TSplit {
  int32_t edge;
  int32_t point;
};

class TSplitter {
 public:
  TSplitter(const std::vector<TPoint>& vertices, const std::vector<TEdge>& edges)
      : v_(vertices), edges_(edges), vertexCount_(static_cast<int32_t>(vertices.size())) {
    boxes_.reserve(edges.size());
    for (const TEdge& e : edges) {
      const TPoint a = v_[e.first], b = v_[e.second];
      boxes_.push_back({std::min(a.x, b.x) - kPointTolerance, std::min(a.y, b.y) - kPointTolerance,
                        std::max(a.x, b.x) + kPointTolerance, std::max(a.y, b.y) + kPointTolerance});
    }
  }

  bool Run(TInterrupt& interrupt);
  const std::vector<TSplit>& Splits() const { return splits_; }
  const std::vector<TPoint>& Crossings() const { return crossings_; }
  TPoint PointOf(int32_t index) const { return index < vertexCount_ ? v_[index] : crossings_[index - vertexCount_]; }

 private:
  void Test(int32_t i, int32_t j);
  void SplitCollinear(int32_t e, int32_t q);
  void SplitTouched(int32_t e, int32_t q, int orientation);
  void AddCrossing(int32_t i, int32_t j);

  const std::vector<TPoint>& v_;
  const std::vector<TEdge>& edges_;
  int32_t vertexCount_;
  std::vector<TBox> boxes_;
  std::vector<TSplit> splits_;
  std::vector<TPoint> crossings_;
};

// A uniform grid over the boxes: cells of about two segments each, coarser when long segments would fill too
// many cells.
class TGrid {
 public:
  TGrid(const std::vector<TBox>& boxes) {
    TBox all{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const TBox& b : boxes) all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
                                       std::max(all.y1, b.y1)};
    origin_ = {all.x0, all.y0};
    const double w = all.x1 - all.x0, h = all.y1 - all.y0, n = static_cast<double>(boxes.size()) / 2 + 1;
    cell_ = std::max({std::sqrt(w * h / n), std::max(w, h) / n, 1e-300});
    const size_t entryLimit = 32 * boxes.size() + (1u << 20);
    for (;;) {
      columns_ = Index(all.x1 - origin_.x) + 1;
      rows_ = Index(all.y1 - origin_.y) + 1;
      if (Fill(boxes, entryLimit)) break;
      cell_ *= 2;
    }
  }

  int64_t Cells() const { return columns_ * rows_; }
  // The boxes in cell c, and the cell a box starts in.
  const int32_t* Begin(int64_t c) const { return entries_.data() + starts_[c]; }
  const int32_t* End(int64_t c) const { return entries_.data() + starts_[c + 1]; }
  int64_t FirstShared(const TBox& a, const TBox& b) const {
    return Index(std::max(a.y0, b.y0) - origin_.y) * columns_ + Index(std::max(a.x0, b.x0) - origin_.x);
  }

 private:
  int64_t Index(double offset) const {
    return static_cast<int64_t>(std::clamp(offset / cell_, 0.0, static_cast<double>(kMaxSide - 1)));
  }

  template <class Visit>
  void ForCells(const TBox& b, Visit visit) const {
    const int64_t c0 = Index(b.x0 - origin_.x), c1 = Index(b.x1 - origin_.x);
    const int64_t r0 = Index(b.y0 - origin_.y), r1 = Index(b.y1 - origin_.y);
    for (int64_t r = r0; r <= r1; ++r)
      for (int64_t c = c0; c <= c1; ++c) visit(r * columns_ + c);
  }

  bool Fill(const std::vector<TBox>& boxes, size_t entryLimit) {
    starts_.assign(static_cast<size_t>(Cells()) + 1, 0);
    size_t total = 0;
    for (const TBox& b : boxes) {
      const int64_t c0 = Index(b.x0 - origin_.x), c1 = Index(b.x1 - origin_.x);
      const int64_t r0 = Index(b.y0 - origin_.y), r1 = Index(b.y1 - origin_.y);
      total += static_cast<size_t>((c1 - c0 + 1) * (r1 - r0 + 1));
      if (total > entryLimit) return false;
      ForCells(b, [&](int64_t c) { ++starts_[c + 1]; });
    }
    std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
    entries_.resize(total);
    std::vector<size_t> next(starts_.begin(), starts_.end() - 1);
    for (size_t i = 0; i < boxes.size(); ++i) ForCells(boxes[i], [&](int64_t c) { entries_[next[c]++] = static_cast<int32_t>(i); });
    return true;
  }

  static constexpr int64_t kMaxSide = int64_t{1} << 15;
  TPoint origin_;
  double cell_;
  int64_t columns_ = 1, rows_ = 1;
  std::vector<size_t> starts_;
  std::vector<int32_t> entries_;
};

bool TSplitter::Run(TInterrupt& interrupt) {
  if (edges_.size() < 2) return true;
  const TGrid grid(boxes_);
  for (int64_t c = 0; c < grid.Cells(); ++c) {
    const int32_t* begin = grid.Begin(c);
    const int32_t* end = grid.End(c);
    if (interrupt.Pressed((end - begin) * (end - begin) + 1)) return false;
    for (const int32_t* i = begin; i != end; ++i) {
      for (const int32_t* j = i + 1; j != end; ++j) {
        if (boxes_[*i].Overlaps(boxes_[*j]) && grid.FirstShared(boxes_[*i], boxes_[*j]) == c) Test(*i, *j);
      }
    }
  }
  return true;
}

// q strictly inside edge e, q on its line.
void TSplitter::SplitCollinear(int32_t e, int32_t q) {
  const TPoint a = v_[edges_[e].first], b = v_[edges_[e].second], p = v_[q];
  const bool alongX = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
  const double s = alongX ? p.x : p.y, s0 = alongX ? a.x : a.y, s1 = alongX ? b.x : b.y;
  if (std::min(s0, s1) < s && s < std::max(s0, s1)) splits_.push_back({e, q});
}

// End point q of another edge on edge e's interior, or within the same-point rule of it.
void TSplitter::SplitTouched(int32_t e, int32_t q, int orientation) {
  if (q == edges_[e].first || q == edges_[e].second) return;
  if (orientation == 0) return SplitCollinear(e, q);
  const TPoint a = v_[edges_[e].first], b = v_[edges_[e].second], p = v_[q];
  if (!boxes_[e].Holds(p)) return;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  if (!(t > 0.0 && t < 1.0)) return;
  if (SamePoint(a.x + t * dx, a.y + t * dy, p.x, p.y)) splits_.push_back({e, q});
}

// The crossing point of edges i < j, worked out from i, so that it does not depend on the order of the
// lines; kept within both boxes.
void TSplitter::AddCrossing(int32_t i, int32_t j) {
  const TPoint a = v_[edges_[i].first], b = v_[edges_[i].second];
  const TPoint c = v_[edges_[j].first], d = v_[edges_[j].second];
  const double ax = b.x - a.x, ay = b.y - a.y, cx = d.x - c.x, cy = d.y - c.y;
  const double t = ((c.x - a.x) * cy - (c.y - a.y) * cx) / (ax * cy - ay * cx);
  const TBox& bi = boxes_[i];
  const TBox& bj = boxes_[j];
  TPoint x{a.x + t * ax, a.y + t * ay};
  // Not std::clamp: after rounding the bounds may cross by a unit in the last place.
  x.x = std::max(std::max(bi.x0, bj.x0) + kPointTolerance, std::min(std::min(bi.x1, bj.x1) - kPointTolerance, x.x));
  x.y = std::max(std::max(bi.y0, bj.y0) + kPointTolerance, std::min(std::min(bi.y1, bj.y1) - kPointTolerance, x.y));
  const int32_t index = vertexCount_ + static_cast<int32_t>(crossings_.size());
  crossings_.push_back(x);
  splits_.push_back({i, index});
  splits_.push_back({j, index});
}

void TSplitter::Test(int32_t i, int32_t j) {
  if (i > j) std::swap(i, j);
  const auto [a0, a1] = edges_[i];
  const auto [b0, b1] = edges_[j];
  // Edges from one vertex meet only there, unless they overlap.
  const int32_t shared = a0 == b0 || a0 == b1 ? a0 : (a1 == b0 || a1 == b1 ? a1 : -1);
  if (shared >= 0) {
    const int32_t a = a0 == shared ? a1 : a0, b = b0 == shared ? b1 : b0;
    if (Orientation(v_[shared], v_[a], v_[b]) != 0) return;
    SplitCollinear(i, b);
    SplitCollinear(j, a);
    return;
  }
  const int o1 = Orientation(v_[a0], v_[a1], v_[b0]);
  const int o2 = Orientation(v_[a0], v_[a1], v_[b1]);
  if (o1 == 0 && o2 == 0) {
    for (int32_t q : {b0, b1})
      if (q != a0 && q != a1) SplitCollinear(i, q);
    for (int32_t q : {a0, a1})
      if (q != b0 && q != b1) SplitCollinear(j, q);
    return;
  }
  const int o3 = Orientation(v_[b0], v_[b1], v_[a0]);
  const int o4 = Orientation(v_[b0], v_[b1], v_[a1]);
  if (o1 * o2 < 0 && o3 * o4 < 0) return AddCrossing(i, j);
  SplitTouched(i, b0, o1);
  SplitTouched(i, b1, o2);
  SplitTouched(j, a0, o3);
  SplitTouched(j, a1, o4);
}

// ---- rounds -----------------------------------------------------------------------------------------------

std::vector<TEdge> EdgesOf(const std::vector<TSegment>& segments, TClusters& clusters) {
  std::vector<TPoint> ends;
  ends.reserve(2 * segments.size());
  for (const TSegment& s : segments) {
    ends.push_back(s.a);
    ends.push_back(s.b);
  }
  clusters = Cluster(ends);
  std::vector<TEdge> edges;
  edges.reserve(segments.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    const int32_t u = clusters.ids[2 * i], v = clusters.ids[2 * i + 1];
    if (u != v) edges.emplace_back(std::min(u, v), std::max(u, v));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

// Every edge cut at its split points, in order along it; `emit` takes the pieces' point indexes.
template <class Emit>
void CutEdges(const TSplitter& splitter, const std::vector<TEdge>& edges, std::vector<TSplit> splits,
              Emit emit) {
  std::sort(splits.begin(), splits.end(),
            [](const TSplit& a, const TSplit& b) { return a.edge < b.edge || (a.edge == b.edge && a.point < b.point); });
  std::vector<std::pair<double, int32_t>> along;
  size_t next = 0;
  for (int32_t e = 0; e < static_cast<int32_t>(edges.size()); ++e) {
    const auto [u, v] = edges[e];
    if (next == splits.size() || splits[next].edge != e) {
      emit(u, v);
      continue;
    }
    const TPoint a = splitter.PointOf(u), b = splitter.PointOf(v);
    const auto key = [&](int32_t p) {
      const TPoint q = splitter.PointOf(p);
      return (q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y);
    };
    along.assign({{key(u), u}, {key(v), v}});
    for (; next < splits.size() && splits[next].edge == e; ++next) along.emplace_back(key(splits[next].point), splits[next].point);
    std::sort(along.begin(), along.end());
    along.erase(std::unique(along.begin(), along.end()), along.end());
    for (size_t k = 1; k < along.size(); ++k) emit(along[k - 1].second, along[k].second);
  }
}

bool Usable(const TSegment& s) {
  for (double c : {s.a.x, s.a.y, s.b.x, s.b.y})
    if (!(std::fabs(c) <= kAreaCoordinateLimit)) return false;
  return !(s.a == s.b);
}

}  // namespace

bool Node(const std::vector<TSegment>& segments, TGraph& graph, TInterrupt& interrupt) {
  std::vector<TSegment> current;
  current.reserve(segments.size());
  for (const TSegment& s : segments)
    if (Usable(s)) current.push_back(s);
  for (int round = 0;; ++round) {
    TClusters clusters;
    std::vector<TEdge> edges = EdgesOf(current, clusters);
    if (interrupt.Pressed(static_cast<int64_t>(current.size()))) return false;
    std::vector<TSegment>().swap(current);
    graph.vertices = std::move(clusters.representatives);
    if (round == kSplittingRounds) {
      graph.edges = std::move(edges);
      return true;
    }
    TSplitter splitter(graph.vertices, edges);
    if (!splitter.Run(interrupt)) return false;
    if (splitter.Splits().empty()) {
      graph.edges = std::move(edges);
      return true;
    }
    if (splitter.Crossings().empty()) {
      // Cut only at vertices: no new point, nothing more to cluster.
      graph.edges.clear();
      CutEdges(splitter, edges, splitter.Splits(),
               [&](int32_t u, int32_t v) { graph.edges.emplace_back(std::min(u, v), std::max(u, v)); });
      std::sort(graph.edges.begin(), graph.edges.end());
      graph.edges.erase(std::unique(graph.edges.begin(), graph.edges.end()), graph.edges.end());
      return true;
    }
    // The crossing points clustered now already, so that many crossings at one place (lines through one
    // point) cut each line once there, not once per crossing.
    std::vector<TPoint> points = graph.vertices;
    points.insert(points.end(), splitter.Crossings().begin(), splitter.Crossings().end());
    const TClusters merged = Cluster(points);
    std::vector<TEdge> pieces;
    CutEdges(splitter, edges, splitter.Splits(), [&](int32_t u, int32_t v) {
      const int32_t a = merged.ids[u], b = merged.ids[v];
      if (a != b) pieces.emplace_back(std::min(a, b), std::max(a, b));
    });
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    for (const auto& [a, b] : pieces) current.push_back({merged.representatives[a], merged.representatives[b]});
  }
}

}  // namespace areas
