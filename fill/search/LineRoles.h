// Copies of a line: the sides of the plain loop that each line is tried as.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fill/search/Cells.h"
#include "fill/search/EscWatch.h"
#include "fill/search/Lines.h"
#include "fill/search/ReadAhead.h"

namespace search {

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

}  // namespace search
