// The entity commands: one line (or a few) per entity, numbers in the order the host reads them back. They
// send no attributes of their own, the host applies the attribute commands sent before; degenerate geometry
// is dropped silently.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "exchange/Acceptance.h"
#include "exchange/CommandLine.h"
#include "exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "exchange/ModelInternals.h"
#include "exchange/Tolerance.h"
#include "util/MyFunc.h"
#include "util/PointRules.h"

using acceptance::Blank;
using acceptance::CircularSolidFits;
using acceptance::RingFits;
using tolerance::IsZero;
using tolerance::TooSmall;

// ---- lines and curve groups ---------------------------------------------------------------------------

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
  if (SamePointExclusive(x1, y1, x2, y2)) return;
  // A line entity is its four numbers alone.
  PutLine(*this, CommandLine(u"").Nums({x1, y1, x2, y2}).view());
}

void TJGdata::S_PLineStart() {
  PutLine(*this, u"pl");
}

void TJGdata::S_PLineEnd() {
  PutLine(*this, u"#");
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
  if (t_PLineN < 0) t_PLineN = 0;
  ++t_PLineN;
  t_PLine.resize(static_cast<size_t>(t_PLineN));
  t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}

void TJGdata::S_PLine() {
  const size_t count = vokta::EntriesInUse(t_PLine, t_PLineN);
  if (count == 0) return;
  // A single segment needs no group around it.
  if (count > 1) S_PLineStart();
  for (size_t i = 0; i < count; ++i) {
    const TJwwPLine& s = t_PLine[i];
    S_Line(s.x1, s.y1, s.x2, s.y2);
  }
  if (count > 1) S_PLineEnd();
}

void TJGdata::S_PLineReset() {
  vokta::Reset(t_PLine, t_PLineN);
}

// ---- points and markers -------------------------------------------------------------------------------

void TJGdata::S_Ten(double x, double y) {
  PutLine(*this, CommandLine(u"pt").Nums({x, y}).view());
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
  // Five fields tell the reader that this point is a marker.
  PutLine(*this, CommandLine(u"pt")
                     .Nums({x, y, acceptance::MarkSizeInRange(bai), ang})
                     .DecField(acceptance::MarkCodeInRange(cod))
                     .view());
}

// ---- circles and arcs ---------------------------------------------------------------------------------

void TJGdata::S_Circle(double x, double y, double r) {
  if (TooSmall(r)) return;
  PutLine(*this, CommandLine(u"ci").Nums({x, y, r}).view());
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (TooSmall(r) || IsZero(h)) return;
  PutLine(*this, CommandLine(u"ci").Nums({x, y, r, sa, ea, h, ka}).view());
}

// ---- texts and dimensions -----------------------------------------------------------------------------

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m) {
  if ((IsZero(x2) && IsZero(y2)) || Blank(m)) return;
  // The text is written as given, its own spaces included; only line breaks are taken out.
  PutLine(*this, CommandLine(acceptance::kTextKeywords[acceptance::TextNoInRange(no)])
                     .Nums({x1, y1, x2, y2})
                     .QuotedText(m)
                     .view());
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                    double ty2, std::u16string_view m) {
  if (SamePointExclusive(lx1, ly1, lx2, ly2) || (IsZero(tx2) && IsZero(ty2))) return;
  // Without a text of its own the dimension shows its length, rounded so that 4.99999999999997 reads as 5.
  const bool blank = Blank(m);
  const std::u16string length = blank ? acceptance::DimLengthText(lx1, ly1, lx2, ly2) : std::u16string();
  PutLine(*this, u"msg");
  PutLine(*this, CommandLine(u"").Nums({lx1, ly1, lx2, ly2}).view());
  // The reader takes a "cs" line after "msg" and a line entity as the dimension's text, whatever its kind.
  PutLine(*this, CommandLine(acceptance::kTextKeywords[acceptance::kDimensionTextNo])
                     .Nums({tx1, ty1, tx2, ty2})
                     .QuotedText(blank ? length : m)
                     .view());
}

// ---- solids -------------------------------------------------------------------------------------------

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  if (SamePointExclusive(x1, y1, x2, y2)) return;
  PutLine(*this, CommandLine(u"sl").Nums({x1, y1, x2, y2}).view());
}

namespace {

// One "sl" line of the command buffer.
void PutSolidLine(TJGdata& jg, std::initializer_list<double> corners) {
  PutLine(jg, CommandLine(u"sl").Nums(corners).view());
}

}  // namespace

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  acceptance::SendSolid3(x1, y1, x2, y2, x3, y3,
                         [this](std::initializer_list<double> corners) { PutSolidLine(*this, corners); });
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  acceptance::SendSolid4(x1, y1, x2, y2, x3, y3, x4, y4,
                         [this](std::initializer_list<double> corners) { PutSolidLine(*this, corners); });
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
  if (!CircularSolidFits(r, h) || !acceptance::SolidCCode(cod)) return;
  PutLine(*this, CommandLine(u"sc").Nums({x, y, r, h, ka, sa, da}).DecField(cod).view());
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
  if (!CircularSolidFits(r, h) || !acceptance::SolidDCode(cod)) return;
  PutLine(*this, CommandLine(u"se").Nums({x, y, r, h, ka, sa, da}).DecField(cod).view());
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
  if (!RingFits(r, h, ri)) return;
  PutLine(*this, CommandLine(u"so").Nums({x, y, r, h, ka, sa, da, ri}).view());
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
  if (!RingFits(r, h, ri)) return;
  PutLine(*this, CommandLine(u"sg").Nums({x, y, r, h, ka, sa, da, ri}).view());
}
