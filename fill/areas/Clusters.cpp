// Clustering end points by the same-point rule: the points are filed by cells of the tolerance's width, and
// each is joined with the points of its own cell and of the neighbouring cells that come after it.
#include "fill/areas/Clusters.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <thread>

#include "fill/AtOnce.h"
#include "util/MyFunc.h"

namespace areas {
namespace {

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

// Large arrays are sorted in two halves at once, then merged: the sort is the largest part of clustering the
// points of a large drawing.
template <class T>
void SortOnTwoThreads(std::vector<T>& items) {
  constexpr size_t kWorthASecondThread = size_t{1} << 16;
  const auto middle = items.begin() + static_cast<std::ptrdiff_t>(items.size() / 2);
  AtOnce(
      items.size() >= kWorthASecondThread && std::thread::hardware_concurrency() > 1,
      [&] {
        std::sort(middle, items.end());
        return true;
      },
      [&] {
        std::sort(items.begin(), middle);
        return true;
      });
  std::inplace_merge(items.begin(), middle, items.end());
}

// A point filed by the cell it lies in, kept with its place in the input.
struct TFiled {
  TCell cell;
  TPoint p;
  int32_t index;
  friend bool operator<(const TFiled& a, const TFiled& b) {
    return a.cell < b.cell || (a.cell == b.cell && a.p < b.p);
  }
};

// Joins the points of each cell, and the points of neighbouring cells that lie within the same-point rule of
// each other. `filed` is sorted, without two equal points; the sets are over its entries. The neighbouring
// cells that come later in the order are found by cursors that only move forward.
void JoinNeighbours(const std::vector<TFiled>& filed, TUnionFind& sets) {
  const auto seek = [&](size_t& cursor, TCell c) {
    while (cursor < filed.size() && filed[cursor].cell < c) ++cursor;
  };
  size_t cursors[4] = {0, 0, 0, 0};
  for (size_t start = 0; start < filed.size();) {
    const TCell c = filed[start].cell;
    size_t end = start + 1;
    while (end < filed.size() && filed[end].cell == c)
      sets.Join(static_cast<int32_t>(start), static_cast<int32_t>(end++));
    // The cells after this one that can hold a point within the rule of one of its points.
    const TCell later[] = {{c.x, c.y + 1}, {c.x + 1, c.y - 1}, {c.x + 1, c.y}, {c.x + 1, c.y + 1}};
    for (int n = 0; n < 4; ++n) {
      if (later[n] == c) continue;  // beyond 2^53 cells a step of one is no step
      seek(cursors[n], later[n]);
      // A cell's points are one set already: one pair within the rule joins the two cells.
      for (size_t j = cursors[n]; j < filed.size() && filed[j].cell == later[n]; ++j) {
        for (size_t i = start; i < end; ++i) {
          const TPoint p = filed[i].p, q = filed[j].p;
          if (SamePointInclusive(p.x, p.y, q.x, q.y)) {
            sets.Join(static_cast<int32_t>(i), static_cast<int32_t>(j));
            break;
          }
        }
      }
    }
    start = end;
  }
}

}  // namespace

TClusters Cluster(const std::vector<TPoint>& points) {
  std::vector<TFiled> filed(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    filed[i] = {CellOf(points[i]), points[i], static_cast<int32_t>(i)};
  SortOnTwoThreads(filed);
  // Equal points once: crowds of copies (a wall drawn ten times, lines through one point) cost no more.
  std::vector<int32_t> distinctOf(filed.size());
  std::vector<TFiled> distinct;
  for (size_t i = 0; i < filed.size(); ++i) {
    if (distinct.empty() || !(distinct.back().p == filed[i].p)) distinct.push_back(filed[i]);
    distinctOf[i] = static_cast<int32_t>(distinct.size() - 1);
  }
  TUnionFind sets(distinct.size());
  JoinNeighbours(distinct, sets);
  std::vector<TFiled>& f = distinct;
  // A cluster stands for its smallest point; the clusters are numbered in the order of those points.
  std::vector<int32_t> smallest(f.size(), -1);
  for (size_t i = 0; i < f.size(); ++i) {
    int32_t& s = smallest[sets.Find(static_cast<int32_t>(i))];
    if (s < 0 || f[i].p < f[s].p) s = static_cast<int32_t>(i);
  }
  std::vector<std::pair<TPoint, int32_t>> roots;
  for (size_t i = 0; i < f.size(); ++i)
    if (smallest[i] >= 0) roots.emplace_back(f[smallest[i]].p, static_cast<int32_t>(i));
  std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int32_t> number(f.size(), -1);
  TClusters clusters;
  clusters.representatives.reserve(roots.size());
  for (const auto& [p, root] : roots) {
    number[root] = static_cast<int32_t>(clusters.representatives.size());
    clusters.representatives.push_back(p);
  }
  clusters.ids.resize(points.size());
  for (size_t i = 0; i < filed.size(); ++i) clusters.ids[filed[i].index] = number[sets.Find(distinctOf[i])];
  return clusters;
}

}  // namespace areas
