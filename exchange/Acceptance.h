// What the entity commands and the builders accept: both drop the same degenerate input, so an entity that a
// tool builds is one that the writer can send back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/Tolerance.h"
#include "util/MyFunc.h"

namespace acceptance {

// A text of nothing but spaces (ASCII or ideographic) and control characters says nothing.
inline bool Blank(std::u16string_view s) {
  return StripSpaces(s).empty();
}

// Radius and height tests shared by the four circular solids.
inline bool CircularSolidFits(double r, double h) {
  return !tolerance::TooSmall(r) && !tolerance::IsZero(h);
}

// The ring solids also need an inner radius that is positive and clear of the outer one.
inline bool RingFits(double r, double h, double ri) {
  return CircularSolidFits(r, h) && !tolerance::TooSmall(ri) && !tolerance::ReachesOuter(ri, r);
}

// The codes of the "sc" and the "se" solids.
inline bool SolidCCode(int32_t cod) {
  return cod == 0 || cod == 5 || cod == 100 || cod == -1;
}
inline bool SolidDCode(int32_t cod) {
  return cod == 0 || cod == 100;
}

// What coinciding corners make of a four-point solid: the first coinciding pair decides. A corner shared by
// neighbours reduces it to the triangle of the other three, a diagonal that collapses leaves nothing.
enum class TSolid4Shape { Four, Nothing, Without2, Without3, Without4 };

inline TSolid4Shape Solid4Shape(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                double y4) {
  using tolerance::Coincide;
  if (Coincide(x1, y1, x2, y2)) return TSolid4Shape::Without2;
  if (Coincide(x1, y1, x3, y3)) return TSolid4Shape::Nothing;
  if (Coincide(x1, y1, x4, y4)) return TSolid4Shape::Without4;
  if (Coincide(x2, y2, x3, y3)) return TSolid4Shape::Without3;
  if (Coincide(x2, y2, x4, y4)) return TSolid4Shape::Nothing;
  if (Coincide(x3, y3, x4, y4)) return TSolid4Shape::Without4;
  return TSolid4Shape::Four;
}

// A dimension without a text of its own shows the length of its line.
inline std::u16string DimLengthText(double x1, double y1, double x2, double y2) {
  return RealToText(tolerance::RoundToTolerance(PointDistance(x1, y1, x2, y2)));
}

}  // namespace acceptance
