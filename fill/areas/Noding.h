// Noding: the segments of the drawing made into a planar graph. End points within the same-point rule are one
// vertex; segments that cross are split where they cross, a segment that an end point touches (or passes
// within the same-point rule of) is split there, and overlapping parts become one edge.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Clusters.h"
#include "Interrupt.h"
#include "Predicates.h"

namespace areas {

struct TSegment {
  TPoint a;
  TPoint b;
};

// Vertices in ascending (x, y) order; edges (u < v) in ascending order, each once. The same set of segments
// gives the same graph whatever their order and direction.
struct TGraph {
  std::vector<TPoint> vertices;
  std::vector<std::pair<int32_t, int32_t>> edges;
};

// False when Esc stopped it. Segments with a coordinate that is not finite or lies beyond
// kAreaCoordinateLimit, and segments of no length, take no part.
bool Node(const std::vector<TSegment>& segments, TGraph& graph, TInterrupt& interrupt);

// Beyond this the exact predicates could overflow; such drawings close no area anyone draws.
inline constexpr double kAreaCoordinateLimit = 1e60;

}  // namespace areas
