// The three steps in a row: noding, triangulation, faces; and the open ends, the end points that touch no
// other segment.
#pragma once

#include <vector>

#include "Faces.h"
#include "Interrupt.h"
#include "Noding.h"

namespace areas {

struct TAreaSearch {
  std::vector<TFace> faces;
  std::vector<TPoint> openEnds;  // ascending
};

// False when Esc stopped it; `found` is then empty. Without `shapes` the faces hold only their solids.
bool SearchAreas(const std::vector<TSegment>& segments, TAreaSearch& found, TInterrupt& interrupt,
                 bool shapes = true);

}  // namespace areas
