// The triangle search. Its result is defined by a plain triple loop: for every eligible line i as first side
// A (p1 = start, p2 = end), every other eligible line j as second side that touches p2, and every other
// eligible line k as third side that closes the figure, the triangle (p1, p2, p3) is turned counter-clockwise
// and stored unless an equal one is stored already. That loop is cubic; this one reaches the same triangles
// in the same order, but only looks at lines and stored triangles that can possibly match:
//
// - Pairs of first and second side that can only repeat a candidate of an earlier pair are left out, and so
//   are lines that can only stand in for an earlier copy of themselves (TLineRoles says which and why).
// - Every finite end point of a line that takes part is filed under the buckets of all grid cells that a
//   point matching it (SamePointInclusive) can lie in. A query point then needs to read only the one bucket
//   of its own cell. A bucket holds its lines in ascending order, so the candidates for j come in loop order,
//   and the exact tests of the loop are applied to each of them. Lines outside the bucket cannot pass those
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
//
// The parts, in fill/search/, each read on its own:
//   Lines.h          the model's lines as the search sees them (normalised sides, points compared)
//   EscWatch.h       asking for Esc every few thousand steps, on every thread
//   Cells.h          the grid cells that points are filed by, keyed hashes of them, buckets
//   ReadAhead.h      loading what a batch of work will read while the batch before it runs
//   LineRoles.h      copies of a line, and the sides of the loop each line is tried as
//   SpatialOrder.h   places for the lines' sides along a space-filling curve, neighbours near each other
//   LineIndex.h      the lines by the cells of their end points, their sides kept once in spatial order
//   TriangleIndex.h  the stored triangles by the cells of their corners: the duplicate test
//   Closers.h        the third sides that can close the pairs of one first side
//   Finder.h         steps one to four for a run of first sides
//   Blocks.h         runs of first sides found on several threads, settled in the loop's order
//   Thresholds.h     the sizes from which the search changes its ways, for tests and benchmarks
// TSearch below puts them together, step by step.
#include "fill/TriangleSearch.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "fill/search/Blocks.h"
#include "fill/search/Cells.h"
#include "fill/search/EscWatch.h"
#include "fill/search/Finder.h"
#include "fill/search/LineIndex.h"
#include "fill/search/Lines.h"
#include "fill/search/ReadAhead.h"
#include "fill/search/Thresholds.h"
#include "fill/search/TriangleIndex.h"

namespace search {
namespace {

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
    // The Delaunay surface of random points holds a few more (every point with three neighbours adds the
    // triangle around it): outgrowing the room by a fraction of a percent, its array was copied into one
    // twice as large, and its 1,000,000-line fill peaked at 226 instead of 180 MiB.
    pz_.reserve(std::max(pz_.size(), expected + index_.DistinctLines() / 16 + 100));
    for (int32_t t = 0; t < pn_; ++t) {
      if (esc_.Pressed()) return false;
      const TCorner c1(pz_[t].p1, cells_), c2(pz_[t].p2, cells_), c3(pz_[t].p3, cells_);
      if (!found_.Add(t, {&c1, &c2, &c3}, esc_)) return false;
    }
    TBlocks blocks(n, thresholds_.linesPerBlock, threads);
    const size_t full = std::max<size_t>(WaitingAtMost(n, thresholds_) / blocks.Slots(), 1);
    // On a large model, as much as a block of a surface closes; the few blocks that close more grow their
    // slots. On a small one, reserving took more time (the room given back and taken again by every search)
    // than it saved memory.
    if (warm_)
      blocks.Reserve(std::min(full, 2 * static_cast<size_t>(std::max(thresholds_.linesPerBlock, 1))));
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
            if (!Keep(found[q].Triangle(), found[q].Refs(), esc)) return false;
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
}  // namespace search

bool FindTrianglesIn(const TJGdata& jg, int32_t& pn, std::vector<TTriangleField>& pz,
                     const TSearchWatch& watch) {
  return FindTrianglesIn(jg, pn, pz, TSearchThresholds{}, watch);
}

bool FindTrianglesIn(const TJGdata& jg, int32_t& pn, std::vector<TTriangleField>& pz,
                     const TSearchThresholds& thresholds, const TSearchWatch& watch) {
  return search::TSearch(jg, pn, pz, thresholds, watch).Run();
}

bool IsCounterClockwise(TTriangleField t) {
  const double cross = (t.p2.x - t.p1.x) * (t.p3.y - t.p1.y) - (t.p2.y - t.p1.y) * (t.p3.x - t.p1.x);
  return cross >= 0.0;
}

bool IsNewTriangle(TTriangleField u, int32_t pn, const std::vector<TTriangleField>& pz) {
  const int64_t n = std::clamp<int64_t>(pn, 0, static_cast<int64_t>(pz.size()));
  for (int64_t t = 0; t < n; ++t) {
    if (search::SameTriangle(pz[t], u)) return false;
  }
  return true;
}
