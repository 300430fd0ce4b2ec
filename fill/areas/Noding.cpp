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
  // Only pairs with a `changed` edge among them are tested.
  TSplitter(const std::vector<TPoint>& vertices, const std::vector<TEdge>& edges,
            const std::vector<bool>& changed)
      : v_(vertices), edges_(edges), changed_(changed), vertexCount_(static_cast<int32_t>(vertices.size())) {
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
  TPoint PointOf(int32_t index) const {
    return index < vertexCount_ ? v_[index] : crossings_[index - vertexCount_];
  }

 private:
  void Test(int32_t i, int32_t j);
  void SplitCollinear(int32_t e, int32_t q);
  void SplitTouched(int32_t e, int32_t q, int orientation);
  void AddCrossing(int32_t i, int32_t j);

  const std::vector<TPoint>& v_;
  const std::vector<TEdge>& edges_;
  const std::vector<bool>& changed_;
  int32_t vertexCount_;
  std::vector<TBox> boxes_;
  std::vector<TSplit> splits_;
  std::vector<TPoint> crossings_;
};

// A uniform grid over the segments: cells of about two segments each, coarser when long segments would fill
// too many. A segment is filed in the cells that it passes within the same-point rule of, row by row, so
// that a long diagonal line fills a line of cells, not its box.
class TGrid {
 public:
  TGrid(const std::vector<TPoint>& v, const std::vector<TEdge>& edges) : v_(v), edges_(edges) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const TPoint& p : v)
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    origin_ = {x0 - 2 * kPointTolerance, y0 - 2 * kPointTolerance};
    const double w = x1 - origin_.x + 2 * kPointTolerance, h = y1 - origin_.y + 2 * kPointTolerance;
    const double n = static_cast<double>(edges.size()) / 2 + 1;
    cell_ =
        std::max({std::sqrt(w * h / n), std::max(w, h) / n, w / (kMaxSide - 1), h / (kMaxSide - 1), 1e-300});
    const size_t entryLimit = 32 * edges.size() + (1u << 20);
    for (;;) {
      columns_ = Index(w) + 1;
      rows_ = Index(h) + 1;
      if (Fill(entryLimit)) break;
      cell_ *= 2;
    }
  }

  const int32_t* Begin(int64_t c) const { return entries_.data() + starts_[c]; }
  const int32_t* End(int64_t c) const { return entries_.data() + starts_[c + 1]; }

  // Calls visit(cell) for each cell that edge e passes within the rule of.
  template <class Visit>
  void ForCells(int32_t e, Visit visit) const {
    const TPoint a = v_[edges_[e].first], b = v_[edges_[e].second];
    const double margin = kPointTolerance + 1e-9 * cell_;
    const int64_t r0 = Index(std::min(a.y, b.y) - margin - origin_.y, rows_);
    const int64_t r1 = Index(std::max(a.y, b.y) + margin - origin_.y, rows_);
    for (int64_t r = r0; r <= r1; ++r) {
      // The part of the segment within the row, widened by the margin.
      const double low = r == 0 ? -INFINITY : origin_.y + static_cast<double>(r) * cell_ - margin;
      const double high = r == rows_ - 1 ? INFINITY : origin_.y + static_cast<double>(r + 1) * cell_ + margin;
      double xa = std::min(a.x, b.x), xb = std::max(a.x, b.x);
      if (a.y != b.y) {
        const auto xAt = [&](double y) {
          const double t = std::clamp((y - a.y) / (b.y - a.y), 0.0, 1.0);
          return a.x + t * (b.x - a.x);
        };
        const double u = xAt(low), w = xAt(high);
        xa = std::max(xa, std::min(u, w)), xb = std::min(xb, std::max(u, w));
      }
      const int64_t c0 = Index(xa - margin - origin_.x, columns_),
                    c1 = Index(xb + margin - origin_.x, columns_);
      for (int64_t c = c0; c <= c1; ++c) visit(r * columns_ + c);
    }
  }

 private:
  int64_t Index(double offset, int64_t side = kMaxSide) const {
    return static_cast<int64_t>(std::clamp(offset / cell_, 0.0, static_cast<double>(side - 1)));
  }

  bool Fill(size_t entryLimit) {
    starts_.assign(static_cast<size_t>(columns_ * rows_) + 1, 0);
    size_t total = 0;
    for (int32_t e = 0; e < static_cast<int32_t>(edges_.size()) && total <= entryLimit; ++e)
      ForCells(e, [&](int64_t c) { ++starts_[c + 1], ++total; });
    if (total > entryLimit) return false;
    std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
    entries_.resize(total);
    std::vector<size_t> next(starts_.begin(), starts_.end() - 1);
    for (int32_t e = 0; e < static_cast<int32_t>(edges_.size()); ++e)
      ForCells(e, [&](int64_t c) { entries_[next[c]++] = e; });
    return true;
  }

  static constexpr int64_t kMaxSide = int64_t{1} << 16;
  const std::vector<TPoint>& v_;
  const std::vector<TEdge>& edges_;
  TPoint origin_;
  double cell_;
  int64_t columns_ = 1, rows_ = 1;
  std::vector<size_t> starts_;
  std::vector<int32_t> entries_;
};

// Each changed edge against the edges that share a cell with it, each pair once.
bool TSplitter::Run(TInterrupt& interrupt) {
  if (edges_.size() < 2) return true;
  const TGrid grid(v_, edges_);
  std::vector<int32_t> lastTestedWith(edges_.size(), -1);
  for (int32_t i = 0; i < static_cast<int32_t>(edges_.size()); ++i) {
    if (!changed_[i]) continue;
    int64_t work = 1;
    grid.ForCells(i, [&](int64_t c) {
      work += grid.End(c) - grid.Begin(c);
      for (const int32_t* j = grid.Begin(c); j != grid.End(c); ++j) {
        if (*j == i || (*j < i && changed_[*j]) || lastTestedWith[*j] == i) continue;
        lastTestedWith[*j] = i;
        if (boxes_[i].Overlaps(boxes_[*j])) Test(i, *j);
      }
    });
    if (interrupt.Pressed(work)) return false;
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
  if (SamePointInclusive(a.x + t * dx, a.y + t * dy, p.x, p.y)) splits_.push_back({e, q});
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
  x.x = std::max(std::max(bi.x0, bj.x0) + kPointTolerance,
                 std::min(std::min(bi.x1, bj.x1) - kPointTolerance, x.x));
  x.y = std::max(std::max(bi.y0, bj.y0) + kPointTolerance,
                 std::min(std::min(bi.y1, bj.y1) - kPointTolerance, x.y));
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
  std::sort(splits.begin(), splits.end(), [](const TSplit& a, const TSplit& b) {
    return a.edge < b.edge || (a.edge == b.edge && a.point < b.point);
  });
  std::vector<std::pair<double, int32_t>> along;
  size_t next = 0;
  for (int32_t e = 0; e < static_cast<int32_t>(edges.size()); ++e) {
    const auto [u, v] = edges[e];
    if (next == splits.size() || splits[next].edge != e) {
      emit(u, v, false);
      continue;
    }
    const TPoint a = splitter.PointOf(u), b = splitter.PointOf(v);
    const auto key = [&](int32_t p) {
      const TPoint q = splitter.PointOf(p);
      return (q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y);
    };
    along.assign({{key(u), u}, {key(v), v}});
    for (; next < splits.size() && splits[next].edge == e; ++next)
      along.emplace_back(key(splits[next].point), splits[next].point);
    std::sort(along.begin(), along.end());
    along.erase(std::unique(along.begin(), along.end()), along.end());
    for (size_t k = 1; k < along.size(); ++k) emit(along[k - 1].second, along[k].second, true);
  }
}

bool Usable(const TSegment& s) {
  for (double c : {s.a.x, s.a.y, s.b.x, s.b.y})
    if (!(std::fabs(c) <= kAreaCoordinateLimit)) return false;
  return !(s.a == s.b);
}

}  // namespace

bool Node(const std::vector<TSegment>& segments, TGraph& graph, TInterrupt& interrupt) {
  std::vector<TSegment> usable;
  usable.reserve(segments.size());
  for (const TSegment& s : segments)
    if (Usable(s)) usable.push_back(s);
  TClusters clusters;
  std::vector<TEdge> edges = EdgesOf(usable, clusters);
  std::vector<TSegment>().swap(usable);
  graph.vertices = std::move(clusters.representatives);
  std::vector<bool> changed(edges.size(), true);
  for (int round = 0; round < kSplittingRounds; ++round) {
    if (interrupt.Pressed(static_cast<int64_t>(edges.size()))) return false;
    TSplitter splitter(graph.vertices, edges, changed);
    if (!splitter.Run(interrupt)) return false;
    if (splitter.Splits().empty()) break;
    if (splitter.Crossings().empty()) {
      // Cut only at vertices: no new point, nothing more to cluster.
      std::vector<TEdge> pieces;
      CutEdges(splitter, edges, splitter.Splits(),
               [&](int32_t u, int32_t v, bool) { pieces.emplace_back(std::min(u, v), std::max(u, v)); });
      std::sort(pieces.begin(), pieces.end());
      pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
      edges.swap(pieces);
      break;
    }
    // The crossing points are clustered with the vertices at once, so that many crossings at one place
    // (lines through one point) cut each line once there. What this moved or cut is tested again in the
    // next round.
    std::vector<TPoint> points = graph.vertices;
    points.insert(points.end(), splitter.Crossings().begin(), splitter.Crossings().end());
    TClusters merged = Cluster(points);
    std::vector<std::pair<TEdge, bool>> pieces;
    CutEdges(splitter, edges, splitter.Splits(), [&](int32_t u, int32_t v, bool cut) {
      const int32_t a = merged.ids[u], b = merged.ids[v];
      if (a == b) return;
      const bool moved =
          !(merged.representatives[a] == points[u]) || !(merged.representatives[b] == points[v]);
      pieces.push_back({{std::min(a, b), std::max(a, b)}, cut || moved});
    });
    std::sort(pieces.begin(), pieces.end());
    edges.clear();
    changed.clear();
    for (const auto& [e, c] : pieces) {
      if (!edges.empty() && edges.back() == e) {
        changed.back() = changed.back() || c;
        continue;
      }
      edges.push_back(e);
      changed.push_back(c);
    }
    graph.vertices = std::move(merged.representatives);
  }
  graph.edges = std::move(edges);
  return true;
}

}  // namespace areas
