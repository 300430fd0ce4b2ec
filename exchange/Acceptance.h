// The rules of the transfer format that the reader, the commands and the builders share, each in one place:
// the text keywords, the ranges that values are corrected into, and the degenerate input that commands and
// builders both drop, so that an entity a tool builds is one that the writer can send back.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "exchange/Tolerance.h"
#include "util/MyFunc.h"
#include "util/PointRules.h"

namespace acceptance {

// ---- text keywords ------------------------------------------------------------------------------------

// A text line's keyword by its number 0..9 (TJwwEntText::no); "cs" also closes a dimension.
inline constexpr std::u16string_view kTextKeywords[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                        u"cp", u"ct", u"ck", u"cz", u"c2"};
inline constexpr int32_t kTextKeywordCount = static_cast<int32_t>(std::size(kTextKeywords));
inline constexpr int32_t kDimensionTextNo = 2;

// A text number outside the table is a plain text, 0.
inline int32_t TextNoInRange(int32_t no) {
  return no >= 0 && no < kTextKeywordCount ? no : 0;
}

// The number of a text keyword, -1 when the token is none.
inline int32_t TextNoOf(std::u16string_view keyword) {
  for (int32_t no = 0; no < kTextKeywordCount; ++no) {
    if (keyword == kTextKeywords[no]) return no;
  }
  return -1;
}

// ---- list positions (mode 1 of the colour and line-type commands and setters) ----------------------------

// List positions convert with wrapping arithmetic: an absurd index gives an absurd number, never a fault.
inline int32_t ListOffset(int32_t index, int32_t by) {
  return static_cast<int32_t>(static_cast<uint32_t>(index) + static_cast<uint32_t>(by));
}

// The colour at a position of the dialog's colour list: 0 (or less) the host's current one, 1..9 the basic
// colours, 10 and above the extended colours from 101.
inline int32_t ColByIndex(const TJGdata& jg, int32_t index) {
  if (index <= 0) return jg.CurCol;
  if (index <= 9) return index;
  return ListOffset(index, 91);
}

// The line type at a position of the dialog's line-type list: 0 (or less) the host's current one, then 1..9,
// 11..19 and 31 and above.
inline int32_t LtpByIndex(const TJGdata& jg, int32_t index) {
  if (index <= 0) return jg.CurLtp;
  if (index <= 9) return index;
  if (index <= 18) return ListOffset(index, 1);
  return ListOffset(index, 12);
}

// ---- values brought into range ------------------------------------------------------------------------

// A text kind number outside 0..10 becomes the host's current one, with the host's sizes and colour when
// that is the free kind 0.
inline void TextKindInRange(const TJGdata& jg, int32_t& mjs, double& mw, double& mh, double& md,
                            int32_t& col) {
  if (mjs >= 0 && mjs <= 10) return;
  mjs = jg.CurMjs;
  if (mjs != 0) return;
  mw = jg.CurMjsW;
  mh = jg.CurMjsH;
  md = jg.CurMjsD;
  col = jg.CurMjsC;
}

inline int32_t ZeroUnlessWithin(int32_t v, int32_t low, int32_t high) {
  return v < low || v > high ? 0 : v;
}

// A line width outside 0..30000 becomes 0.
inline int32_t WidthInRange(int32_t wid) {
  return ZeroUnlessWithin(wid, 0, 30000);
}

// The colour number of a solid that carries its own RGB colour.
inline constexpr int32_t kSolidColor = 10;

// An RGB colour (red + 256 * green + 65536 * blue) outside 0..0xFFFFFF becomes 0 (black), and so does each
// part outside 0..255 of one given by its parts.
inline int32_t RgbInRange(int32_t rgb) {
  return ZeroUnlessWithin(rgb, 0, 0xFFFFFF);
}
inline int32_t RgbOfParts(int32_t r, int32_t g, int32_t b) {
  return MakeRGB(ZeroUnlessWithin(r, 0, 255), ZeroUnlessWithin(g, 0, 255), ZeroUnlessWithin(b, 0, 255));
}

// A text's cc value outside 0..8 becomes 0.
inline int32_t CcInRange(int32_t cc) {
  return ZeroUnlessWithin(cc, 0, 8);
}

// A marker's code outside -7..11 becomes -3, a size of zero 1.
inline int32_t MarkCodeInRange(int32_t cod) {
  return cod < -7 || cod > 11 ? -3 : cod;
}
inline double MarkSizeInRange(double bai) {
  return tolerance::IsZero(bai) ? 1.0 : bai;
}

// ---- degenerate input ---------------------------------------------------------------------------------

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
  if (SamePointExclusive(x1, y1, x2, y2)) return TSolid4Shape::Without2;
  if (SamePointExclusive(x1, y1, x3, y3)) return TSolid4Shape::Nothing;
  if (SamePointExclusive(x1, y1, x4, y4)) return TSolid4Shape::Without4;
  if (SamePointExclusive(x2, y2, x3, y3)) return TSolid4Shape::Without3;
  if (SamePointExclusive(x2, y2, x4, y4)) return TSolid4Shape::Nothing;
  if (SamePointExclusive(x3, y3, x4, y4)) return TSolid4Shape::Without4;
  return TSolid4Shape::Four;
}

// The solid commands' corners, for the command buffer and for lines formatted straight into bytes alike:
// `send` (taking a std::initializer_list<double>) is given the coordinates of the solid that goes out, in
// order. A three-point solid whose corners coincide goes nowhere; a four-point one goes as Solid4Shape says.
template <typename Send>
void SendSolid3(double x1, double y1, double x2, double y2, double x3, double y3, Send&& send) {
  if (SamePointExclusive(x1, y1, x2, y2) || SamePointExclusive(x2, y2, x3, y3) ||
      SamePointExclusive(x3, y3, x1, y1))
    return;
  send({x1, y1, x2, y2, x3, y3});
}

template <typename Send>
void SendSolid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                Send&& send) {
  switch (Solid4Shape(x1, y1, x2, y2, x3, y3, x4, y4)) {
    case TSolid4Shape::Nothing:
      return;
    case TSolid4Shape::Without2:
      return SendSolid3(x1, y1, x3, y3, x4, y4, send);
    case TSolid4Shape::Without3:
      return SendSolid3(x1, y1, x2, y2, x4, y4, send);
    case TSolid4Shape::Without4:
      return SendSolid3(x1, y1, x2, y2, x3, y3, send);
    case TSolid4Shape::Four:
      break;
  }
  send({x1, y1, x2, y2, x3, y3, x4, y4});
}

// A dimension without a text of its own shows the length of its line.
inline std::u16string DimLengthText(double x1, double y1, double x2, double y2) {
  return RealToText(tolerance::RoundToTolerance(PointDistance(x1, y1, x2, y2)));
}

}  // namespace acceptance
