// The drawing model as simple shapes for a picture: strokes, filled areas, dots and texts, in drawing-size
// coordinates (y up) with display colours as RGB integers (red + 256 * green + 65536 * blue).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"

struct PreviewPoint {
  double x = 0.0;
  double y = 0.0;
};

using PreviewRing = std::vector<PreviewPoint>;

class PreviewSink {
 public:
  virtual ~PreviewSink() = default;
  // An open polyline; `weight` is 1 for lines and larger for the two-point solids.
  virtual void Stroke(const PreviewRing& points, int32_t rgb, double weight) = 0;
  // Closed rings filled by the even-odd rule (an annulus is two rings).
  virtual void Fill(const std::vector<PreviewRing>& rings, int32_t rgb) = 0;
  virtual void Dot(PreviewPoint at, int32_t rgb) = 0;
  // A text whose reference point is its lower left corner, turned by `angle` degrees counter-clockwise;
  // `advance` estimates its length along the baseline.
  virtual void Text(PreviewPoint at, double angle, double height, double advance, std::u16string_view text,
                    int32_t rgb) = 0;
};

// Hands every entity of the drawing-order list to `sink`. Coordinates are divided by the scale of the
// entity's layer group unless the file is in drawing-size coordinates (Zusun); both are taken from `scales`
// when given (an answer carries no scales of its own: those of the file it answers apply). Markers and block
// inserts are drawn as symbols `symbolSize` wide. Shapes with a non-finite coordinate are left out.
void DrawModel(const TJGdata& jg, double symbolSize, PreviewSink& sink, const TJGdata* scales = nullptr);
