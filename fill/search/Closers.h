// The third sides that can close the pairs of one first side.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fill/search/Cells.h"
#include "fill/search/EscWatch.h"
#include "fill/search/LineIndex.h"
#include "fill/search/Lines.h"

namespace search {

// Step three, with what depends on p1 alone worked out once: the line closes the triangle when it runs from
// p3 to p1, or (not starting at p3) from p1 to p3. A line without an end at p1 never closes; for one with a
// single end at p1 the test comes down to its other end, which is kept at hand: comparing it first rejects
// nearly every line without a branch on which of its ends lie at p1, which goes either way.
struct TCloser {
  T1pField far;       // the end that must lie at p3 when only the other one is at p1
  const TSide* side;  // in the line index
  int32_t line;
  bool startAtP1;
  bool endAtP1;
  bool bothAtP1;

  // False only when the line cannot close.
  bool MayClose(const T1pField& p3) const { return bothAtP1 || Same(far, p3); }

  bool Closes(const T1pField& p3) const {
    if (!startAtP1) return Same(side->Start(), p3);
    if (!endAtP1) return Same(side->End(), p3) && !Same(side->Start(), p3);
    return Same(side->Start(), p3) || Same(side->End(), p3);
  }
};

// The third sides for first side i: the lines other than i with an end at p1, taken from a range of the index
// that holds every line with an end at p1. A few are tried one by one; many (as at a point where many lines
// meet) are filed by the cells their far end can match, so that a pair reads only those that can close it.
// Which line closes a pair does not matter, only whether one does.
class TClosers {
 public:
  TClosers(const TLineIndex& index, const TCells& cells) : index_(index), cells_(cells) {}

  // False when Esc was held.
  bool Collect(TLineIndex::TRange near, int32_t i, const T1pField& p1, TEscWatch& esc) {
    if (esc.Pressed(static_cast<int64_t>(near.Size()))) return false;
    list_.clear();
    scans_ = 0;
    filed_ = false;
    index_.ForEachThird(near, [&](int32_t k, const TSide& side) {
      const bool start = Same(side.Start(), p1), end = Same(side.End(), p1);
      if (k != i && (start || end)) {
        list_.push_back({start ? side.End() : side.Start(), &side, k, start, end, start && end});
      }
    });
    return true;
  }

  bool Empty() const { return list_.empty(); }

  // A pair closes only when p3 is the same point as the far end of a closer (or as either end of one with
  // both ends at p1), so the second sides near those ends hold every one that can be closed. Gives them in
  // ascending order, each once, unless there are more than `limit` lines near those ends.
  bool SecondSidesNearFarEnds(size_t limit, std::vector<std::pair<int32_t, const TSide*>>& seconds) const {
    std::vector<TLineIndex::TRange> ranges;
    size_t total = 0;
    // An empty range (a far end that is not finite, or an empty bucket) adds nothing; a range that is not
    // empty is its bucket's, known by where it begins.
    auto add = [&](const T1pField& end) {
      const TLineIndex::TRange r = index_.Near(TCorner(end, cells_));
      if (r.Size() > 0 &&
          std::none_of(ranges.begin(), ranges.end(), [&](const auto& o) { return o.begin == r.begin; })) {
        ranges.push_back(r);
        total += r.Size();
      }
    };
    for (const TCloser& k : list_) {
      if (!k.bothAtP1) {
        add(k.far);
      } else {
        add(k.side->Start());
        add(k.side->End());
      }
      if (total > limit) return false;
    }
    seconds.clear();
    for (const TLineIndex::TRange& r : ranges) index_.AppendSeconds(r, seconds);
    if (ranges.size() > 1) {  // one range is in order already
      std::sort(seconds.begin(), seconds.end());
      seconds.erase(std::unique(seconds.begin(), seconds.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    seconds.end());
    }
    return true;
  }

  // Whether a line other than j runs between p1 and p3 with exactly their bits, and it or j comes before
  // line i. Only asked of a few closers: otherwise the answer is no, and the duplicate test decides.
  bool ExactCloserBefore(int32_t i, int32_t j, const T1pField& p1, const T1pField& p3) const {
    if (list_.size() > kFew) return false;
    return std::any_of(list_.begin(), list_.end(), [&](const TCloser& k) {
      return k.line != j && (j < i || k.line < i) && RunsBetween(*k.side, p1, p3);
    });
  }

  // Whether a line other than j closes the pair whose third corner is p3; corner3() gives p3 with its cells.
  // Many closers are filed by their far ends once they have been read one by one kScansBeforeFiling times:
  // filing costs a few dozen such reads, and a first side often has a single pair that reaches this test
  // (filed at once, 20,000 spokes whose rims led into one cell took 17 times the processor time). False as
  // well when Esc was held.
  template <class Corner>
  bool AnyCloses(int32_t j, const T1pField& p3, Corner&& corner3, TEscWatch& esc) {
    if (list_.size() > kFew && !filed_ && ++scans_ > kScansBeforeFiling && !FileByFarEnd(esc)) return false;
    if (filed_) return AnyClosesByFarEnd(j, p3, corner3());
    if (list_.size() > kFew && esc.Pressed(static_cast<int64_t>(list_.size()))) return false;
    return std::any_of(list_.begin(), list_.end(), [&](const TCloser& k) { return Closes(k, j, p3); });
  }

 private:
  static bool Closes(const TCloser& k, int32_t j, const T1pField& p3) {
    return k.line != j && k.MayClose(p3) && k.Closes(p3);
  }

  bool AnyClosesByFarEnd(int32_t j, const T1pField& p3, const TCorner& c3) const {
    if (!c3.finite) return false;  // nothing is the same point as p3
    const size_t bucket = index_.BucketOf(c3.home);
    auto [from, to] = std::equal_range(byFar_.begin(), byFar_.end(), TFar{bucket, 0, 0}, ByBucket);
    // Within a bucket, the far ends whose x is within the tolerance of p3's are a run: the rounded
    // difference never decreases as the far end's x grows.
    from = std::partition_point(from, to, [&](const TFar& f) { return f.x - p3.x < -kPointTolerance; });
    to = std::partition_point(from, to, [&](const TFar& f) { return f.x - p3.x <= kPointTolerance; });
    return std::any_of(from, to, [&](const TFar& f) { return Closes(list_[f.closer], j, p3); }) ||
           std::any_of(bothAtP1_.begin(), bothAtP1_.end(),
                       [&](uint32_t k) { return Closes(list_[k], j, p3); });
  }

  static constexpr size_t kFew = 16;
  static constexpr int kScansBeforeFiling = 16;

  struct TFar {
    size_t bucket;
    double x;  // of the far end
    uint32_t closer;
  };
  static bool ByBucket(const TFar& a, const TFar& b) { return a.bucket < b.bucket; }
  static bool ByBucketAndX(const TFar& a, const TFar& b) {
    return a.bucket != b.bucket ? a.bucket < b.bucket : a.x < b.x;
  }

  // A closer with one end at p1 closes only with its far end at p3, so it is filed in the buckets of the
  // cells that p3 can lie in, where p3's own cell finds it; one with both ends at p1 is tried every time.
  bool FileByFarEnd(TEscWatch& esc) {
    if (esc.Pressed(static_cast<int64_t>(list_.size()))) return false;
    byFar_.clear();
    bothAtP1_.clear();
    for (uint32_t k = 0; k < list_.size(); ++k) {
      if (list_[k].bothAtP1) {
        bothAtP1_.push_back(k);
        continue;
      }
      const size_t first = byFar_.size();
      TCorner(list_[k].far, cells_).AnyReach(cells_, [&](uint64_t h) {
        const size_t bucket = index_.BucketOf(h);
        auto same = [bucket](const TFar& f) { return f.bucket == bucket; };
        if (std::none_of(byFar_.begin() + static_cast<ptrdiff_t>(first), byFar_.end(), same)) {
          byFar_.push_back({bucket, list_[k].far.x, k});
        }
        return false;
      });
    }
    std::sort(byFar_.begin(), byFar_.end(), ByBucketAndX);
    filed_ = true;
    return true;
  }

  const TLineIndex& index_;
  const TCells& cells_;
  std::vector<TCloser> list_;
  std::vector<TFar> byFar_;         // sorted by bucket and x, when there are many
  std::vector<uint32_t> bothAtP1_;  // when there are many
  int scans_ = 0;                   // the closers read one by one since they were collected
  bool filed_ = false;              // byFar_ and bothAtP1_ hold the closers
};

}  // namespace search
