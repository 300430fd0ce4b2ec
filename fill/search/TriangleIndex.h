// The stored triangles by the cells of their corners, for the duplicate test.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fill/TriangleSearch.h"
#include "fill/search/Cells.h"
#include "fill/search/EscWatch.h"
#include "fill/search/Lines.h"
#include "fill/search/ReadAhead.h"

namespace search {

// The literal equality of the duplicate test: only the first rotation whose first corner matches is tried.
inline bool SameTriangle(const TTriangleField& t, const TTriangleField& u) {
  if (Same(t.p1, u.p1)) return Same(t.p2, u.p2) && Same(t.p3, u.p3);
  if (Same(t.p1, u.p2)) return Same(t.p2, u.p3) && Same(t.p3, u.p1);
  if (Same(t.p1, u.p3)) return Same(t.p2, u.p1) && Same(t.p3, u.p2);
  return false;
}

// The stored triangles with finite corners (no other equals anything) in an open-addressed table, keyed by
// the own cells of their three corners, in a way that does not depend on the corners' order. A triangle t
// that equals u does so in one rotation of u, each corner of t matching one of u, so each own cell of t is
// among the cells that a match of the corresponding corner of u can lie in. u is therefore looked up once
// for every choice of one such cell per corner: usually a single choice, as no corner lies near a cell's
// edge. Keys that happen to be equal only add triangles that the exact comparison rejects.
class TTriangleIndex {
 public:
  TTriangleIndex(const std::vector<TTriangleField>& pz, const TCells& cells) : pz_(pz), cells_(cells) {}

  // Sizes the table at once for about `expected` triangles, so that it seldom grows.
  void Reserve(size_t expected) {
    slot_.assign(std::bit_ceil(std::max<size_t>(64, expected + expected / 2)), TSlot{0, 0});
    mask_ = slot_.size() - 1;
  }

  // Files triangle t, whose corners are given; false when Esc was held while the table grew (the table is
  // then incomplete, and the search ends).
  bool Add(int32_t t, const TCornerRefs& c, TEscWatch& esc) {
    if (!c[0]->finite || !c[1]->finite || !c[2]->finite) return true;
    if (4 * (used_ + 1) > 3 * slot_.size() && !Grow(esc)) return false;
    Put({Key(c[0]->home, c[1]->home, c[2]->home), t});
    ++used_;
    return true;
  }

  // Reads the slots where HasEqual will start looking for u, ahead of it.
  void Warm(const TCornerRefs& c) const {
    AnyKey(c, [&](uint32_t key) {
      Touch(slot_[First(key)]);
      return false;
    });
  }

  // True when a stored triangle equals u, whose corners are c[0] to c[2], or when Esc was held meanwhile.
  bool HasEqual(const TTriangleField& u, const TCornerRefs& c, TEscWatch& esc) const {
    return AnyKey(c, [&](uint32_t key) {
      for (size_t s = First(key); slot_[s].key != 0; s = Next(s)) {
        if (slot_[s].key == key && (esc.Pressed() || SameTriangle(pz_[slot_[s].triangle], u))) return true;
      }
      return false;
    });
  }

 private:
  struct TSlot {
    uint32_t key;  // 0 for an empty slot
    int32_t triangle;
  };

  // Calls f with each key under which a triangle equal to u can be filed, until f returns true. None when a
  // corner is not finite (AnyReach then gives no cell).
  template <class F>
  bool AnyKey(const TCornerRefs& c, F&& f) const {
    return c[0]->AnyReach(cells_, [&](uint64_t h0) {
      return c[1]->AnyReach(cells_, [&](uint64_t h1) {
        return c[2]->AnyReach(cells_, [&](uint64_t h2) { return f(Key(h0, h1, h2)); });
      });
    });
  }

  // Half of a hash of three cells that is the same in any order, its top bit set so that no key is 0.
  static uint32_t Key(uint64_t a, uint64_t b, uint64_t c) {
    return static_cast<uint32_t>(Mix(a + b + c) >> 32) | 0x80000000U;
  }
  size_t First(uint32_t key) const { return static_cast<size_t>(key) & mask_; }
  size_t Next(size_t s) const { return (s + 1) & mask_; }

  void Put(const TSlot& slot) {
    size_t s = First(slot.key);
    while (slot_[s].key != 0) s = Next(s);
    slot_[s] = slot;
  }

  bool Grow(TEscWatch& esc) {
    std::vector<TSlot> old(2 * slot_.size(), TSlot{0, 0});
    old.swap(slot_);
    mask_ = slot_.size() - 1;
    for (const TSlot& slot : old) {
      if (esc.Pressed()) return false;
      if (slot.key != 0) Put(slot);
    }
    return true;
  }

  const std::vector<TTriangleField>& pz_;
  const TCells& cells_;
  // A power of two long, at most three quarters in use: the few extra probes mostly stay in one cache line,
  // and the smaller table leaves more of itself in the cache than a half-empty one.
  std::vector<TSlot> slot_;
  size_t mask_ = 0;
  size_t used_ = 0;
};

}  // namespace search
