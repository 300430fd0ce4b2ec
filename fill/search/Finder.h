// Steps one to four of the loop for a run of first sides: the triangles their lines close.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "fill/TriangleSearch.h"
#include "fill/search/Cells.h"
#include "fill/search/Closers.h"
#include "fill/search/EscWatch.h"
#include "fill/search/LineIndex.h"
#include "fill/search/Lines.h"
#include "fill/search/ReadAhead.h"

namespace search {

// A triangle whose comparisons cannot go two ways: finite corners, each pair more than 2 kReach apart on
// some axis (so that no point is the same point as two of them), and a turn that every order of the corners
// computes alike. The cross product of IsCounterClockwise, computed from any corner, differs from the exact
// one by less than 2^-50 W H, W and H being the spans of the corners on the two axes (three roundings of
// terms no larger than W H each, when nothing overflows or falls below the normal range); so a cross
// product beyond 2^-30 W H has the exact sign whichever corner it is computed from.
inline bool Clear(const T1pField& p1, const T1pField& p2, const T1pField& p3) {
  if (!IsFinite(p1) || !IsFinite(p2) || !IsFinite(p3)) return false;
  auto apart = [](const T1pField& a, const T1pField& b) {
    return std::fabs(a.x - b.x) > 2 * kReach || std::fabs(a.y - b.y) > 2 * kReach;
  };
  if (!apart(p1, p2) || !apart(p2, p3) || !apart(p3, p1)) return false;
  const double w = std::max({p1.x, p2.x, p3.x}) - std::min({p1.x, p2.x, p3.x});
  const double h = std::max({p1.y, p2.y, p3.y}) - std::min({p1.y, p2.y, p3.y});
  const double area = w * h;
  if (!(area >= 0x1p-900 && area <= 0x1p1000)) return false;
  const double cross = (p2.x - p1.x) * (p3.y - p1.y) - (p2.y - p1.y) * (p3.x - p1.x);
  return std::fabs(cross) > 0x1p-30 * area;
}

// Step two: B must touch A's end. Gives which end of B is the third corner (0 its start, 1 its end), or -1
// when B misses A's end, runs back along A or lies on it.
inline int TouchesEnd(const TSide& a, const TSide& b) {
  const T1pField p1 = a.Start(), p2 = a.End();
  if (Same(b.Start(), p2)) return Same(b.End(), p1) ? -1 : 1;
  if (Same(b.End(), p2)) return Same(b.Start(), p1) ? -1 : 0;
  return -1;
}

// A triangle closed by the lines of one first side, turned counter-clockwise, waiting for its duplicate test.
struct TClosure {
  TCorner corner[3];  // in the triangle's order; the triangle itself is their points, kept once

  TTriangleField Triangle() const { return {corner[0].p, corner[1].p, corner[2].p}; }
  TCornerRefs Refs() const { return {&corner[0], &corner[1], &corner[2]}; }
};

// Hands on the triangles found so far, once they are as many as a finder holds, and empties their array;
// false when the search is to stop.
using TDrain = std::function<bool(std::vector<TClosure>&)>;

// Steps one to four for a run of first sides: the triangles their lines close, in the loop's order. What it
// finds does not depend on the triangles stored so far, which only the duplicate test reads, so runs of first
// sides can be searched by several threads at once, each with a finder of its own, and settled in order.
// Once a finder holds `full` triangles it drains them before it goes on, so that near-copies of lines, whose
// every pair closes a duplicate, never have more than that many waiting.
class TFinder {
 public:
  TFinder(const TLineView& lines, const TCells& cells, const TLineIndex& index, bool warm, size_t full)
      : lines_(lines), cells_(cells), index_(index), warm_(warm), full_(full) {}

  // Appends the triangles that first sides from .. to - 1 close to out, drained by `drain` whenever full;
  // false when Esc was held or the drain said stop.
  bool Find(int32_t from, int32_t to, std::vector<TClosure>& out, TEscWatch& esc, const TDrain& drain) {
    out_ = &out;
    esc_ = &esc;
    drain_ = &drain;
    // With an index far larger than the caches, first sides are taken in batches of kLag lines, and the
    // bucket bounds of a batch are read three batches ahead, its first entries (which the bounds locate) two
    // and their sides (which the entries locate) one.
    const auto warm = [&](int32_t first, int32_t end) {
      if (!warm_) return;
      WarmCorners(first, end, &TLineIndex::WarmSides);
      const int32_t next = BatchEnd(end, to, kLag);
      WarmCorners(end, next, &TLineIndex::WarmEntries);
      WarmBounds(next, BatchEnd(next, to, kLag));
    };
    if (warm_) {
      const int32_t next = BatchEnd(from, to, kLag);
      WarmBounds(from, next);
      WarmCorners(from, next, &TLineIndex::WarmEntries);
      WarmBounds(next, BatchEnd(next, to, kLag));
    }
    return InBatches(from, to, kLag, warm, [&](int32_t first, int32_t end) {
      for (int32_t d = first; d < end; ++d) {
        if (esc.Pressed()) return false;
        if (index_.FirstSide(d) && !FindClosures(d)) return false;
      }
      return true;
    });
  }

  static constexpr int32_t kLag = 8;

 private:
  // A bucket this small is read at once; a larger one only when the other end's bucket is larger still.
  static constexpr size_t kSmallBucket = 32;

  // Steps one to three for first side i: queues every triangle it closes, in the loop's order.
  bool FindClosures(int32_t i) {
    TEscWatch& esc = *esc_;
    const TSide a = lines_.Side(i);
    const TAhead* ahead = warm_ && ahead_[i % kAheadRing].line == i ? &ahead_[i % kAheadRing] : nullptr;
    const TCorner c1 = ahead ? ahead->corner[0] : TCorner(a.Start(), cells_);
    const TCorner c2 = ahead ? ahead->corner[1] : TCorner(a.End(), cells_);
    // A closing line has end points at p3 and at p1, so the lines near p1 hold all of them, and so do the
    // lines near p3. The ones near p1 serve every j, and are taken at once when that bucket is small. When
    // it is large, those near each p3 are taken instead, until they add up to as many lines.
    const TLineIndex::TRange near1 = index_.Near(c1);
    bool shared = near1.Size() <= kSmallBucket;
    if (shared) {
      if (!closers_.Collect(near1, i, c1.p, esc)) return false;
      if (closers_.Empty()) return true;  // no pair of this first side closes
    }
    size_t taken = 0;  // lines read near the third corners
    // Steps three and four for second side j (b), which touches A's end with its end3 at p3.
    auto pair = [&](int32_t j, const TSide& b, int end3) {
      if (j == i) return true;
      const T1pField p3 = end3 == 0 ? b.Start() : b.End();
      std::optional<TCorner> c3;  // worked out when needed
      // Worked out afresh: reading the cached cell of line j's end would be a cache miss, which costs more.
      auto corner3 = [&]() -> const TCorner& { return c3 ? *c3 : c3.emplace(p3, cells_); };
      if (!shared) {
        const TLineIndex::TRange near3 = index_.Near(corner3());
        taken += near3.Size();
        shared = taken >= near1.Size();
        if (!closers_.Collect(shared ? near1 : near3, i, c1.p, esc)) return false;
      }
      if (closers_.AnyCloses(j, p3, corner3, esc) && !MetBefore(i, j, a, b, end3)) {
        Close(c1, c2, corner3());
        if (out_->size() >= full_ && !(*drain_)(*out_)) return false;
      }
      return true;
    };
    auto second = [&](int32_t j, const TSide& b) {
      const int end3 = TouchesEnd(a, b);
      return end3 < 0 || pair(j, b, end3);
    };
    // At a point where many lines meet, the second sides that the closers can close are read instead, when
    // they are fewer by half: spokes to one hub take far less than the plain loop this way. Taking them
    // whenever they were not more, and sorting each bucket of them, spokes whose rims led into one cell took
    // 4 times the plain loop's processor time.
    const TLineIndex::TRange near2 = index_.Near(c2);
    if (shared && near2.Size() > kSmallBucket &&
        closers_.SecondSidesNearFarEnds(near2.Size() / 2, seconds_)) {
      if (esc.Pressed(static_cast<int64_t>(seconds_.size()))) return false;
      return std::all_of(seconds_.begin(), seconds_.end(),
                         [&](const auto& j) { return second(j.first, *j.second); });
    }
    return index_.ForEachSecond(near2, esc, second);
  }

  // Whether the plain loop has met the candidate of first side i (a) and second side j (b, its end3 at p3)
  // already, with the same bits, at an earlier first side; its duplicate test then rejects it for sure, and
  // it is not queued for that test. That holds when the three corners are clear, and i, j and a closing line
  // k run between them with exactly their bits, j or k coming before i. Take e the earlier of j and k:
  // as a first side it meets the one of the other two that has an end at e's end as its second side (their
  // far ends lie apart), and the third closes that pair, so the loop yields, at e, a candidate of the same
  // three corners, turned to the same order since the turn is computed alike from any corner. Once it was
  // tested, a stored triangle equals it: the one stored then, or the one the test found. That triangle's
  // first corner is the same point as one corner only, and the comparison goes on from there in the same
  // order, so it equals this rotation of the candidate as well. Without this test the search of the
  // 1,000,000-line grid took 1.78 times the wall time, the doubled grid 2.10, the Delaunay surface 1.56.
  bool MetBefore(int32_t i, int32_t j, const TSide& a, const TSide& b, int end3) const {
    const T1pField p1 = a.Start(), p2 = a.End(), p3 = end3 == 0 ? b.Start() : b.End();
    return SameBits(end3 == 0 ? b.End() : b.Start(), p2) && Clear(p1, p2, p3) &&
           closers_.ExactCloserBefore(i, j, p1, p3);
  }

  // Step four for the candidate (p1, p2, p3).
  void Close(const TCorner& c1, const TCorner& c2, const TCorner& c3) {
    TCornerRefs c{&c1, &c2, &c3};
    // Both modes are 0: turning the triangle only changes the places of the coordinates.
    if (!IsCounterClockwise({c1.p, c2.p, c3.p})) std::swap(c[1], c[2]);
    // The array never grows past `full`, where it is drained.
    if (out_->size() == out_->capacity())
      out_->reserve(std::min(full_, std::max<size_t>(64, 2 * out_->size())));
    out_->push_back(TClosure{{*c[0], *c[1], *c[2]}});
  }

  // Reading ahead: first the bucket bounds of the end points of first side i, later their first entries and
  // their sides.
  // The corners are kept for FindClosures.
  void WarmBounds(int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
      TAhead& ahead = ahead_[i % kAheadRing];
      ahead.line = -1;
      if (!index_.FirstSide(i)) continue;
      const TSide a = lines_.Side(i);
      ahead.corner[0] = TCorner(a.Start(), cells_);
      ahead.corner[1] = TCorner(a.End(), cells_);
      ahead.line = i;
    }
    for (int32_t i = first; i < end; ++i) {
      const TAhead& ahead = ahead_[i % kAheadRing];
      if (ahead.line == i) {
        for (const TCorner& c : ahead.corner) index_.WarmBounds(c);
      }
    }
  }

  void WarmCorners(int32_t first, int32_t end, void (TLineIndex::*warm)(const TCorner&) const) const {
    for (int32_t i = first; i < end; ++i) {
      const TAhead& ahead = ahead_[i % kAheadRing];
      if (ahead.line != i) continue;
      for (const TCorner& c : ahead.corner) (index_.*warm)(c);
    }
  }

  struct TAhead {
    int32_t line = -1;
    TCorner corner[2];
  };
  static constexpr int32_t kAheadRing = 4 * kLag;

  const TLineView& lines_;
  const TCells& cells_;
  const TLineIndex& index_;
  bool warm_;  // reading ahead
  size_t full_;
  TClosers closers_{index_, cells_};
  std::vector<std::pair<int32_t, const TSide*>> seconds_;
  TAhead ahead_[kAheadRing];
  std::vector<TClosure>* out_ = nullptr;
  TEscWatch* esc_ = nullptr;
  const TDrain* drain_ = nullptr;
};

}  // namespace search
