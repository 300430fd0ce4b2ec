// The triangle search: every triangle whose three sides are eligible line entities of the model that meet end
// to end, each stored once with its corners counter-clockwise, in the order of the plain triple loop over the
// lines (first side i, second side j, third side k) that defines the result.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "../exchange/JwwGaibu.h"
#include "../util/MyFunc.h"

// One found triangle; p1 is the start point of the line that served as first side.
struct TTriangleField {
  T1pField p1;
  T1pField p2;
  T1pField p3;
};

// Told on the searching thread, after each block of first sides, how many of the lines have been searched as
// first sides so far and how many there are; answering false stops the search as a held Esc does.
using TSearchWatch = std::function<bool(int32_t searched, int32_t lines)>;

// Searches the model's lines (those without the "z1"/"z3" attribute bits, with their coordinates divided by
// their layer group's scale unless the model is in drawing-size units) and appends every new triangle to pz,
// counting it in pn; pz grows by 100 entries whenever pn mod 100 becomes 1. The result and its order are
// those of the plain triple loop; an index over the end points only spares the lines that cannot match, and
// copies of a line are spared where they cannot add a triangle.
// Returns false when Esc was held (what was stored until then stays stored), true when the search ran out.
// A line whose layer group lies outside 0..15 has no scale and takes no part.
bool FindTrianglesIn(const TJGdata& jg, int32_t& pn, std::vector<TTriangleField>& pz,
                     const TSearchWatch& watch = {});

// True when p1, p2, p3 run counter-clockwise or are collinear; false when clockwise or not a number.
bool IsCounterClockwise(TTriangleField t);

// True when none of the first pn entries of pz equals u. Equal means the same corners up to rotation, each
// stored triangle compared only in the first rotation whose first corner matches (SamePointInclusive
// throughout).
bool IsNewTriangle(TTriangleField u, int32_t pn, const std::vector<TTriangleField>& pz);
