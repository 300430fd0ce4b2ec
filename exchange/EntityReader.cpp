// The entity lines of JWC_TEMP.TXT: each appends one entity to the model, except the line of a dimension,
// which waits in EntSunLine for the "cs" text that completes it.
#include <string>
#include <string_view>
#include <type_traits>

#include "exchange/Acceptance.h"
#include "exchange/EntityFields.h"
#include "exchange/JwwGaibu.h"
#include "exchange/LineTokens.h"
#include "exchange/ModelInternals.h"
#include "util/MyFunc.h"
#include "util/PointRules.h"

// Keywords as sized views: the reader compares every line's first token with several of them, and a plain
// literal would be measured anew each time.
using namespace std::string_view_literals;

namespace {

using acceptance::kDimensionTextNo;

struct Corner {
  double x = 0.0;
  double y = 0.0;
};

// Whether corners i and j of a solid are one corner: the reader's own, finer rule.
bool OneCorner(const Corner* p, int i, int j) {
  return SamePointFine(p[i].x, p[i].y, p[j].x, p[j].y);
}

// The corners a solid keeps, by index, once coinciding ones are dropped.
struct CornerPick {
  int32_t n = 0;
  int32_t at[4] = {};
};

CornerPick PickThree(const Corner* p) {
  if (OneCorner(p, 0, 1)) return {2, {0, 2}};
  if (OneCorner(p, 1, 2)) return {2, {0, 1}};
  return {3, {0, 1, 2}};
}

CornerPick PickFour(const Corner* p) {
  const bool c12 = OneCorner(p, 0, 1), c13 = OneCorner(p, 0, 2), c14 = OneCorner(p, 0, 3);
  const bool c23 = OneCorner(p, 1, 2), c24 = OneCorner(p, 1, 3), c34 = OneCorner(p, 2, 3);
  if (c12 && c13) return {2, {0, 3}};
  if (c23 && c24) return {2, {0, 1}};
  if (c12 && c34) return {2, {0, 2}};
  if (c14 || c24 || c34) return {3, {0, 1, 2}};
  if (c13 || c23) return {3, {0, 1, 3}};
  if (c12) return {3, {0, 2, 3}};
  return {4, {0, 1, 2, 3}};
}

void PlaceCorner(const Corner& c, double& x, double& y) {
  x = c.x;
  y = c.y;
}

// Fills the fields of `record` that its entity line carries, each from its own token.
template <typename Record>
Record& ReadTokens(Record& record, const TLineTokens& t) {
  entity_fields::ForEachField(record, [&t](const char*, auto& value, int32_t token) {
    using Value = std::remove_cvref_t<decltype(value)>;
    if (token == entity_fields::kNotOnTheLine) return;
    if constexpr (std::is_same_v<Value, double>) {
      value = t.Real(token);
    } else if constexpr (std::is_same_v<Value, int32_t>) {
      value = t.Int(token);
    } else if constexpr (std::is_same_v<Value, std::u16string>) {
      value = t[token];
    }
  });
  return record;
}

// Points, markers and solids take the point or solid colour in force, not the entity colour.
template <typename Record>
void ReadInPointColour(Record& record, const TLineTokens& t, int32_t colour) {
  ReadTokens(record, t).att.Col = colour;
}
template <typename Record>
void ReadInSolidColour(Record& record, const TLineTokens& t, int32_t colour) {
  ReadTokens(record, t).Color = colour;
}

}  // namespace

TJGdata::TLineUse TJGdata::ReadEntityLine(const TLineTokens& t) {
  const std::u16string_view t0 = t[0];
  const int32_t n = t.Count();
  const int32_t textNo = acceptance::TextNoOf(t0);
  if (t0 == u"ci"sv && n == 4) {
    ReadTokens(AppendEntity(vokta::kKindCircle, EntCirc, EntCircN), t);
  } else if (t0 == u"ci"sv && n >= 8) {
    ReadTokens(AppendEntity(vokta::kKindArc, EntArc, EntArcN), t);
  } else if (textNo >= 0 && n >= 6) {
    if (textNo == kDimensionTextNo && w_DimFl) {
      ReadDimension(t);
    } else {
      FillText(AppendEntity(vokta::kKindText, EntText, EntTextN), textNo, t);
    }
  } else if (t0 == u"pt"sv && n == 3) {
    ReadInPointColour(AppendEntity(vokta::kKindPoint, EntPnt, EntPntN), t, w_PtCol);
  } else if (t0 == u"pt"sv && n >= 6) {
    ReadInPointColour(AppendEntity(vokta::kKindMark, EntMark, EntMarkN), t, w_PtCol);
  } else if (t0 == u"BL"sv && n >= 4) {
    ReadTokens(AppendEntity(vokta::kKindBlock, EntBlk, EntBlkN), t);
  } else if (t0 == u"sl"sv && (n == 5 || n == 7 || n >= 9)) {
    ReadSolid(t);
  } else if (t0 == u"sc"sv && n >= 9) {
    ReadInSolidColour(AppendEntity(vokta::kKindSolidC, EntSldC, EntSldCN), t, w_SlCol);
  } else if (t0 == u"se"sv && n >= 9) {
    ReadInSolidColour(AppendEntity(vokta::kKindSolidE, EntSldE, EntSldEN), t, w_SlCol);
  } else if (t0 == u"so"sv && n >= 9) {
    ReadInSolidColour(AppendEntity(vokta::kKindSolidO, EntSldO, EntSldON), t, w_SlCol);
  } else if (t0 == u"sg"sv && n >= 9) {
    ReadInSolidColour(AppendEntity(vokta::kKindSolidG, EntSldG, EntSldGN), t, w_SlCol);
  } else if (n == 4) {
    // Any other line of four tokens is a line, its first token read as a number too. It keeps a curve or
    // a dimension open.
    ReadLine(t.Real(0), t.Real(1), t.Real(2), t.Real(3));
    return TLineUse::FourTokens;
  } else {
    return TLineUse::None;  // not an entity line
  }
  EndEntity(true);
  return TLineUse::Keyword;
}

void TJGdata::EndEntity(bool endsModes) {
  w_Attr = 0;
  w_IPNo = 0;
  if (!endsModes) return;
  w_CrvFl = false;
  w_DimFl = false;
}

// A text takes its colour and sizes from the text kind in force, not from the entity colour.
void TJGdata::FillText(TJwwEntText& text, int32_t no, const TLineTokens& t) const {
  text.no = no;
  SetEntText(text);
  ReadTokens(text, t);
}

// "msg", the dimension line, then this "cs" line: the dimension takes the pending line with the attributes
// it had, and the text with the attributes in force now.
void TJGdata::ReadDimension(const TLineTokens& t) {
  TJwwEntDim& dim = AppendEntity(vokta::kKindDim, EntDim, EntDimN);
  dim.lin = EntSunLine;
  dim.lin.CrvNo = 0;
  SetEntAttr(dim.txt.att);
  FillText(dim.txt, kDimensionTextNo, t);
}

// "sl" with two, three or four corners; coinciding corners are dropped, which may make a smaller solid.
void TJGdata::ReadSolid(const TLineTokens& t) {
  const int32_t corners = t.Count() == 5 ? 2 : t.Count() == 7 ? 3 : 4;
  Corner p[4];
  for (int32_t i = 0; i < corners; ++i) p[i] = Corner{t.Real(2 * i + 1), t.Real(2 * i + 2)};
  const CornerPick pick = corners == 2 ? CornerPick{2, {0, 1}} : corners == 3 ? PickThree(p) : PickFour(p);
  const auto corner = [&p, &pick](int32_t i) { return p[pick.at[i]]; };
  if (pick.n == 2) {
    TJwwEntSld2& s = AppendEntity(vokta::kKindSolid2, EntSld2, EntSld2N);
    s.Color = w_SlCol;
    PlaceCorner(corner(0), s.x1, s.y1);
    PlaceCorner(corner(1), s.x2, s.y2);
  } else if (pick.n == 3) {
    TJwwEntSld3& s = AppendEntity(vokta::kKindSolid3, EntSld3, EntSld3N);
    s.Color = w_SlCol;
    PlaceCorner(corner(0), s.x1, s.y1);
    PlaceCorner(corner(1), s.x2, s.y2);
    PlaceCorner(corner(2), s.x3, s.y3);
  } else {
    TJwwEntSld4& s = AppendEntity(vokta::kKindSolid4, EntSld4, EntSld4N);
    s.Color = w_SlCol;
    PlaceCorner(corner(0), s.x1, s.y1);
    PlaceCorner(corner(1), s.x2, s.y2);
    PlaceCorner(corner(2), s.x3, s.y3);
    PlaceCorner(corner(3), s.x4, s.y4);
  }
}

// In dimension mode the line is held for the dimension; otherwise it is a line entity, of the open curve if
// any. Either way it ends its entity but not the curve or dimension.
void TJGdata::ReadLine(double x1, double y1, double x2, double y2) {
  TJwwEntLine* line = &EntSunLine;
  if (w_DimFl) {
    SetEntAttr(EntSunLine.att);
    EntSunLine.CrvNo = 0;
  } else {
    line = &AppendEntity(vokta::kKindLine, EntLine, EntLineN);
    line->CrvNo = w_CrvFl ? w_CrvNo : 0;
  }
  line->x1 = x1;
  line->y1 = y1;
  line->x2 = x2;
  line->y2 = y2;
  EndEntity(false);
}
