// The area fill: every closed area of the model's eligible lines, circles and arcs, for the dialog, the CLI
// and other tools. Lines that cross, touch or overlap are split where they meet, end points within the
// same-point rule are one point, and every bounded face of what results is an area; an area's islands are
// left out of it and are areas of their own. Curves count as chords no farther than 0.005 from the curve.
// Coordinates are those of the triangle search: divided by each entity's layer-group scale unless the model
// is in drawing-size units.
#pragma once

#include <cstdint>
#include <vector>

#include "../exchange/JwwGaibu.h"
#include "../util/MyFunc.h"
#include "TriangleSearch.h"

struct TFillArea {
  std::vector<T1pField> outer;                 // counter-clockwise
  std::vector<std::vector<T1pField>> islands;  // each clockwise
  std::vector<TTriangleField> triangles;       // counter-clockwise, tiling the area (a constrained Delaunay
                                               // triangulation of it)
};

// A solid of the answer: `corners` is 3 or 4, counter-clockwise, a 4-corner solid always convex.
struct TAreaSolid {
  int32_t corners = 3;
  T1pField p[4];
};

struct TAreaFillResult {
  int32_t areaCount = 0;
  std::vector<TFillArea> areas;    // empty when only the solids were asked for
  std::vector<TAreaSolid> solids;  // the areas' triangles, neighbours paired where convex
  std::vector<T1pField> openEnds;  // end points that touch no other line or curve
};

// Fills `result` (emptied first). Returns false when Esc was held; `result` is then empty. The same lines in
// another order or direction give the same result.
// With `shapes` false only the solids, the count of areas and the open ends are filled in, which is all an
// answer needs and spares the memory of the rings and triangles.
bool FindAreasIn(const TJGdata& jg, TAreaFillResult& result, bool shapes = true);

// Whether the model has anything the area fill reads: a line, circle or arc.
bool HasAreaEntities(const TJGdata& jg);
