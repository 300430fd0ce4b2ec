// The index of the lines by the cells of their end points.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fill/AtOnce.h"
#include "fill/search/Cells.h"
#include "fill/search/EscWatch.h"
#include "fill/search/LineRoles.h"
#include "fill/search/Lines.h"
#include "fill/search/ReadAhead.h"
#include "fill/search/SpatialOrder.h"

namespace search {

// The bucket bounds: bucket b holds the entries At(b) .. At(b + 1) - 1. They are kept in 32 bits, which
// halves their table, unless there can be more entries than that counts (wideFrom is 2^32 but in the
// tests), which takes over 200 million lines.
class TBounds {
 public:
  void Reset(size_t buckets, size_t entries, uint64_t wideFrom) {
    wide_ = entries >= wideFrom;
    narrow_.assign(wide_ ? 0 : buckets + 1, 0);
    broad_.assign(wide_ ? buckets + 1 : 0, 0);
  }
  size_t At(size_t b) const { return wide_ ? broad_[b] : narrow_[b]; }
  // Calls f with the table in use.
  template <class F>
  decltype(auto) Visit(F&& f) {
    return wide_ ? f(broad_) : f(narrow_);
  }
  template <class F>
  decltype(auto) Visit(F&& f) const {
    return wide_ ? f(broad_) : f(narrow_);
  }

 private:
  bool wide_ = false;
  std::vector<uint32_t> narrow_;
  std::vector<uint64_t> broad_;
};

// The lines tried as second or third sides, each filed once in every bucket of a cell that a match of one of
// its end points can lie in. Within a bucket the entries run in ascending line order. An entry keeps its
// line's number and the place of a copy of its normalised side: one copy per line, not per entry, the copies
// in spatial order (TSpatialOrder), so that the sides read for one first side lie near each other. Every
// filed line is a third side; one that is not a second side is filed as the complement of its number.
class TLineIndex {
 public:
  struct TRange {
    size_t begin = 0;
    size_t end = 0;
    size_t Size() const { return end - begin; }
  };

  TLineIndex(int32_t lines, const TCells& cells, uint64_t wideBoundsFrom)
      : cells_(cells), roles_(cells), buckets_(lines), wideBoundsFrom_(wideBoundsFrom) {}

  // False when Esc was held. On a large model (`together`) the entries are written on two threads, each
  // filling half of the buckets: on one thread, the search of the 1,000,000-line grid took 1.17 times the
  // wall time, the doubled grid 1.08, the Delaunay surface 1.10. The roles and the buckets are worked out one
  // after the other: side by side, on two threads, each of them took up to twice as long, and together longer
  // than in turn.
  bool Build(const TLineView& lines, bool together, std::atomic<bool>& escHeld, TEscWatch& esc) {
    if (!roles_.Assign(lines, esc)) return false;
    // Two per line, and a few more for the points near a cell's edge, filed twice. Kept only while the
    // entries are written, so the search that follows runs with its memory given back.
    std::vector<TFiling> filing;
    filing.reserve(2 * static_cast<size_t>(lines.Count()) + static_cast<size_t>(lines.Count()) / 16);
    if (!Collect(lines, esc, filing)) return false;
    // Every filing becomes an entry.
    start_.Reset(buckets_.Count(), filing.size(), wideBoundsFrom_);
    // Buckets from .. to - 1 by job(from, to, watch): all at once, or each half on a thread of its own.
    const auto byHalves = [&](auto&& job) {
      const size_t all = buckets_.Count();
      if (!together) return job(0, all, esc);
      return AtOnce(
          true,
          [&] {
            TEscWatch aside(escHeld);
            return job(all / 2, all, aside);
          },
          [&] { return job(0, all / 2, esc); });
    };
    return start_.Visit([&](auto& start) { return Fill(start, filing, lines, byHalves); });
  }

  // The entries among which every line with an end point matching c is found; none when c is not finite.
  TRange Near(const TCorner& c) const {
    if (!c.finite) return {};
    const size_t b = buckets_.Of(c.home);
    return {start_.At(b), start_.At(b + 1)};
  }

  bool FirstSide(int32_t i) const { return (roles_.Of(i) & kFirstSide) != 0; }
  size_t DistinctLines() const { return roles_.Distinct(); }

  size_t BucketOf(uint64_t hash) const { return buckets_.Of(hash); }

  // Reads the bounds of the bucket where c is looked up, then (once they are at hand) its first entries, and
  // then (once those are) their sides, ahead of Near.
  void WarmBounds(const TCorner& c) const {
    if (!c.finite) return;
    start_.Visit([b = buckets_.Of(c.home)](const auto& start) { Touch(start[b]); });
  }
  void WarmEntries(const TCorner& c) const {
    const TRange r = Warmed(c);
    if (r.begin < r.end) Touch(entry_[r.begin]);
  }
  void WarmSides(const TCorner& c) const {
    const TRange r = Warmed(c);
    for (size_t at = r.begin; at < r.end; ++at) Touch(side_[entry_[at].side]);
  }

  // Calls f(line, side) for each second side of the range, in ascending order, while f returns true; false
  // when f gave false or Esc was held. f is kept small: where every line of a crowded point meets the first
  // side and few of them pass, the loop costs no more per line than the plain loop's.
  template <class F>
  bool ForEachSecond(TRange r, TEscWatch& esc, F&& f) const {
    for (size_t at = r.begin; at < r.end;) {
      const size_t end = std::min(r.end, at + kPollEvery);
      if (esc.Pressed(static_cast<int64_t>(end - at))) return false;
      for (; at < end; ++at) {
        const TEntry e = entry_[at];
        if (e.line >= 0 && !f(e.line, side_[e.side])) return false;
      }
    }
    return true;
  }

  // Appends each second side of the range to `seconds`, in ascending order.
  void AppendSeconds(TRange r, std::vector<std::pair<int32_t, const TSide*>>& seconds) const {
    for (size_t at = r.begin; at < r.end; ++at) {
      const TEntry e = entry_[at];
      if (e.line >= 0) seconds.emplace_back(e.line, &side_[e.side]);
    }
  }

  // Calls f(line, side) for each line of the range (all are third sides), in ascending order.
  template <class F>
  void ForEachThird(TRange r, F&& f) const {
    for (size_t at = r.begin; at < r.end; ++at) {
      const TEntry e = entry_[at];
      f(e.line >= 0 ? e.line : ~e.line, side_[e.side]);
    }
  }

 private:
  // The entries of a bucket whose sides are read ahead.
  static constexpr size_t kWarmSides = 8;

  TRange Warmed(const TCorner& c) const {
    const TRange r = Near(c);
    return {r.begin, std::min(r.end, r.begin + kWarmSides)};
  }
  // Entries read between two questions for Esc.
  static constexpr size_t kPollEvery = 1024;

  struct TFiling {
    uint32_t bucket;
    int32_t line;
  };
  struct TEntry {
    int32_t line;   // the complement when not a second side
    uint32_t side;  // its place in side_
  };

  // Every third side is filed; one that is not a second side is filed as the complement of its number.
  bool Filed(int32_t line) const { return (roles_.Of(line) & kThirdSide) != 0; }
  int32_t EntryOf(int32_t line) const { return (roles_.Of(line) & kSecondSide) != 0 ? line : ~line; }

  // Sets the bounds and writes every entry, the buckets split among threads by byHalves; false when Esc was
  // held. A range of buckets has a range of entries of its own, so the threads never write the same place.
  template <class Bound, class ByHalves>
  bool Fill(std::vector<Bound>& start, const std::vector<TFiling>& filing, const TLineView& lines,
            ByHalves& byHalves) {
    byHalves([&](size_t from, size_t to, TEscWatch&) {
      for (const TFiling& f : filing) {
        if (f.bucket >= from && f.bucket < to) ++start[f.bucket];
      }
      return true;
    });
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    // Left unset: every entry and side is written below.
    entry_.reset(new TEntry[start.back()]);
    const auto filed = [&](int32_t i) { return lines.Eligible(i) && Filed(i); };
    const TSpatialOrder place(lines, filed);
    side_.reset(new TSide[place.Count()]);
    for (int32_t i = 0; i < lines.Count(); ++i) {
      if (filed(i)) side_[place.Of(i)] = lines.Side(i);
    }
    // Filing from the last line backwards leaves every bucket ascending and the bounds at the buckets'
    // starts.
    return byHalves([&](size_t from, size_t to, TEscWatch& esc) {
      for (size_t f = filing.size(); f-- > 0;) {
        if (esc.Pressed()) return false;
        const int32_t line = filing[f].line;
        if (filing[f].bucket < from || filing[f].bucket >= to) continue;
        entry_[--start[filing[f].bucket]] = {EntryOf(line), place.Of(line)};
      }
      return true;
    });
  }

  // The buckets of every line that is filed, in line order, each bucket once per line.
  bool Collect(const TLineView& lines, TEscWatch& esc, std::vector<TFiling>& filing) const {
    for (int32_t i = 0; i < lines.Count(); ++i) {
      if (esc.Pressed()) return false;
      if (!lines.Eligible(i) || !Filed(i)) continue;
      const TSide side = lines.Side(i);
      const size_t first = filing.size();
      for (int end = 0; end < 2; ++end) {
        const TCorner c(end == 0 ? side.Start() : side.End(), cells_);
        c.AnyReach(cells_, [&](uint64_t h) {
          const auto b = static_cast<uint32_t>(buckets_.Of(h));
          auto same = [b](const TFiling& f) { return f.bucket == b; };
          if (std::none_of(filing.begin() + static_cast<ptrdiff_t>(first), filing.end(), same)) {
            filing.push_back({b, i});
          }
          return false;
        });
      }
    }
    return true;
  }

  const TCells& cells_;
  TLineRoles roles_;
  TBuckets buckets_;
  uint64_t wideBoundsFrom_;
  TBounds start_;
  std::unique_ptr<TEntry[]> entry_;
  std::unique_ptr<TSide[]> side_;
};

}  // namespace search
