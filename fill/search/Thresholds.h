// How the search goes about its work, for the tests, the benchmarks and the fuzzers: the result is the same
// whatever the thresholds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fill/TriangleSearch.h"

// The sizes from which the search changes how it goes about its work; its result is the same either way. The
// defaults serve every model; the tests lower them so that each way runs on small models.
struct TSearchThresholds {
  // Above this many lines the search reads its tables a few lines ahead, holding the triangles it finds
  // back for their duplicate test meanwhile: worth it once its tables outgrow the caches. Without it the
  // search of the 1,000,000-line grid took 1.14 times the wall time, the doubled grid 1.09, the Delaunay
  // surface 1.15 (the index with its sides in spatial order, on 15 threads).
  int32_t readAheadAbove = 1 << 17;
  // Above this many lines the first sides are searched on as many threads as the machine runs at once,
  // their triangles still tested and stored in the loop's order. On one thread instead, the search of the
  // 1,000,000-line grid took 2.78 times the wall time, the doubled grid 3.52, the Delaunay surface 2.94
  // (against 15 threads).
  int32_t parallelAbove = 1 << 13;
  // The first sides are searched in blocks of this many consecutive lines (one thread's unit of work).
  int32_t linesPerBlock = 256;
  // The search holds at most this many found triangles (or one for every eight lines, if more) waiting for
  // their duplicate test, shared among the blocks being searched; a block that closes more than its share is
  // searched in parts. Without the bound, near-copies of a triangle's sides (every pair closes a duplicate)
  // held 0.5 to 3.3 GB for files under a megabyte; with it, 25 MB.
  size_t closuresWaiting = size_t{1} << 16;
  // From this many entries on, the index keeps its bucket bounds in 64 bits instead of 32. Wide throughout,
  // the search of the 1,000,000-line grid took 1.21 times the wall time, the doubled grid 1.13, the Delaunay
  // surface 1.17, and 4 to 8 MiB more.
  uint64_t wideBoundsFrom = uint64_t{1} << 32;
  // The key the search hashes cells with. 0 draws one afresh for every search, so that no drawing can be made
  // to crowd one bucket; a fixed key makes a search repeat itself exactly, as a fuzzer and a test need.
  uint64_t cellKey = 0;
};

// FindTrianglesIn with the given thresholds.
bool FindTrianglesIn(const TJGdata& jg, int32_t& pn, std::vector<TTriangleField>& pz,
                     const TSearchThresholds& thresholds, const TSearchWatch& watch = {});
