// The triangle search. Its result is defined by a plain triple loop: for every eligible line i as first side
// A (p1 = start, p2 = end), every other eligible line j as second side that touches p2, and every other
// eligible line k as third side that closes the figure, the triangle (p1, p2, p3) is turned counter-clockwise
// and stored unless an equal one is stored already. That loop is cubic; this one reaches the same triangles
// in the same order, but only looks at lines and stored triangles that can possibly match:
//
// - Pairs of first and second side that can only repeat a candidate of an earlier pair are left out, and so
//   are lines that can only stand in for an earlier copy of themselves (TLineRoles says which and why).
// - Every finite end point of a line that takes part is filed under the buckets of all grid cells that a
//   point matching it (SamePoint) can lie in. A query point then needs to read only the one bucket of its
//   own cell. A bucket holds its lines in ascending order, so the candidates for j come in loop order, and
//   the exact tests of the loop are applied to each of them. Lines outside the bucket cannot pass those
//   tests. Which line closes a pair does not matter, only whether one does.
// - Stored triangles are filed by the own cells of their corners, taken in any order: a stored triangle that
//   equals the candidate has its corners in cells that matches of the candidate's corners can lie in, so the
//   duplicate test usually reads one place. Whether an equal triangle exists does not depend on the order of
//   comparing.
// - A candidate that an earlier first side met with the same bits is not tested again: the test would
//   reject it (TFinder::MetBefore says why). On a surface that spares two candidates in three.
// - What first side i closes does not depend on the triangles stored before it; only the duplicate test
//   does. On a large model, threads find the triangles of blocks of first sides at once, and one thread
//   tests and stores them block after block, in the loop's order (TBlocks). The index's entries are written
//   on two threads, half of the buckets each (TLineIndex::Build).
#include "fill/TriangleSearch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "fill/AtOnce.h"

namespace {

// ---- the model's lines as the search sees them ------------------------------------------------------------

// A line's end points in normalised coordinates.
struct TSide {
  double x1, y1, x2, y2;
  T1pField Start() const { return {x1, y1, 0}; }
  T1pField End() const { return {x2, y2, 0}; }
};

// A side's end points by their bits, start first; compared whole, they tell copies of a line apart exactly.
using TSideBits = std::array<uint64_t, 4>;
TSideBits BitsOf(const TSide& s) {
  return {std::bit_cast<uint64_t>(s.x1), std::bit_cast<uint64_t>(s.y1), std::bit_cast<uint64_t>(s.x2),
          std::bit_cast<uint64_t>(s.y2)};
}
// The same end points the other way round.
TSideBits Reversed(const TSideBits& b) {
  return {b[2], b[3], b[0], b[1]};
}

bool Same(const T1pField& a, const T1pField& b) {
  return SamePoint(a.x, a.y, b.x, b.y);
}
bool IsFinite(const T1pField& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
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

// ---- Esc --------------------------------------------------------------------------------------------------

// Asks for Esc at once and then after every kWorkPerPoll lines or stored triangles looked at, so that a
// held key ends any search, however many lines meet at one point, within a fraction of a millisecond.
// Each thread of a search has a watch of its own; the key seen by one stops the others at their next poll.
class TEscWatch {
 public:
  explicit TEscWatch(std::atomic<bool>& held) : held_(held) {}

  bool Pressed(int64_t work = 1) {
    if (stopped_) return true;
    budget_ -= work;
    if (budget_ > 0) return false;
    budget_ = kWorkPerPoll;
    stopped_ = held_.load(std::memory_order_relaxed) || EscapePressed();
    if (stopped_) held_.store(true, std::memory_order_relaxed);
    return stopped_;
  }
  bool Stopped() const { return stopped_; }

 private:
  static constexpr int64_t kWorkPerPoll = 4096;
  std::atomic<bool>& held_;
  int64_t budget_ = 0;
  bool stopped_ = false;
};

// ---- cells ------------------------------------------------------------------------------------------------

// SamePoint accepts a rounded difference of at most kPointTolerance, so the exact difference of two matching
// coordinates is below kReach: were it kReach or more, it would round to kReach or more.
constexpr double kReach = 2 * kPointTolerance;
constexpr double kCellsPerUnit = 0x1p24;
constexpr double kLinearLimit = 0x1p36;
constexpr int64_t kLinearCells = int64_t{1} << 60;

// Cell number of a finite coordinate. Near the origin cells are 2^-24 wide; from 2^36 on, where neighbouring
// doubles lie far more than kReach apart, every value is a cell of its own, numbered after the linear ones,
// so no number overflows. What makes the index exact is that the map never decreases: a coordinate between
// v - kReach and v + kReach has a cell between those of the rounded bounds. Those bounds are at most two
// cells apart: below 2^21 the reach is far narrower than a cell, above it v +- kReach rounds to v.
// The cells are shifted by half a cell, so that their edges fall between the values with few binary digits
// (integers, halves, eighths: common in drawings) rather than on them. A point on an edge would be filed in
// two cells on that axis, and a triangle of such points looked up under as many as 64 keys. Adding the half
// keeps the map non-decreasing, which is all the index relies on.
int64_t CellOf(double v) {
  if (v >= kLinearLimit) {
    const uint64_t beyond = std::bit_cast<uint64_t>(v) - std::bit_cast<uint64_t>(kLinearLimit);
    return kLinearCells + static_cast<int64_t>(beyond);
  }
  if (v <= -kLinearLimit) return -CellOf(-v);
  const double t = v * kCellsPerUnit + 0.5;  // floor(t), exactly, without a library call
  const int64_t c = static_cast<int64_t>(t);
  return static_cast<double>(c) > t ? c - 1 : c;
}

uint64_t Mix(uint64_t h) {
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

// Reads one byte at x and drops it. The search reads a few lines ahead this way, so that what it needs then
// is in the cache by the time it gets there; unlike a prefetch hint, a load is not dropped when its page is
// not mapped in the TLB yet, and with the index far larger than the caches that is the common case.
template <class T>
void Touch(const T& x) {
  [[maybe_unused]] const unsigned char byte = *reinterpret_cast<const volatile unsigned char*>(&x);
}

// The end of the batch of at most `batch` items that begins at `first`, with the items ending at `end`.
template <class I>
I BatchEnd(I first, I end, I batch) {
  return end - first > batch ? first + batch : end;
}

// Works through the items from .. to - 1 a batch at a time: work(first, end) for each batch in order, false
// as soon as it gives false. warm(first, end) reads ahead for each batch while the batch before it is worked
// on (for the first batch, before any): a load that misses holds up everything behind it, so loads issued
// one per item between items of real work would wait in turn, where those of a batch wait at once.
template <class I, class Warm, class Work>
bool InBatches(I from, I to, I batch, Warm&& warm, Work&& work) {
  warm(from, BatchEnd(from, to, batch));
  for (I first = from; first < to;) {
    const I end = BatchEnd(first, to, batch);
    warm(end, BatchEnd(end, to, batch));
    if (!work(first, end)) return false;
    first = end;
  }
  return true;
}

// A point with its cells: its own, where it is looked up, and every cell a match of it can lie in, where it
// is filed. Worked out once for each point the search looks at.
struct TCorner {
  T1pField p;
  bool finite = false;
  uint64_t home = 0;  // hash of its own cell
  int64_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;

  TCorner() = default;
  TCorner(const T1pField& point, const TCells& cells) : p(point), finite(IsFinite(point)) {
    if (!finite) return;
    x0 = CellOf(p.x - kReach);
    x1 = CellOf(p.x + kReach);
    y0 = CellOf(p.y - kReach);
    y1 = CellOf(p.y + kReach);
    home = cells.Hash(x0 == x1 ? x0 : CellOf(p.x), y0 == y1 ? y0 : CellOf(p.y));
  }

  // Whether matches can only lie in the point's own cell: the usual case.
  bool Single() const { return finite && x0 == x1 && y0 == y1; }

  // Calls f with the hash of every cell a match can lie in (none when not finite) until f returns true.
  template <class F>
  bool AnyReach(const TCells& cells, F&& f) const {
    if (Single()) return f(home);
    for (int64_t cx = x0; cx <= x1; ++cx) {
      for (int64_t cy = y0; cy <= y1; ++cy) {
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

// ---- copies -----------------------------------------------------------------------------------------------

// The sides of the loop a line is tried as.
enum TRole : uint8_t { kFirstSide = 1, kSecondSide = 2, kThirdSide = 4 };

// Copies of a line are left out where they can only repeat what the line itself gives. A copy of line e is a
// later eligible line c whose normalised end points have the same bits as e's, in the same order ("the same
// direction") or swapped ("reversed"). Why the result stays the plain loop's:
//
// (a) The candidate of a pair (i, j) of first and second side is (p1, p2, p3): the ends of i and one end of
//     j. It does not depend on the third side k, which only decides whether the pair yields it at all (some
//     eligible k other than i and j closes). Its corners are finite, since each is the same point as another
//     one; so the duplicate test finds a stored triangle equal to it whenever a candidate with the same bits
//     was yielded before, whether that one was stored or was itself a duplicate. Hence a pair whose candidate
//     repeats that of an earlier pair that yields stores nothing, and a pair need be closed only once.
// (b) First side c, a copy of e in the same direction: (c, j) gives what (e, j) gives, one line earlier.
//     A k that closes (c, j) closes (e, j) too, unless k is e; then c closes (e, j), and c is neither e nor
//     j. (e, j) with j = c is rejected at step two (it lies on A), as is (e, e).
// (c) Second side c, a copy of e in the same direction, first side i neither: (i, e) comes before (i, c) and
//     gives the same p3; a k that closes one closes the other, or is e, which c stands in for as in (b).
// (d) Second side c, the first reversed copy of e, whose ends lie more than 2 kReach apart on some axis, so
//     that at most one of them is the same point as p2. Whichever it is, step two takes the
//     other end as p3 for e and for c alike, or rejects both. A third side closing (i, c) closes (i, e), or
//     is e; for e to close (i, c) its end at p2 must be the same point as p1 (p3 never is), and then c
//     closes (i, e). (e, c) is rejected at step two (it runs back along A); (c, c) is skipped.
// (e) Third side: lines with the same end points in the same direction close the same pairs. The first two
//     of them are never both among i and j (such a pair lies on A and yields nothing), so one of those two
//     closes any pair that a later one closes.
// By (b) to (d), every left out pair that yields repeats an earlier pair that yields, which by induction over
// the loop's order is a pair that is tried; by (a) it stores nothing. Reversed copies stay first and third
// sides: under the tolerance, matching is not transitive, and a zero-area triangle met in mirrored order is
// stored twice, so they can add triangles. Short reversed copies stay second sides for the same reason.
class TLineRoles {
 public:
  explicit TLineRoles(const TCells& cells) : cells_(cells) {}

  // Works out every line's roles; false when Esc was held.
  bool Assign(const TLineView& lines, TEscWatch& esc) {
    role_.assign(static_cast<size_t>(lines.Count()), 0);
    // Filled to three quarters at most.
    slot_.assign(std::bit_ceil(std::max<size_t>(16, role_.size() + role_.size() / 3)), TSlot{});
    // With a table far larger than the caches, the slots where the searches of a batch of lines start are
    // read while the batch before is worked on. Each batch keeps its hashes in one half of `hash`.
    std::array<uint64_t, 2 * kAhead> hash{};
    const auto hashesOf = [&hash](int32_t first) {
      return &hash[static_cast<size_t>(first / kAhead % 2 * kAhead)];
    };
    const bool done = InBatches(
        0, lines.Count(), kAhead,
        [&](int32_t first, int32_t end) {
          uint64_t* h = hashesOf(first);
          for (int32_t c = first; c < end; ++c) {
            h[c - first] = lines.Eligible(c) ? HashOf(BitsOf(lines.Side(c))) : 0;
          }
          for (int32_t c = first; c < end; ++c) Touch(slot_[h[c - first] & (slot_.size() - 1)]);
        },
        [&](int32_t first, int32_t end) {
          const uint64_t* h = hashesOf(first);
          for (int32_t c = first; c < end; ++c) {
            if (esc.Pressed()) return false;
            if (lines.Eligible(c)) role_[c] = RoleOf(c, lines, h[c - first]);
          }
          return true;
        });
    std::vector<TSlot>().swap(slot_);
    return done;
  }

  uint8_t Of(int32_t i) const { return role_[i] & kRoles; }

  // How many eligible lines differ in their end points, taken in either order.
  size_t Distinct() const { return distinct_; }

 private:
  // The first line of each set of lines with the same end points in either order, filed by a hash of them.
  // Above its roles, that line's role_ counts how many lines run in its direction and how many the other
  // way, up to three.
  struct TSlot {
    uint32_t tag = 0;    // the hash's upper half
    int32_t first = -1;  // -1: empty
  };
  static constexpr uint8_t kRoles = 7;
  static constexpr int32_t kAhead = 64;
  static constexpr int kAlong = 3;
  static constexpr int kAgainst = 5;

  // The roles of line c, whose end points hash to `hash`.
  uint8_t RoleOf(int32_t c, const TLineView& lines, uint64_t hash) {
    const TSide side = lines.Side(c);
    const TSideBits bits = BitsOf(side);
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t s = hash & (slot_.size() - 1);; s = (s + 1) & (slot_.size() - 1)) {
      TSlot& slot = slot_[s];
      if (slot.first < 0) {
        slot = {tag, c};
        ++distinct_;
        return kFirstSide | kSecondSide | kThirdSide | (1 << kAlong);
      }
      if (slot.tag != tag) continue;
      const TSideBits first = BitsOf(lines.Side(slot.first));
      if (first == bits) return Later(slot.first, kAlong, 0);
      if (first == Reversed(bits)) {
        return Later(slot.first, kAgainst, Short(side) ? kFirstSide | kSecondSide : kFirstSide);
      }
    }
  }

  // Counts one more line with the end points of line `first` in the direction kept at bit `at`, and gives
  // its roles: the first such line has `asFirst` besides being a third side.
  uint8_t Later(int32_t first, int at, uint8_t asFirst) {
    uint8_t& role = role_[first];
    const int count = std::min(((role >> at) & 3) + 1, 3);
    role = static_cast<uint8_t>((role & ~(3 << at)) | (count << at));
    if (count == 1) return asFirst | kThirdSide;
    return count == 2 ? kThirdSide : 0;
  }

  // Ends that may both be the same point as a third one: not more than 2 kReach apart on either axis, or not
  // a number.
  static bool Short(const TSide& s) {
    return !(std::fabs(s.x1 - s.x2) > 2 * kReach || std::fabs(s.y1 - s.y2) > 2 * kReach);
  }

  // The same for both directions; keyed like the cells.
  uint64_t HashOf(const TSideBits& b) const {
    const uint64_t start = cells_.Hash(static_cast<int64_t>(b[0]), static_cast<int64_t>(b[1]));
    const uint64_t end = cells_.Hash(static_cast<int64_t>(b[2]), static_cast<int64_t>(b[3]));
    return Mix(start + end);
  }

  const TCells& cells_;
  std::vector<uint8_t> role_;
  std::vector<TSlot> slot_;
  size_t distinct_ = 0;
};

// ---- the line index ---------------------------------------------------------------------------------------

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
// its end points can lie in. An entry keeps a copy of its line's normalised side, so that a bucket is read in
// one sweep, and its line number in a parallel array, which leaves the sides 32 bytes each and the bucket
// fewer cache lines long; within a bucket the entries run in ascending line order. Every filed line is a
// third side; one that is not a second side is filed as the complement of its number.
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
  // filling half of the buckets. The roles and the buckets are worked out one after the other: side by side,
  // on two threads, each of them took up to twice as long, and together longer than in turn.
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

  // Reads the bounds of the bucket where c is looked up, and then (once they are at hand) its first entries,
  // ahead of Near.
  void WarmBounds(const TCorner& c) const {
    if (!c.finite) return;
    start_.Visit([b = buckets_.Of(c.home)](const auto& start) { Touch(start[b]); });
  }
  void WarmEntries(const TCorner& c) const {
    if (!c.finite) return;
    const size_t b = buckets_.Of(c.home);
    const size_t first = start_.At(b);
    const size_t end = std::min(start_.At(b + 1), first + kWarmSides);
    if (first < end) Touch(line_[first]);
    for (size_t at = first; at < end; at += 2) Touch(side_[at]);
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
        if (line_[at] >= 0 && !f(line_[at], side_[at])) return false;
      }
    }
    return true;
  }

  // Appends each second side of the range to `seconds`, in ascending order.
  void AppendSeconds(TRange r, std::vector<std::pair<int32_t, const TSide*>>& seconds) const {
    for (size_t at = r.begin; at < r.end; ++at) {
      if (line_[at] >= 0) seconds.emplace_back(line_[at], &side_[at]);
    }
  }

  // Calls f(line, side) for each line of the range (all are third sides), in ascending order.
  template <class F>
  void ForEachThird(TRange r, F&& f) const {
    for (size_t at = r.begin; at < r.end; ++at) f(line_[at] >= 0 ? line_[at] : ~line_[at], side_[at]);
  }

 private:
  // The sides of a bucket read ahead: two to a cache line.
  static constexpr size_t kWarmSides = 8;
  // Entries read between two questions for Esc.
  static constexpr size_t kPollEvery = 1024;

  struct TFiling {
    uint32_t bucket;
    int32_t line;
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
    // Left unset: every entry is written below.
    side_.reset(new TSide[start.back()]);
    line_.reset(new int32_t[start.back()]);
    // Filing from the last line backwards leaves every bucket ascending and the bounds at the buckets'
    // starts.
    return byHalves([&](size_t from, size_t to, TEscWatch& esc) {
      for (size_t f = filing.size(); f-- > 0;) {
        if (esc.Pressed()) return false;
        const int32_t line = filing[f].line;
        if (filing[f].bucket < from || filing[f].bucket >= to) continue;
        const Bound at = --start[filing[f].bucket];
        line_[at] = EntryOf(line);
        side_[at] = lines.Side(line);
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
  std::unique_ptr<TSide[]> side_;
  std::unique_ptr<int32_t[]> line_;
};

// ---- the triangle index -----------------------------------------------------------------------------------

// The literal equality of the duplicate test: only the first rotation whose first corner matches is tried.
bool SameTriangle(const TTriangleField& t, const TTriangleField& u) {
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

// ---- the search -------------------------------------------------------------------------------------------

bool SameBits(const T1pField& a, const T1pField& b) {
  return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
         std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
}

// Whether side s runs between p and q, in either direction, with exactly their bits.
bool RunsBetween(const TSide& s, const T1pField& p, const T1pField& q) {
  const TSideBits bits = BitsOf(s);
  const TSideBits between = BitsOf({p.x, p.y, q.x, q.y});
  return bits == between || bits == Reversed(between);
}

// A triangle whose comparisons cannot go two ways: finite corners, each pair more than 2 kReach apart on
// some axis (so that no point is the same point as two of them), and a turn that every order of the corners
// computes alike. The cross product of IsCounterClockwise, computed from any corner, differs from the exact
// one by less than 2^-50 W H, W and H being the spans of the corners on the two axes (three roundings of
// terms no larger than W H each, when nothing overflows or falls below the normal range); so a cross
// product beyond 2^-30 W H has the exact sign whichever corner it is computed from.
bool Clear(const T1pField& p1, const T1pField& p2, const T1pField& p3) {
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
int TouchesEnd(const TSide& a, const TSide& b) {
  const T1pField p1 = a.Start(), p2 = a.End();
  if (Same(b.Start(), p2)) return Same(b.End(), p1) ? -1 : 1;
  if (Same(b.End(), p2)) return Same(b.Start(), p1) ? -1 : 0;
  return -1;
}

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
  // filing costs a few dozen such reads, and a first side often has a single pair that reaches this test.
  // False as well when Esc was held.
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

// A triangle closed by the lines of one first side, turned counter-clockwise, waiting for its duplicate test.
struct TClosure {
  TTriangleField t;
  TCorner corner[3];  // t's corners in its order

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
    // bucket bounds of a batch are read two batches ahead, its first entries (which the bounds locate) one.
    const auto warm = [&](int32_t first, int32_t end) {
      if (!warm_) return;
      WarmEntries(first, end);
      WarmBounds(end, BatchEnd(end, to, kLag));
    };
    if (warm_) WarmBounds(from, BatchEnd(from, to, kLag));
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
    // they are fewer by half.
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
  // order, so it equals this rotation of the candidate as well.
  bool MetBefore(int32_t i, int32_t j, const TSide& a, const TSide& b, int end3) const {
    const T1pField p1 = a.Start(), p2 = a.End(), p3 = end3 == 0 ? b.Start() : b.End();
    return SameBits(end3 == 0 ? b.End() : b.Start(), p2) && Clear(p1, p2, p3) &&
           closers_.ExactCloserBefore(i, j, p1, p3);
  }

  // Step four for the candidate (p1, p2, p3).
  void Close(const TCorner& c1, const TCorner& c2, const TCorner& c3) {
    TTriangleField t{c1.p, c2.p, c3.p};
    TCornerRefs c{&c1, &c2, &c3};
    if (!IsCounterClockwise(t)) {
      std::swap(t.p2, t.p3);  // both modes are 0: only the coordinates change places
      std::swap(c[1], c[2]);
    }
    // The array never grows past `full`, where it is drained.
    if (out_->size() == out_->capacity())
      out_->reserve(std::min(full_, std::max<size_t>(64, 2 * out_->size())));
    out_->push_back(TClosure{t, {*c[0], *c[1], *c[2]}});
  }

  // Reading ahead: first the bucket bounds of the end points of first side i, later their first entries.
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

  void WarmEntries(int32_t first, int32_t end) const {
    for (int32_t i = first; i < end; ++i) {
      const TAhead& ahead = ahead_[i % kAheadRing];
      if (ahead.line != i) continue;
      for (const TCorner& c : ahead.corner) index_.WarmEntries(c);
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

// The first sides are searched in blocks of consecutive lines. Blocks are found by the calling thread and,
// on a large model, by worker threads at once, each into a slot of a ring a few blocks long; the calling
// thread settles them (the duplicate test and the storing) one after the other in block order, so the
// triangles are tested and stored in the loop's order: exactly what one thread searching line after line
// would do. A block is found only while its slot is free, which bounds the memory to a few blocks' triangles,
// and a slot holds at most a finder's `full` triangles: a finder that has that many hands them to be settled
// when its block's turn comes, and waits, before it goes on.
// The ring holds several blocks per thread: the calling thread settles as well as finds, and with only one
// slot ahead per worker a worker waited for it about a tenth of the search.
class TBlocks {
 public:
  TBlocks(int32_t lines, int32_t perBlock, int threads)
      : perBlock_(std::max(perBlock, 1)),
        count_((static_cast<int64_t>(std::max(lines, 0)) + perBlock_ - 1) / perBlock_),
        lines_(lines),
        // One thread finds a block and settles it.
        slot_(static_cast<size_t>(kSlotsPerThread * threads - 1)) {}

  size_t Slots() const { return slot_.size(); }

  // Finds every block on `threads` threads (the caller one of them), each with a finder of its own made by
  // newFinder(), and runs settle(closures, blockDone, esc) for each in order on the calling thread (a block
  // found in parts part after part, blockDone only with its last); false when Esc was held or settle said
  // stop.
  template <class NewFinder, class Settle>
  bool Run(int threads, std::atomic<bool>& escHeld, NewFinder&& newFinder, Settle&& settle) {
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(threads));  // a thread that runs is never dropped by a growing vector
    try {
      for (int w = 1; w < threads; ++w) workers.emplace_back([&] { Work(escHeld, newFinder); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for find the blocks all the same.
    }
    TEscWatch esc(escHeld);
    bool ok = true;
    try {
      TFinder finder = newFinder();
      ok = Coordinate(esc, finder, settle);
    } catch (...) {
      Stop();
      for (std::thread& w : workers) w.join();
      throw;
    }
    Stop();
    for (std::thread& w : workers) w.join();
    if (failure_) std::rethrow_exception(failure_);
    return ok && !stopped_;
  }

 private:
  struct TSlot {
    std::vector<TClosure> closures;
    bool found = false;
    bool part = false;  // the closures are a part of the block's; its finder waits to go on
    std::condition_variable drained;
  };

  template <class Settle>
  bool Coordinate(TEscWatch& esc, TFinder& finder, Settle& settle) {
    std::unique_lock lock(mutex_);
    while (settled_ < count_ && !stopped_) {
      if (SlotOf(settled_).found) {
        if (!SettleNext(lock, esc, settle)) return false;
      } else if (Claimable()) {
        // A part of this block is settled here once the blocks before it are.
        const int64_t b = claimed_;
        FindNext(lock, esc, finder, [&](std::vector<TClosure>& part) {
          lock.lock();
          bool ok = true;
          while (ok && settled_ < b && !stopped_) {
            if (SlotOf(settled_).found) {
              ok = SettleNext(lock, esc, settle);
            } else {
              found_.wait(lock);
            }
          }
          ok = ok && !stopped_;
          lock.unlock();
          ok = ok && settle(part, false, esc);
          part.clear();
          return ok;
        });
      } else {
        found_.wait(lock);
      }
    }
    return true;
  }

  // Settles the found closures of the next block, the lock released meanwhile; false when Esc was held.
  template <class Settle>
  bool SettleNext(std::unique_lock<std::mutex>& lock, TEscWatch& esc, Settle& settle) {
    TSlot& next = SlotOf(settled_);
    lock.unlock();
    const bool ok = settle(next.closures, !next.part, esc);
    lock.lock();
    if (!ok) return false;
    next.found = false;
    if (next.part) {
      next.part = false;
      next.drained.notify_one();  // its finder goes on with the block
    } else {
      ++settled_;
      freed_.notify_one();
    }
    return true;
  }

  template <class NewFinder>
  void Work(std::atomic<bool>& escHeld, NewFinder& newFinder) {
    try {
      TEscWatch esc(escHeld);
      TFinder finder = newFinder();
      std::unique_lock lock(mutex_);
      while (true) {
        freed_.wait(lock, [&] { return stopped_ || claimed_ >= count_ || Claimable(); });
        if (stopped_ || claimed_ >= count_) return;
        TSlot& slot = SlotOf(claimed_);
        // A full part is handed to the calling thread, which settles it in its turn and frees the slot.
        FindNext(lock, esc, finder, [&](std::vector<TClosure>& part) {
          lock.lock();
          slot.found = slot.part = true;
          found_.notify_one();
          slot.drained.wait(lock, [&] { return stopped_ || !slot.found; });
          const bool ok = !stopped_;
          lock.unlock();
          part.clear();
          return ok;
        });
      }
    } catch (...) {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      StopAll();
    }
  }

  // Finds the next block into its slot, the lock released meanwhile (drain takes it as it needs it).
  void FindNext(std::unique_lock<std::mutex>& lock, TEscWatch& esc, TFinder& finder, const TDrain& drain) {
    const int64_t b = claimed_++;
    TSlot& slot = SlotOf(b);
    lock.unlock();
    slot.closures.clear();
    const int32_t from = static_cast<int32_t>(b * perBlock_);
    const auto to = static_cast<int32_t>(std::min<int64_t>(from + int64_t{perBlock_}, lines_));
    const bool ok = finder.Find(from, to, slot.closures, esc, drain);
    lock.lock();
    slot.found = ok;
    if (ok) {
      found_.notify_one();
    } else {
      StopAll();
    }
  }

  bool Claimable() const {
    return claimed_ < count_ && claimed_ < settled_ + static_cast<int64_t>(slot_.size());
  }
  TSlot& SlotOf(int64_t b) { return slot_[static_cast<size_t>(b) % slot_.size()]; }

  void Stop() {
    const std::lock_guard lock(mutex_);
    if (settled_ < count_) {
      StopAll();
    } else {
      freed_.notify_all();  // the workers wait for a block that will never come
    }
  }

  // With the lock held.
  void StopAll() {
    stopped_ = true;
    found_.notify_all();
    freed_.notify_all();
    for (TSlot& slot : slot_) slot.drained.notify_all();
  }

  static constexpr int kSlotsPerThread = 8;

  const int32_t perBlock_;
  const int64_t count_;
  const int32_t lines_;
  std::vector<TSlot> slot_;
  std::mutex mutex_;
  std::condition_variable found_;  // a slot was found, whole or in part (the calling thread waits)
  std::condition_variable freed_;  // a block became claimable (the workers wait)
  int64_t claimed_ = 0;            // blocks handed out to be found
  int64_t settled_ = 0;            // blocks settled
  bool stopped_ = false;
  std::exception_ptr failure_;
};

// The number of threads that find triangles: one unless the model is large, and never more than the machine
// runs at once.
int ThreadsFor(int32_t lines, const TSearchThresholds& thresholds) {
  if (lines <= thresholds.parallelAbove) return 1;
  const int64_t blocks =
      (int64_t{lines} + std::max(thresholds.linesPerBlock, 1) - 1) / std::max(thresholds.linesPerBlock, 1);
  const auto cores = static_cast<int64_t>(std::thread::hardware_concurrency());
  return static_cast<int>(std::clamp<int64_t>(std::min(cores, blocks), 1, 64));
}

// The found triangles that the slots of TBlocks hold at most, all together: a few megabytes, or a few dozen
// bytes a line on a large model.
size_t WaitingAtMost(int32_t lines, const TSearchThresholds& thresholds) {
  return std::max(thresholds.closuresWaiting, static_cast<size_t>(std::max(lines, 0)) / 8);
}

class TSearch {
 public:
  TSearch(const TJGdata& jg, int32_t& pn, std::vector<TTriangleField>& pz,
          const TSearchThresholds& thresholds, const TSearchWatch& watch)
      : watch_(watch),
        lines_(jg),
        cells_(thresholds.cellKey),
        pn_(pn),
        pz_(pz),
        index_(lines_.Count(), cells_, thresholds.wideBoundsFrom),
        found_(pz, cells_),
        thresholds_(thresholds),
        warm_(lines_.Count() > thresholds.readAheadAbove) {}

  bool Run() {
    if (esc_.Pressed(0)) return false;
    // A count beyond the array would make the array's tail count as stored triangles.
    pn_ = static_cast<int32_t>(std::clamp<int64_t>(pn_, 0, static_cast<int64_t>(pz_.size())));
    const int32_t n = lines_.Count();
    const int threads = ThreadsFor(n, thresholds_);
    if (!index_.Build(lines_, threads > 1, escHeld_, esc_)) return false;
    // A surface of n distinct lines holds about 2n/3 triangles; those stored before come on top. The
    // result's array is given room for them at once, so that it is not copied as it grows (room that stays
    // unused is never touched, and costs no memory but addresses).
    const size_t expected = index_.DistinctLines() * 2 / 3 + static_cast<size_t>(pn_);
    found_.Reserve(expected);
    pz_.reserve(std::max(pz_.size(), expected + 100));
    for (int32_t t = 0; t < pn_; ++t) {
      if (esc_.Pressed()) return false;
      const TCorner c1(pz_[t].p1, cells_), c2(pz_[t].p2, cells_), c3(pz_[t].p3, cells_);
      if (!found_.Add(t, {&c1, &c2, &c3}, esc_)) return false;
    }
    TBlocks blocks(n, thresholds_.linesPerBlock, threads);
    const size_t full = std::max<size_t>(WaitingAtMost(n, thresholds_) / blocks.Slots(), 1);
    return blocks.Run(
        threads, escHeld_, [&] { return TFinder(lines_, cells_, index_, warm_, full); },
        [this](const std::vector<TClosure>& found, bool blockDone, TEscWatch& esc) {
          return Settle(found, esc) && (!blockDone || Watched());
        });
  }

 private:
  // Steps five and six for a block's triangles, in order; false when Esc was held. With an index far larger
  // than the caches, the slots that the duplicate test of a triangle reads are read a batch ahead.
  bool Settle(const std::vector<TClosure>& found, TEscWatch& esc) {
    return InBatches(
        size_t{0}, found.size(), size_t{TFinder::kLag},
        [&](size_t first, size_t end) {
          if (!warm_) return;
          for (size_t q = first; q < end; ++q) found_.Warm(found[q].Refs());
        },
        [&](size_t first, size_t end) {
          for (size_t q = first; q < end; ++q) {
            if (!Keep(found[q].t, found[q].Refs(), esc)) return false;
          }
          return true;
        });
  }

  // After each block: tells the watch how far the first sides have come; false when it says stop.
  bool Watched() {
    const int32_t n = lines_.Count();
    searched_ = static_cast<int32_t>(
        std::min<int64_t>(int64_t{searched_} + std::max(thresholds_.linesPerBlock, 1), n));
    return !watch_ || watch_(searched_, n);
  }

  bool Keep(const TTriangleField& t, const TCornerRefs& c, TEscWatch& esc) {
    if (found_.HasEqual(t, c, esc)) return !esc.Stopped();
    ++pn_;
    if (pn_ % 100 == 1 || pz_.size() < static_cast<size_t>(pn_)) pz_.resize(static_cast<size_t>(pn_) + 100);
    pz_[pn_ - 1] = t;
    return found_.Add(pn_ - 1, c, esc);
  }

  const TSearchWatch& watch_;
  int32_t searched_ = 0;  // the first sides settled so far
  TLineView lines_;
  TCells cells_;
  int32_t& pn_;
  std::vector<TTriangleField>& pz_;
  std::atomic<bool> escHeld_{false};  // seen by any thread
  TEscWatch esc_{escHeld_};
  TLineIndex index_;
  TTriangleIndex found_;
  TSearchThresholds thresholds_;
  bool warm_;  // reading ahead
};

}  // namespace

bool FindTrianglesIn(const TJGdata& jg, int32_t& pn, std::vector<TTriangleField>& pz,
                     const TSearchThresholds& thresholds, const TSearchWatch& watch) {
  return TSearch(jg, pn, pz, thresholds, watch).Run();
}

bool IsCounterClockwise(TTriangleField t) {
  const double cross = (t.p2.x - t.p1.x) * (t.p3.y - t.p1.y) - (t.p2.y - t.p1.y) * (t.p3.x - t.p1.x);
  return cross >= 0.0;
}

bool IsNewTriangle(TTriangleField u, int32_t pn, const std::vector<TTriangleField>& pz) {
  const int64_t n = std::clamp<int64_t>(pn, 0, static_cast<int64_t>(pz.size()));
  for (int64_t t = 0; t < n; ++t) {
    if (SameTriangle(pz[t], u)) return false;
  }
  return true;
}
