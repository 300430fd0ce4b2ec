// The triangle search in its plain form: three nested loops over every line, the normalised coordinates
// worked out again at every visit, Esc asked at every visited line, and each candidate compared with every
// stored triangle. The fast search must give exactly this result; the tests compare against it and the
// benchmark measures against it.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "fill/TriangleSearch.h"
#include "util/MyFunc.h"

namespace literal {

inline bool Eligible(const TJGdata& jg, int32_t i) {
  const int32_t attr = jg.EntLine[i].att.Attr;
  return (attr & 1) == 0 && (attr & 4) == 0;
}

inline void Ends(const TJGdata& jg, int32_t i, T1pField& start, T1pField& end) {
  const TJwwEntLine& l = jg.EntLine[i];
  double f = 1.0;
  if (!jg.Zusun) f = 1.0 / jg.LGrpScale[l.att.LGrp];
  start.x = l.x1 * f;
  start.y = l.y1 * f;
  end.x = l.x2 * f;
  end.y = l.y2 * f;
}

inline bool Same(const T1pField& a, const T1pField& b) {
  return SamePointInclusive(a.x, a.y, b.x, b.y);
}

// Exactly the same corners, bit for bit and mode for mode: how a result is compared with this one.
inline bool SameBits(const T1pField& a, const T1pField& b) {
  return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
         std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y) && a.mode == b.mode;
}
inline bool SameBits(const TTriangleField& a, const TTriangleField& b) {
  return SameBits(a.p1, b.p1) && SameBits(a.p2, b.p2) && SameBits(a.p3, b.p3);
}

inline bool CounterClockwise(const TTriangleField& t) {
  const double cross = (t.p2.x - t.p1.x) * (t.p3.y - t.p1.y) - (t.p2.y - t.p1.y) * (t.p3.x - t.p1.x);
  return cross >= 0;
}

inline bool IsNew(const TTriangleField& u, int32_t pn, const std::vector<TTriangleField>& pz) {
  for (int32_t n = 0; n < pn; ++n) {
    const TTriangleField& t = pz[n];
    bool equal = false;
    if (Same(t.p1, u.p1)) {
      equal = Same(t.p2, u.p2) && Same(t.p3, u.p3);
    } else if (Same(t.p1, u.p2)) {
      equal = Same(t.p2, u.p3) && Same(t.p3, u.p1);
    } else if (Same(t.p1, u.p3)) {
      equal = Same(t.p2, u.p1) && Same(t.p3, u.p2);
    }
    if (equal) return false;
  }
  return true;
}

inline bool FindTriangles(const TJGdata& jg, int32_t& pn, std::vector<TTriangleField>& pz) {
  const int32_t n = jg.EntLineN;
  for (int32_t i = 0; i < n; ++i) {
    if (EscapePressed()) return false;
    if (!Eligible(jg, i)) continue;
    T1pField p1, p2, p3;
    Ends(jg, i, p1, p2);
    for (int32_t j = 0; j < n; ++j) {
      if (j == i) continue;
      if (EscapePressed()) return false;
      if (!Eligible(jg, j)) continue;
      T1pField b1, b2;
      Ends(jg, j, b1, b2);
      if (Same(b1, p2)) {
        if (Same(b2, p1)) continue;
        p3 = b2;
      } else if (Same(b2, p2)) {
        if (Same(b1, p1)) continue;
        p3 = b1;
      } else {
        continue;
      }
      for (int32_t k = 0; k < n; ++k) {
        if (k == i || k == j) continue;
        if (EscapePressed()) return false;
        if (!Eligible(jg, k)) continue;
        T1pField k1, k2;
        Ends(jg, k, k1, k2);
        const bool closes = Same(k1, p3) ? Same(k2, p1) : (Same(k2, p3) && Same(k1, p1));
        if (!closes) continue;
        TTriangleField t{p1, p2, p3};
        const bool swapped = !CounterClockwise(t);
        if (swapped) {
          SwapValues(p2.x, p3.x);
          SwapValues(p2.y, p3.y);
          t = {p1, p2, p3};
        }
        if (IsNew(t, pn, pz)) {
          ++pn;
          if (pn % 100 == 1) pz.resize(pn + 100);
          pz[pn - 1] = t;
        }
        if (swapped) {
          SwapValues(p2.x, p3.x);
          SwapValues(p2.y, p3.y);
        }
      }
    }
  }
  return true;
}

}  // namespace literal
