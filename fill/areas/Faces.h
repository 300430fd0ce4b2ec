// Faces: the bounded faces of the graph read off its constrained triangulation. Triangles that no constraint
// separates lie in one face, so a flood over the unconstrained sides gives each face its triangles; an island
// needs no search for the face that holds it, since the flood goes round it. The sides between two faces are
// the faces' rings.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Triangulation.h"

namespace areas {

using TRing = std::vector<TPoint>;

struct TFace {
  TRing outer;                                   // counter-clockwise
  std::vector<TRing> islands;                    // clockwise
  std::vector<std::array<TPoint, 3>> triangles;  // counter-clockwise; they tile the face
  // The solids that the host gets: the triangles, two neighbours made one where their quadrilateral is
  // convex. corners 3 or 4, counter-clockwise.
  struct TSolid {
    int corners;
    std::array<TPoint, 4> p;
  };
  std::vector<TSolid> solids;
};

// Without `shapes`, only the solids: the rings and triangles stay empty.
std::vector<TFace> FacesOf(const TTriangulation& triangulation, bool shapes = true);

// Twice the signed area of a ring (positive counter-clockwise), measured from its first corner.
double TwiceArea(const TRing& ring);

}  // namespace areas
