// Places for the lines in the order of a space-filling curve, so that lines that lie near each other are kept
// near each other in memory.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fill/search/Cells.h"
#include "fill/search/Lines.h"

namespace search {

// Interleaves the bits of x and y (16 bits each): the cell's place along a Morton curve.
inline uint32_t Morton(uint32_t x, uint32_t y) {
  const auto spread = [](uint32_t v) {
    v = (v | (v << 8)) & 0x00FF00FFU;
    v = (v | (v << 4)) & 0x0F0F0F0FU;
    v = (v | (v << 2)) & 0x33333333U;
    return (v | (v << 1)) & 0x55555555U;
  };
  return spread(x) | (spread(y) << 1);
}

// The lines chosen by `placed` are given places 0 .. count - 1 by the cell of their start point (their end
// point when the start is not finite) in a grid of about one cell for every eight lines over the box of those
// points, the cells taken along a Morton curve; within a cell the lines keep their order. Where lines meet,
// their starts lie within a side's length of each other, so the lines the search reads for one point, and
// for the corners of one triangle, mostly share pages and cache lines. Only speed depends on the places: with
// the lines placed in their own order instead, the search of the 1,000,000-line grid on one thread took 1.09
// to 1.21 times the wall time (the doubled grid and the Delaunay surface: within the noise, 0.99 to 1.02).
class TSpatialOrder {
 public:
  template <class Placed>
  TSpatialOrder(const TLineView& lines, Placed&& placed) : place_(static_cast<size_t>(lines.Count())) {
    Box(lines, placed);
    const int bits = std::clamp(static_cast<int>(std::bit_width(count_ / 8)) / 2, 1, 16);
    const double cells = std::ldexp(1.0, bits);
    // No finer than the index's cells: the lines of a crowded cell keep their order, so that reading its
    // bucket, entry after entry, reads their sides one after the other. Finer, the search of 20,000 lines
    // whose end points all lie within the tolerance of one took 1.9 times as long as with a copy of the sides
    // in every entry; now 1.1 times.
    sx_ = width_ > 0 ? std::min(cells / width_, kCellsPerUnit) : 0;
    sy_ = height_ > 0 ? std::min(cells / height_, kCellsPerUnit) : 0;
    std::vector<uint32_t> first(size_t{1} << (2 * bits), 0);  // then the next place in each cell
    for (int32_t i = 0; i < lines.Count(); ++i) {
      if (placed(i)) ++first[place_[i] = Key(Anchor(lines.Side(i)), bits)];
    }
    uint32_t next = 0;
    for (uint32_t& f : first) next += std::exchange(f, next);
    for (int32_t i = 0; i < lines.Count(); ++i) {
      if (placed(i)) place_[i] = first[place_[i]]++;
    }
  }

  size_t Count() const { return count_; }
  // The place of a placed line.
  uint32_t Of(int32_t line) const { return place_[line]; }

 private:
  static T1pField Anchor(const TSide& s) { return IsFinite(s.Start()) ? s.Start() : s.End(); }

  template <class Placed>
  void Box(const TLineView& lines, Placed& placed) {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (int32_t i = 0; i < lines.Count(); ++i) {
      if (!placed(i)) continue;
      ++count_;
      const T1pField p = Anchor(lines.Side(i));
      if (!IsFinite(p)) continue;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    x0_ = x0, y0_ = y0;
    width_ = x1 - x0, height_ = y1 - y0;  // infinite when the box overflows; then one cell on that axis
    if (!std::isfinite(width_)) width_ = 0;
    if (!std::isfinite(height_)) height_ = 0;
  }

  // The cell of p, points outside the box (not finite) in a corner of it.
  uint32_t Key(const T1pField& p, int bits) const {
    const double last = std::ldexp(1.0, bits) - 1;
    const auto at = [last](double t) { return static_cast<uint32_t>(t >= 0 ? std::min(t, last) : 0.0); };
    return Morton(at((p.x - x0_) * sx_), at((p.y - y0_) * sy_));
  }

  std::vector<uint32_t> place_;  // the cell of each placed line, then its place
  size_t count_ = 0;
  double x0_ = 0, y0_ = 0, width_ = 0, height_ = 0, sx_ = 0, sy_ = 0;
};

}  // namespace search
