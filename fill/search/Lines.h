// The model's lines as the search sees them: their end points normalised, compared by the tolerance or by
// their bits.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

namespace search {

// A line's end points in normalised coordinates. Aligned to its size, so that no side in an array of them
// spans two cache lines.
struct alignas(32) TSide {
  double x1, y1, x2, y2;
  T1pField Start() const { return {x1, y1, 0}; }
  T1pField End() const { return {x2, y2, 0}; }
};

// A side's end points by their bits, start first; compared whole, they tell copies of a line apart exactly.
using TSideBits = std::array<uint64_t, 4>;
inline TSideBits BitsOf(const TSide& s) {
  return {std::bit_cast<uint64_t>(s.x1), std::bit_cast<uint64_t>(s.y1), std::bit_cast<uint64_t>(s.x2),
          std::bit_cast<uint64_t>(s.y2)};
}
// The same end points the other way round.
inline TSideBits Reversed(const TSideBits& b) {
  return {b[2], b[3], b[0], b[1]};
}

inline bool Same(const T1pField& a, const T1pField& b) {
  return SamePointInclusive(a.x, a.y, b.x, b.y);
}
inline bool IsFinite(const T1pField& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

inline bool SameBits(const T1pField& a, const T1pField& b) {
  return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
         std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
}

// Whether side s runs between p and q, in either direction, with exactly their bits.
inline bool RunsBetween(const TSide& s, const T1pField& p, const T1pField& q) {
  const TSideBits bits = BitsOf(s);
  const TSideBits between = BitsOf({p.x, p.y, q.x, q.y});
  return bits == between || bits == Reversed(between);
}

class TLineView {
 public:
  explicit TLineView(const TJGdata& jg)
      : lines_(jg.EntLine.data()),
        n_(std::clamp<int64_t>(jg.EntLineN, 0, static_cast<int64_t>(jg.EntLine.size()))) {
    // The factor is the same for every line of a layer group; working it out once gives the same bits.
    for (int g = 0; g < 16; ++g) factor_[g] = jg.Zusun ? 1.0 : 1.0 / jg.LGrpScale[g];
  }

  int32_t Count() const { return static_cast<int32_t>(n_); }

  // Lines marked "z1" or "z3" are never a side; nor is one whose layer group has no scale.
  bool Eligible(int32_t i) const {
    const TJwwEntAttr& a = lines_[i].att;
    return (a.Attr & 5) == 0 && a.LGrp >= 0 && a.LGrp < 16;
  }

  // Multiplied by the reciprocal of the scale, not divided by the scale: the stored corners keep these bits.
  TSide Side(int32_t i) const {
    const TJwwEntLine& l = lines_[i];
    const double f = factor_[l.att.LGrp];
    return {l.x1 * f, l.y1 * f, l.x2 * f, l.y2 * f};
  }

 private:
  const TJwwEntLine* lines_;
  int64_t n_;
  double factor_[16];
};

}  // namespace search
