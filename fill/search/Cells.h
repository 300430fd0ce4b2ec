// The grid of cells the search files points by: a cell of every finite coordinate, keyed hashes of cells,
// the cells a point's matches can lie in, and buckets of hashes.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "fill/search/Lines.h"

namespace search {

// SamePointInclusive accepts a rounded difference of at most kPointTolerance, so the exact difference of two
// matching coordinates is below kReach: were it kReach or more, it would round to kReach or more.
inline constexpr double kReach = 2 * kPointTolerance;
inline constexpr double kCellsPerUnit = 0x1p24;
inline constexpr double kLinearLimit = 0x1p36;
inline constexpr int64_t kLinearCells = int64_t{1} << 60;

// Cell number of a finite coordinate. Near the origin cells are 2^-24 wide; from 2^36 on, where neighbouring
// doubles lie far more than kReach apart, every value is a cell of its own, numbered after the linear ones,
// so no number overflows. What makes the index exact is that the map never decreases: a coordinate between
// v - kReach and v + kReach has a cell between those of the rounded bounds. Those bounds are at most two
// cells apart: below 2^21 the reach is far narrower than a cell, above it v +- kReach rounds to v.
// The cells are shifted by half a cell, so that their edges fall between the values with few binary digits
// (integers, halves, eighths: common in drawings) rather than on them. A point on an edge would be filed in
// two cells on that axis, and a triangle of such points looked up under as many as 64 keys. Adding the half
// keeps the map non-decreasing, which is all the index relies on.
inline int64_t CellOf(double v) {
  if (v >= kLinearLimit) {
    const uint64_t beyond = std::bit_cast<uint64_t>(v) - std::bit_cast<uint64_t>(kLinearLimit);
    return kLinearCells + static_cast<int64_t>(beyond);
  }
  if (v <= -kLinearLimit) return -CellOf(-v);
  const double t = v * kCellsPerUnit + 0.5;  // floor(t), exactly, without a library call
  const int64_t c = static_cast<int64_t>(t);
  return static_cast<double>(c) > t ? c - 1 : c;
}

inline uint64_t Mix(uint64_t h) {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBULL;
  return h ^ (h >> 31);
}

// Hashes cells with a key drawn afresh for every search, so that no drawing can be made whose cells all
// fall into one bucket: without the key, or with the key added to a linear combination of cx and cy, the
// cells along a suitable straight line all hash alike.
class TCells {
 public:
  // A key of 0 is drawn from the clock.
  explicit TCells(uint64_t key)
      : key_(key != 0
                 ? key
                 : Mix(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                       reinterpret_cast<uintptr_t>(this))) {}

  uint64_t Hash(int64_t cx, int64_t cy) const {
    return Mix(Mix(static_cast<uint64_t>(cx) ^ key_) + static_cast<uint64_t>(cy));
  }

 private:
  uint64_t key_;
};

// A point with its cells: its own, where it is looked up, and every cell a match of it can lie in, where it
// is filed. Worked out once for each point the search looks at. The cells a match can lie in span at most
// three on each axis (CellOf), so their number is kept in a byte; that leaves a found triangle's corners 168
// bytes instead of 216, which the triangles waiting for their duplicate test are held and copied in.
struct TCorner {
  T1pField p;
  uint64_t home = 0;  // hash of its own cell
  int64_t x0 = 0, y0 = 0;
  uint8_t xs = 0, ys = 0;  // the cells a match can lie in: x0 .. x0 + xs by y0 .. y0 + ys
  bool finite = false;

  TCorner() = default;
  TCorner(const T1pField& point, const TCells& cells) : p(point), finite(IsFinite(point)) {
    if (!finite) return;
    x0 = CellOf(p.x - kReach);
    y0 = CellOf(p.y - kReach);
    xs = static_cast<uint8_t>(CellOf(p.x + kReach) - x0);
    ys = static_cast<uint8_t>(CellOf(p.y + kReach) - y0);
    home = cells.Hash(xs == 0 ? x0 : CellOf(p.x), ys == 0 ? y0 : CellOf(p.y));
  }

  // Whether matches can only lie in the point's own cell: the usual case.
  bool Single() const { return finite && xs == 0 && ys == 0; }

  // Calls f with the hash of every cell a match can lie in (none when not finite) until f returns true.
  template <class F>
  bool AnyReach(const TCells& cells, F&& f) const {
    if (Single()) return f(home);
    if (!finite) return false;
    for (int64_t cx = x0; cx <= x0 + xs; ++cx) {
      for (int64_t cy = y0; cy <= y0 + ys; ++cy) {
        if (f(cells.Hash(cx, cy))) return true;
      }
    }
    return false;
  }
};

// The corners of a triangle, in its order.
using TCornerRefs = std::array<const TCorner*, 3>;

// Cell hashes onto 2^bits buckets; cells that share a bucket only add candidates that the exact tests reject.
class TBuckets {
 public:
  explicit TBuckets(int32_t atLeast)
      : bits_(std::max(4, static_cast<int>(std::bit_width(static_cast<uint32_t>(std::max(atLeast, 0)))))) {}

  size_t Count() const { return size_t{1} << bits_; }
  size_t Of(uint64_t hash) const { return static_cast<size_t>(hash >> (64 - bits_)); }

 private:
  int bits_;
};

}  // namespace search
