// Attribute setters and entity builders: code adds entities to the model the way the reader does.
//
// The setters change the write state (never its pending flags), so they also move the attribute commands'
// last-sent cache. The builders validate their geometry, drop degenerate input without a trace, append one
// entity and take its attributes from the write state; each has a form that gives the new entity the
// attributes of a TJwwEntAttr instead.
#include <initializer_list>
#include <tuple>

#include "exchange/Acceptance.h"
#include "exchange/EntityFields.h"
#include "exchange/JwwGaibu.h"
#include "exchange/ModelInternals.h"
#include "exchange/Tolerance.h"
#include "util/MyFunc.h"
#include "util/PointRules.h"

using acceptance::Blank;
using acceptance::CircularSolidFits;
using acceptance::DimLengthText;
using acceptance::RingFits;
using entity_fields::AssignLineFields;
using tolerance::TooSmall;

namespace {

// Runs `build` and gives the entity it appended to `array`, if any, the attributes `at`. `at` is copied
// first: it may name an element of an array that the append reallocates.
template <typename T, typename Build>
void BuildWithAttr(const TJwwEntAttr& at, std::vector<T>& array, const int32_t& count, Build build) {
  const TJwwEntAttr copy = at;
  // `count` is a reference to the array's counter, so `before` records its value before the build,
  // and the comparison afterwards sees the value the build left. A builder that dropped its input
  // leaves the counter unchanged, so nothing is touched.
  const int32_t before = count;
  build();
  // The appended entity is the last one in use, at count - 1. For example, EntLineN going from 4
  // to 5 gives EntLine[4] the attributes. This replaces whatever attributes the builder took from
  // the write state.
  if (count > before) array[static_cast<size_t>(count - 1)].att = copy;
}

}  // namespace

// ---- attribute setters --------------------------------------------------------------------------------

void TJGdata::A_LGrp(int32_t lgrp) {
  w_LGrp = lgrp;
}

void TJGdata::A_Lay(int32_t lay) {
  w_Lay = lay;
}

void TJGdata::A_Col(int32_t col, int32_t mode) {
  // With mode 1 the colour first goes through acceptance::ColByIndex; any other mode stores col as
  // given.
  if (mode == 1) col = acceptance::ColByIndex(*this, col);
  w_Col = col;
  // aCol holds the RGB that GetColorDisp gives: 0 for any number outside 1 to 9 and 101 to 116.
  // A_Col, A_Mjs and A_PCol all set it, so the last of them called decides its value.
  aCol = GetColorDisp(col);
}

void TJGdata::A_Ltp(int32_t ltp, int32_t mode) {
  w_Ltp = mode == 1 ? acceptance::LtpByIndex(*this, ltp) : ltp;
}

void TJGdata::A_Wid(int32_t wid) {
  // -1 stands for the current width CurWid, and the result is then passed through WidthInRange.
  if (wid == -1) wid = CurWid;
  w_Wid = acceptance::WidthInRange(wid);
}

void TJGdata::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  if (mode == 1) col = acceptance::ColByIndex(*this, col);
  // The colour is translated by mode before TextKindInRange sees it together with the kind and
  // sizes. Nothing is stored before that call.
  acceptance::TextKindInRange(*this, mjs, mw, mh, md, col);
  w_MjsW = mw;
  w_MjsH = mh;
  w_MjsD = md;
  w_MjsC = col;
  w_Mjs = mjs;
  aCol = GetColorDisp(col);
}

void TJGdata::A_Mbs(int32_t mbs) {
  w_Mbs = acceptance::CcInRange(mbs);
}

void TJGdata::A_Font(std::u16string_view fnt) {
  // An empty name or "<>" stands for CurFont. Unlike S_Font, this keeps any line breaks in the
  // name.
  w_Font = (fnt.empty() || fnt == u"<>") ? CurFont : std::u16string(fnt);
}

void TJGdata::A_PCol(int32_t col, int32_t mode) {
  if (mode == 1) col = acceptance::ColByIndex(*this, col);
  w_PtCol = col;
  aCol = GetColorDisp(col);
}

void TJGdata::A_SCol(int32_t col) {
  // The solid colour goes to both w_SlCol and aSCol in one step. A_SColRGB reaches it through
  // RgbOfParts.
  w_SlCol = aSCol = acceptance::RgbInRange(col);
}

void TJGdata::A_SColRGB(int32_t r, int32_t g, int32_t b) {
  A_SCol(acceptance::RgbOfParts(r, g, b));
}

void TJGdata::A_Attr(int32_t att) {
  // z4 and z5 exclude each other: z5 wins.
  int32_t bits = att & (1 | 2 | 4 | 16);
  // Only bits 1, 2, 4, 8 and 16 survive. For example, att 31 gives 23 (bit 8 dropped because 16 is
  // set), att 12 gives 12, and att 32 gives 0.
  if ((att & 8) != 0 && (att & 16) == 0) bits |= 8;
  w_Attr = bits;
}

// ---- shared steps -------------------------------------------------------------------------------------

void TJGdata::SetEntText(TJwwEntText& t) const {
  // Only the text fields cc, cn, mw, mh, md, fo and att.Col are set here. The caller appends the
  // entity and sets position and string.
  t.cc = w_Mbs;
  t.cn = w_Mjs;
  // Kinds 1 to 10 take sizes and colour from the Mojisyu table and ignore the free kind's values
  // in the write state. Any other kind, 0 included, uses w_MjsW, w_MjsH, w_MjsD and w_MjsC. Since
  // att.Col is overwritten, this must run after SetEntAttr, as A_Dim orders it.
  if (t.cn >= 1 && t.cn <= 10) {
    const TJwwMojisyu& kind = Mojisyu[t.cn];
    t.mw = kind.MjsW;
    t.mh = kind.MjsH;
    t.md = kind.MjsD;
    t.att.Col = kind.MjsC;
  } else {
    t.mw = w_MjsW;
    t.mh = w_MjsH;
    t.md = w_MjsD;
    t.att.Col = w_MjsC;
  }
  t.fo = w_Font;
}

// ---- entity builders ----------------------------------------------------------------------------------

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
  // Input whose two ends SamePointExclusive reports as one point appends nothing.
  if (SamePointExclusive(ax1, ay1, ax2, ay2)) return;
  // AppendEntity gives the new element by reference, and AssignLineFields fills it and hands the
  // same element back. That is why the other builders can chain a member assignment onto it.
  AssignLineFields(AppendEntity(vokta::kKindLine, EntLine, EntLineN), ax1, ay1, ax2, ay2);
}

void TJGdata::A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  BuildWithAttr(at, EntLine, EntLineN, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Ten(double ax, double ay) {
  // A point has no geometry check. After its fields are assigned, its colour is replaced with the
  // point colour w_PtCol.
  AssignLineFields(AppendEntity(vokta::kKindPoint, EntPnt, EntPntN), ax, ay).att.Col = w_PtCol;
}

void TJGdata::A_Ten(const TJwwEntAttr& at, double ax, double ay) {
  BuildWithAttr(at, EntPnt, EntPntN, [&] { A_Ten(ax, ay); });
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {
  // The size and code are brought into range by MarkSizeInRange and MarkCodeInRange rather than
  // causing a drop; the colour then becomes w_PtCol, as for points.
  AssignLineFields(AppendEntity(vokta::kKindMark, EntMark, EntMarkN), ax, ay,
                   acceptance::MarkSizeInRange(abai), aang, acceptance::MarkCodeInRange(acod))
      .att.Col = w_PtCol;
}

void TJGdata::A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang, int32_t acod) {
  BuildWithAttr(at, EntMark, EntMarkN, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
  // A radius that TooSmall rejects appends nothing, so the attributed form leaves EntCirc
  // untouched.
  if (TooSmall(ar)) return;
  AssignLineFields(AppendEntity(vokta::kKindCircle, EntCirc, EntCircN), ax, ay, ar);
}

void TJGdata::A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar) {
  BuildWithAttr(at, EntCirc, EntCircN, [&] { A_Circle(ax, ay, ar); });
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) {
  if (TooSmall(ar)) return;
  // A zero height ratio becomes 1, unlike the arc command, which drops such an arc.
  AssignLineFields(AppendEntity(vokta::kKindArc, EntArc, EntArcN), ax, ay, ar, asa, aea,
                   tolerance::IsZero(ah) ? 1.0 : ah, aka);
}

void TJGdata::A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
  BuildWithAttr(at, EntArc, EntArcN, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

void TJGdata::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am) {
  // A text is dropped when ax2 and ay2 are both zero or when the string is blank.
  if ((tolerance::IsZero(ax2) && tolerance::IsZero(ay2)) || Blank(am)) return;
  TJwwEntText& e = AppendEntity(vokta::kKindText, EntText, EntTextN);
  // The text number is range-checked before SetEntText fills the kind fields; AssignLineFields
  // then sets position and string last.
  e.no = acceptance::TextNoInRange(ano);
  SetEntText(e);
  AssignLineFields(e, ax1, ay1, ax2, ay2, am);
}

void TJGdata::A_Text(const TJwwEntAttr& at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
                     std::u16string_view am) {
  BuildWithAttr(at, EntText, EntTextN, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                    double ty2, std::u16string_view m) {
  if (SamePointExclusive(lx1, ly1, lx2, ly2) || (tolerance::IsZero(tx2) && tolerance::IsZero(ty2))) return;
  TJwwEntDim& e = AppendEntity(vokta::kKindDim, EntDim, EntDimN);
  // The dimension line and its text each take the write state's attributes separately, and the
  // text colour is then overwritten by SetEntText.
  SetEntAttr(e.lin.att);
  AssignLineFields(e.lin, lx1, ly1, lx2, ly2);
  SetEntAttr(e.txt.att);
  e.txt.no = acceptance::kDimensionTextNo;
  SetEntText(e.txt);
  // A blank string is replaced by DimLengthText of the line's two ends. The result is held in a
  // local string, so the view passed on stays valid through the call.
  const std::u16string text = Blank(m) ? DimLengthText(lx1, ly1, lx2, ly2) : std::u16string(m);
  AssignLineFields(e.txt, tx1, ty1, tx2, ty2, std::u16string_view(text));
}

void TJGdata::A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
                    double ty1, double tx2, double ty2, std::u16string_view m) {
  // BuildWithAttr cannot serve here because three attribute sets change, but the copy is taken
  // first for the same reason it gives.
  const TJwwEntAttr copy = at;
  const int32_t before = EntDimN;
  A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
  if (EntDimN == before) return;
  TJwwEntDim& e = EntDim[static_cast<size_t>(EntDimN - 1)];
  // The whole entity, its line and its text all receive the copy.
  e.att = e.lin.att = e.txt.att = copy;
  // The text of a dimension keeps the colour of its text kind.
  if (e.txt.cn >= 1 && e.txt.cn <= 10) e.txt.att.Col = Mojisyu[e.txt.cn].MjsC;
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (SamePointExclusive(ax1, ay1, ax2, ay2)) return;
  TJwwEntSld2& e = AppendEntity(vokta::kKindSolid2, EntSld2, EntSld2N);
  // This solid does not go through AssignLineFields. Its colour comes from w_SlCol and its corners
  // are set one by one.
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TJGdata::A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  BuildWithAttr(at, EntSld2, EntSld2N, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  // An entity is appended only inside the callback SendSolid3 invokes, the same rule
  // TEncodedSolids::S_Solid3 follows for its lines. The corners arrive as x1, y1, x2, y2, x3, y3.
  acceptance::SendSolid3(ax1, ay1, ax2, ay2, ax3, ay3, [this](std::initializer_list<double> corners) {
    TJwwEntSld3& e = AppendEntity(vokta::kKindSolid3, EntSld3, EntSld3N);
    e.Color = w_SlCol;
    const double* c = corners.begin();
    // Both tuples hold references, so this one assignment copies the six corner values into the
    // entity.
    std::tie(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3) = std::tie(c[0], c[1], c[2], c[3], c[4], c[5]);
  });
}

void TJGdata::A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3) {
  BuildWithAttr(at, EntSld3, EntSld3N, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                       double ay4) {
  // The solid goes as the command S_Solid4 sends it: a triangle once two neighbouring corners meet.
  acceptance::SendSolid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4,
                         [this](std::initializer_list<double> corners) {
                           const double* c = corners.begin();
                           // A six-value call is routed to A_Solid3, so it lands in EntSld3 with
                           // w_SlCol and leaves EntSld4N unchanged.
                           if (corners.size() == 6) return A_Solid3(c[0], c[1], c[2], c[3], c[4], c[5]);
                           TJwwEntSld4& e = AppendEntity(vokta::kKindSolid4, EntSld4, EntSld4N);
                           e.Color = w_SlCol;
                           std::tie(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4) =
                               std::tie(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
                         });
}

void TJGdata::A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3, double ax4, double ay4) {
  // A solid that reduces to a triangle takes `at` as well: the caller asked for these attributes.
  BuildWithAttr(at, EntSld3, EntSld3N, [&] {
    // The outer call watches EntSld3N and this inner one EntSld4N, so whichever array grew gets
    // `at`. For example, a reduced solid grows EntSld3N from 2 to 3, and only EntSld3[2] changes.
    BuildWithAttr(at, EntSld4, EntSld4N, [&] { A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); });
  });
}

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) {
  // Radius and height ratio must pass CircularSolidFits and the code must pass SolidCCode;
  // otherwise nothing is appended.
  if (!CircularSolidFits(ar, ah) || !acceptance::SolidCCode(acod)) return;
  AssignLineFields(AppendEntity(vokta::kKindSolidC, EntSldC, EntSldCN), ax, ay, ar, ah, aka, asa, ada, acod)
      .Color = w_SlCol;
}

void TJGdata::A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int32_t acod) {
  BuildWithAttr(at, EntSldC, EntSldCN, [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) {
  // A_SolidD appends to EntSldE with kind kKindSolidE and checks its code with SolidDCode; its
  // attributed form watches EntSldEN to match.
  if (!CircularSolidFits(ar, ah) || !acceptance::SolidDCode(acod)) return;
  AssignLineFields(AppendEntity(vokta::kKindSolidE, EntSldE, EntSldEN), ax, ay, ar, ah, aka, asa, ada, acod)
      .Color = w_SlCol;
}

void TJGdata::A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int32_t acod) {
  BuildWithAttr(at, EntSldE, EntSldEN, [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
  // RingFits checks the outer radius, height ratio and inner radius ari together; a failing ring
  // appends nothing.
  if (!RingFits(ar, ah, ari)) return;
  AssignLineFields(AppendEntity(vokta::kKindSolidO, EntSldO, EntSldON), ax, ay, ar, ah, aka, asa, ada, ari)
      .Color = w_SlCol;
}

void TJGdata::A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
  BuildWithAttr(at, EntSldO, EntSldON, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
  // The same RingFits check as A_SolidO applies, but the entity goes to EntSldG with kind
  // kKindSolidG.
  if (!RingFits(ar, ah, ari)) return;
  AssignLineFields(AppendEntity(vokta::kKindSolidG, EntSldG, EntSldGN), ax, ay, ar, ah, aka, asa, ada, ari)
      .Color = w_SlCol;
}

void TJGdata::A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
  BuildWithAttr(at, EntSldG, EntSldGN, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}
