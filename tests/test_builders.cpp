// Attribute setters and entity builders: what is appended and what is dropped, the corrections, the forms
// with their own attributes, the growth of the arrays, and the write state shared with the attribute
// commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CommandLines.h"
#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "testing/ModelProbe.h"
#include "util/MyFunc.h"

namespace {

using Probe = TJGdataProbe;
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// Compares the seven attribute fields one by one.
bool SameAttr(const TJwwEntAttr& a, const TJwwEntAttr& b) {
  return a.IPNo == b.IPNo && a.LGrp == b.LGrp && a.Lay == b.Lay && a.Col == b.Col && a.Ltp == b.Ltp &&
         a.Wid == b.Wid && a.Attr == b.Attr;
}

// The count of every kind, in kind-code order 1..15.
std::vector<int32_t> Counts(const TJGdata& g) {
  // Kind codes 1..15 map to indexes 0..14, so expected[kind − 1] below marks the one kind a case
  // adds.
  return {g.EntLineN, g.EntCircN, g.EntArcN,  g.EntTextN, g.EntPntN,  g.EntMarkN, g.EntDimN, g.EntBlkN,
          g.EntSld2N, g.EntSld3N, g.EntSld4N, g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN};
}

struct BuildCase {
  const char* name;
  std::function<void(TJGdata&)> build;
  int32_t kind;  // the kind code of the one entity added; 0 when the input is dropped
};

// The table is built once, on the first call. A line of 5e-11 is dropped, while lines of 1e-10 and
// 2e-10 are kept. A four-point solid with two neighbouring corners equal becomes a three-point
// solid; equal opposite corners, or three equal corners, drop it. A three-point solid on one line
// is kept, but two equal corners drop it. A text made only of spaces, an ideographic space and a
// tab is dropped.
const std::vector<BuildCase>& BuildCases() {
  static const std::vector<BuildCase> cases = {
      {"line shorter than the tolerance", [](TJGdata& g) { g.A_Line(0, 0, 5e-11, 0); }, 0},
      {"line of twice the tolerance", [](TJGdata& g) { g.A_Line(0, 0, 2e-10, 0); }, vokta::kKindLine},
      {"line exactly the tolerance long (strict test)", [](TJGdata& g) { g.A_Line(0, 0, 1e-10, 0); },
       vokta::kKindLine},
      {"line short on both axes", [](TJGdata& g) { g.A_Line(3, 3, 3 + 5e-11, 3 - 5e-11); }, 0},
      {"point", [](TJGdata& g) { g.A_Ten(0, 0); }, vokta::kKindPoint},
      {"marker with bad code and size", [](TJGdata& g) { g.A_Mark(0, 0, 0, 45, 99); }, vokta::kKindMark},
      {"circle radius below the tolerance", [](TJGdata& g) { g.A_Circle(0, 0, 5e-11); }, 0},
      {"circle negative radius", [](TJGdata& g) { g.A_Circle(0, 0, -5); }, 0},
      {"circle", [](TJGdata& g) { g.A_Circle(0, 0, 2e-10); }, vokta::kKindCircle},
      {"arc radius below the tolerance", [](TJGdata& g) { g.A_Arc(0, 0, 5e-11, 0, 90, 1, 0); }, 0},
      {"arc with zero h is kept", [](TJGdata& g) { g.A_Arc(0, 0, 5, 0, 90, 0, 0); }, vokta::kKindArc},
      {"text without direction", [](TJGdata& g) { g.A_Text(0, 0, 0, 5e-11, -5e-11, u"a"); }, 0},
      {"text with y direction only", [](TJGdata& g) { g.A_Text(0, 0, 0, 0, 3, u"a"); }, vokta::kKindText},
      {"text of blanks", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, U(" \u3000\t ")); }, 0},
      {"dimension line of no length", [](TJGdata& g) { g.A_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"x"); }, 0},
      {"dimension text without direction", [](TJGdata& g) { g.A_Dim(0, 0, 5, 0, 0, 0, 0, 0, u"x"); }, 0},
      {"dimension", [](TJGdata& g) { g.A_Dim(0, 0, 5, 0, 0, 0, 1, 0, u""); }, vokta::kKindDim},
      {"two-point solid collapsed", [](TJGdata& g) { g.A_Solid2(1, 1, 1, 1 + 5e-11); }, 0},
      {"two-point solid", [](TJGdata& g) { g.A_Solid2(1, 1, 2, 1); }, vokta::kKindSolid2},
      {"three-point solid, corners 1 and 2", [](TJGdata& g) { g.A_Solid3(0, 0, 0, 0, 1, 1); }, 0},
      {"three-point solid, corners 2 and 3", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 1, 1, 1); }, 0},
      {"three-point solid, corners 3 and 1", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 1, 0, 0); }, 0},
      {"three-point solid on one line", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 1, 2, 2); }, vokta::kKindSolid3},
      {"four-point solid", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, vokta::kKindSolid4},
      {"four-point solid, P1 = P2", [](TJGdata& g) { g.A_Solid4(0, 0, 0, 0, 1, 1, 0, 1); },
       vokta::kKindSolid3},
      {"four-point solid, P1 = P3", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }, 0},
      {"four-point solid, P1 = P4", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 0); },
       vokta::kKindSolid3},
      {"four-point solid, P2 = P3", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 0, 0, 1); },
       vokta::kKindSolid3},
      {"four-point solid, P2 = P4", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, 0},
      {"four-point solid, P3 = P4", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 1, 1); },
       vokta::kKindSolid3},
      {"four-point solid, P1 = P2 = P3", [](TJGdata& g) { g.A_Solid4(0, 0, 0, 0, 0, 0, 0, 1); }, 0},
      {"sc solid, code 5", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1, 0, 0, 90, 5); }, vokta::kKindSolidC},
      {"sc solid, code -1", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1, 0, 0, 90, -1); }, vokta::kKindSolidC},
      {"sc solid, code 1", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1, 0, 0, 90, 1); }, 0},
      {"sc solid, zero h", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 0, 0, 0, 90, 0); }, 0},
      {"sc solid, small radius", [](TJGdata& g) { g.A_SolidC(0, 0, 1e-11, 1, 0, 0, 90, 0); }, 0},
      {"se solid, code 100", [](TJGdata& g) { g.A_SolidD(0, 0, 5, 1, 0, 0, 90, 100); }, vokta::kKindSolidE},
      {"se solid, code 5", [](TJGdata& g) { g.A_SolidD(0, 0, 5, 1, 0, 0, 90, 5); }, 0},
      {"se solid, zero h", [](TJGdata& g) { g.A_SolidD(0, 0, 5, -5e-11, 0, 0, 90, 0); }, 0},
      {"so solid, inner radius 4.9", [](TJGdata& g) { g.A_SolidO(0, 0, 5, 1, 0, 0, 90, 4.9); },
       vokta::kKindSolidO},
      {"so solid, inner = outer radius", [](TJGdata& g) { g.A_SolidO(0, 0, 5, 1, 0, 0, 90, 5); }, 0},
      {"so solid, inner radius zero", [](TJGdata& g) { g.A_SolidO(0, 0, 5, 1, 0, 0, 90, 0); }, 0},
      {"so solid, zero h", [](TJGdata& g) { g.A_SolidO(0, 0, 5, 0, 0, 0, 90, 1); }, 0},
      {"sg solid", [](TJGdata& g) { g.A_SolidG(0, 0, 5, 1, 0, 0, 90, 1); }, vokta::kKindSolidG},
      {"sg solid, inner radius above outer", [](TJGdata& g) { g.A_SolidG(0, 0, 5, 1, 0, 0, 90, 6); }, 0},
  };
  return cases;
}

// Each case runs on a fresh model. A dropped input must leave EntN at 0 and EntNo without storage,
// so nothing grew. A kept input must be the single entity, with that kind's count 1 and the other
// fourteen counts 0.
TEST(Builders, AppendOneEntityOrDropTheInputWithoutATrace) {
  for (const BuildCase& c : BuildCases()) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    c.build(g);
    std::vector<int32_t> expected(15, 0);
    if (c.kind == 0) {
      EXPECT_EQ(g.EntN, 0);
      EXPECT_TRUE(g.EntNo.empty());
    } else {
      expected[static_cast<size_t>(c.kind - 1)] = 1;
      ASSERT_EQ(g.EntN, 1);
      // Each EntNo entry pairs a kind code, yn, with an index, no, into that kind's array.
      EXPECT_EQ(g.EntNo[0].yn, c.kind);
      EXPECT_EQ(g.EntNo[0].no, 0);
    }
    EXPECT_EQ(Counts(g), expected);
  }
}

// Builders store their arguments in the entity's fields as given, apart from the corrections
// checked here.
TEST(Builders, FieldsAndCorrections) {
  TJGdata g;
  g.A_Line(1, 2, 3, 4);
  const TJwwEntLine& line = g.EntLine[0];
  EXPECT_EQ(line.CrvNo, 0);
  EXPECT_EQ((std::vector<double>{line.x1, line.y1, line.x2, line.y2}), (std::vector<double>{1, 2, 3, 4}));
  g.A_Circle(1, 2, 3);
  g.A_Ten(4, 5);
  const TJwwEntCircle& circle = g.EntCirc[0];
  EXPECT_EQ((std::vector<double>{circle.cx, circle.cy, circle.cr, g.EntPnt[0].px, g.EntPnt[0].py}),
            (std::vector<double>{1, 2, 3, 4, 5}));

  // Marker codes outside -7..11 become -3, a near-zero size 1.
  g.A_Mark(1, 2, 0, 45, 12);
  // 5e-11 counts as near zero and becomes 1, while −2 is kept, so a negative size is not
  // corrected.
  g.A_Mark(1, 2, 5e-11, 45, -8);
  g.A_Mark(1, 2, -2, 30, -7);
  g.A_Mark(1, 2, 3, 30, 11);
  ASSERT_EQ(g.EntMarkN, 4);
  EXPECT_EQ(g.EntMark[0].cod, -3);
  EXPECT_EQ(g.EntMark[0].bai, 1.0);
  EXPECT_EQ(g.EntMark[0].ang, 45.0);
  EXPECT_EQ(g.EntMark[1].cod, -3);
  EXPECT_EQ(g.EntMark[1].bai, 1.0);
  EXPECT_EQ(g.EntMark[2].cod, -7);
  EXPECT_EQ(g.EntMark[2].bai, -2.0);
  EXPECT_EQ(g.EntMark[3].cod, 11);

  // An arc with a near-zero h gets h 1; others keep theirs.
  g.A_Arc(1, 2, 3, 10, 20, 0, 0.5);
  // −0.5 is far from zero, so it stays. ka stays 0.5 in both arcs.
  g.A_Arc(1, 2, 3, 10, 20, -0.5, 0.5);
  EXPECT_EQ((std::vector<double>{g.EntArc[0].cx, g.EntArc[0].cy, g.EntArc[0].cr}),
            (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(g.EntArc[0].he, 1.0);
  EXPECT_EQ(g.EntArc[0].sa, 10.0);
  EXPECT_EQ(g.EntArc[0].ea, 20.0);
  EXPECT_EQ(g.EntArc[0].ka, 0.5);
  EXPECT_EQ(g.EntArc[1].he, -0.5);

  // Text numbers outside 0..9 become 0; the text keeps its own spaces.
  g.A_Text(12, 5, 6, 1, 0, u"  ab ");
  EXPECT_EQ((std::vector<double>{g.EntText[0].x1, g.EntText[0].y1, g.EntText[0].x2, g.EntText[0].y2}),
            (std::vector<double>{5, 6, 1, 0}));
  // −1 is below the range and becomes 0; 9, the top of the range, is kept.
  g.A_Text(-1, 0, 0, 1, 0, u"c");
  g.A_Text(9, 0, 0, 1, 0, u"d");
  EXPECT_EQ(g.EntText[0].no, 0);
  EXPECT_EQ(g.EntText[0].st, u"  ab ");
  EXPECT_EQ(g.EntText[1].no, 0);
  EXPECT_EQ(g.EntText[2].no, 9);

  // A_SolidC's arguments go to cx, cy, cr, he, ka, sa, da and fl in that order; fl 100 is kept.
  g.A_SolidC(1, 2, 3, 4, 5, 6, 7, 100);
  const TJwwEntSldC& sc = g.EntSldC[0];
  EXPECT_EQ((std::vector<double>{sc.cx, sc.cy, sc.cr, sc.he, sc.ka, sc.sa, sc.da}),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(sc.fl, 100);
  g.A_SolidG(1, 2, 3, 4, 5, 6, 7, 2.5);
  EXPECT_EQ(g.EntSldG[0].ri, 2.5);
  EXPECT_EQ(g.EntSldG[0].da, 7.0);
}

// (0,0)–(3,4) is 5 long, so an empty or blank text becomes RealToText(5), and a length within
// 5e-11 of 5 gives the same text. A text with any other character is kept, spaces included. The
// text's position and direction come from the next four arguments.
TEST(Builders, DimensionTextDefaultsToTheLineLength) {
  TJGdata g;
  g.A_Dim(0, 0, 3, 4, 10, 11, 1, 0, u"");
  g.A_Dim(0, 0, 3, 4, 10, 11, 1, 0, U(" \u3000"));
  g.A_Dim(0, 0, 0, 4.99999999999997, 10, 11, 1, 0, u"");  // within 5e-11 of 5
  g.A_Dim(0, 0, 0, 2.5, 10, 11, 1, 0, u" own ");
  ASSERT_EQ(g.EntDimN, 4);
  EXPECT_EQ(g.EntDim[0].txt.st, RealToText(5));
  EXPECT_EQ(g.EntDim[1].txt.st, RealToText(5));
  EXPECT_EQ(g.EntDim[2].txt.st, RealToText(5));
  EXPECT_EQ(g.EntDim[3].txt.st, u" own ");
  const TJwwEntDim& d = g.EntDim[0];
  EXPECT_EQ(d.txt.no, 2);
  EXPECT_EQ(d.lin.CrvNo, 0);
  EXPECT_EQ((std::vector<double>{d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2}), (std::vector<double>{0, 0, 3, 4}));
  EXPECT_EQ((std::vector<double>{d.txt.x1, d.txt.y1, d.txt.x2, d.txt.y2}),
            (std::vector<double>{10, 11, 1, 0}));
}

// A repeated corner is removed as follows: P2 goes for P1 = P2, P3 for P2 = P3, and P4 for P3 = P4
// or P1 = P4. The three corners left keep their order.
TEST(Builders, FourPointSolidReducesToTheRightTriangle) {
  struct Case {
    std::vector<double> corners;  // x1 y1 .. x4 y4
    std::vector<double> triangle;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 2, 2, 0, 3}, {0, 0, 2, 2, 0, 3}},  // P1 = P2: P1, P3, P4
      {{0, 0, 1, 0, 2, 2, 0, 0}, {0, 0, 1, 0, 2, 2}},  // P1 = P4: P1, P2, P3
      {{0, 0, 1, 0, 1, 0, 0, 3}, {0, 0, 1, 0, 0, 3}},  // P2 = P3: P1, P2, P4
      {{0, 0, 1, 0, 2, 2, 2, 2}, {0, 0, 1, 0, 2, 2}},  // P3 = P4: P1, P2, P3
  };
  for (const Case& c : cases) {
    TJGdata g;
    const auto& p = c.corners;
    g.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    ASSERT_EQ(g.EntSld3N, 1);
    EXPECT_EQ(g.EntSld4N, 0);
    EXPECT_EQ(g.EntNo[0].yn, vokta::kKindSolid3);
    const TJwwEntSld3& t = g.EntSld3[0];
    EXPECT_EQ((std::vector<double>{t.x1, t.y1, t.x2, t.y2, t.x3, t.y3}), c.triangle);
  }
}

TEST(Builders, NewEntitiesTakeTheWriteState) {
  TJGdata g;
  g.A_LGrp(3);
  g.A_Lay(4);
  g.A_Col(5, 0);
  g.A_Ltp(6, 0);
  g.A_Wid(7);
  g.A_Attr(1);
  g.A_PCol(8, 0);
  g.A_SCol(255);
  g.A_Mbs(4);
  g.A_Font(u"Font A");
  Probe::w_IPNo(g) = 9;
  // Kind 3's table entry is filled first. A_Mjs(3, …) with zero sizes and colour then takes that
  // entry, which is why mw, mh, md 4, 5, 0.5 and colour 7 show up in the text below.
  g.Mojisyu[3] = TJwwMojisyu{4.0, 5.0, 0.5, 7};
  g.A_Mjs(3, 0, 0, 0, 0, 0);
  // The values set above: IPNo 9, LGrp 3, Lay 4, Col 5, Ltp 6, Wid 7, Attr 1.
  const TJwwEntAttr expected{9, 3, 4, 5, 6, 7, 1};

  // Each of these takes the full write state, and the solids' own Color comes from A_SCol(255).
  g.A_Line(0, 0, 1, 0);
  g.A_Circle(0, 0, 1);
  g.A_Arc(0, 0, 1, 0, 90, 1, 0);
  g.A_Solid2(0, 0, 1, 0);
  g.A_Solid3(0, 0, 1, 0, 0, 1);
  g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 0);
  g.A_SolidD(0, 0, 1, 1, 0, 0, 90, 0);
  g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 1);
  g.A_SolidG(0, 0, 2, 1, 0, 0, 90, 1);
  for (const TJwwEntAttr* att :
       {&g.EntLine[0].att, &g.EntCirc[0].att, &g.EntArc[0].att, &g.EntSld2[0].att, &g.EntSld3[0].att,
        &g.EntSld4[0].att, &g.EntSldC[0].att, &g.EntSldE[0].att, &g.EntSldO[0].att, &g.EntSldG[0].att}) {
    EXPECT_TRUE(SameAttr(*att, expected));
  }
  for (int32_t color : {g.EntSld2[0].Color, g.EntSld3[0].Color, g.EntSld4[0].Color, g.EntSldC[0].Color,
                        g.EntSldE[0].Color, g.EntSldO[0].Color, g.EntSldG[0].Color}) {
    EXPECT_EQ(color, 255);
  }

  // Points and markers take the point colour.
  g.A_Ten(0, 0);
  g.A_Mark(0, 0, 1, 0, 1);
  EXPECT_EQ(g.EntPnt[0].att.Col, 8);
  EXPECT_EQ(g.EntMark[0].att.Col, 8);
  EXPECT_EQ(g.EntPnt[0].att.Lay, 4);

  // A text of kind 3 takes the sizes and colour of that kind.
  g.A_Text(1, 0, 0, 1, 0, u"t");
  const TJwwEntText& t = g.EntText[0];
  EXPECT_EQ(t.cn, 3);
  EXPECT_EQ(t.cc, 4);
  EXPECT_EQ(t.fo, u"Font A");
  EXPECT_EQ((std::vector<double>{t.mw, t.mh, t.md}), (std::vector<double>{4.0, 5.0, 0.5}));
  EXPECT_EQ(t.att.Col, 7);
  EXPECT_EQ(t.att.LGrp, 3);

  // The dimension's three attribute records come from the write state; its text from the text kind.
  g.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"d");
  const TJwwEntDim& d = g.EntDim[0];
  EXPECT_TRUE(SameAttr(d.att, expected));
  EXPECT_TRUE(SameAttr(d.lin.att, expected));
  EXPECT_EQ(d.txt.att.Col, 7);
  EXPECT_EQ(d.txt.att.Lay, 4);
  EXPECT_EQ(d.txt.cn, 3);

  // The free kind 0 carries the sizes and colour given to A_Mjs.
  g.A_Mjs(0, 2.5, 3.5, 0.25, 6, 0);
  g.A_Text(0, 0, 0, 1, 0, u"u");
  const TJwwEntText& free = g.EntText[1];
  EXPECT_EQ(free.cn, 0);
  EXPECT_EQ((std::vector<double>{free.mw, free.mh, free.md}), (std::vector<double>{2.5, 3.5, 0.25}));
  EXPECT_EQ(free.att.Col, 6);
}

// For width, −1 means the host's CurWid, which is itself corrected: 40000 gives 0 and 7 gives 7.
// Given values keep 0..30000, and anything outside becomes 0.
TEST(Builders, SettersCorrectTheirValues) {
  TJGdata g;
  g.CurWid = 40000;
  g.A_Wid(-1);
  EXPECT_EQ(Probe::w_Wid(g), 0);
  g.CurWid = 7;
  g.A_Wid(-1);
  EXPECT_EQ(Probe::w_Wid(g), 7);
  for (auto [given, stored] : Pairs{{30000, 30000}, {30001, 0}, {-2, 0}, {0, 0}}) {
    g.A_Wid(given);
    EXPECT_EQ(Probe::w_Wid(g), stored) << given;
  }

  // The stored value is not a plain clamp: 24 gives 16, 31 gives 23 and 33 gives 1, while 8, 7 and
  // 0 stand.
  for (auto [given, stored] : Pairs{{24, 16}, {8, 8}, {31, 23}, {0, 0}, {33, 1}, {7, 7}}) {
    g.A_Attr(given);
    EXPECT_EQ(Probe::w_Attr(g), stored) << given;
  }

  // Up to 8 is kept; 9 and −1 become 0.
  for (auto [given, stored] : Pairs{{9, 0}, {-1, 0}, {8, 8}}) {
    g.A_Mbs(given);
    EXPECT_EQ(Probe::w_Mbs(g), stored) << given;
  }

  // A 24-bit value: 0..16777215 is kept, and a negative value or 2^24 becomes 0. aSCol mirrors
  // what is stored.
  for (auto [given, stored] : Pairs{{-5, 0}, {16777216, 0}, {16777215, 16777215}, {255, 255}}) {
    g.A_SCol(given);
    EXPECT_EQ(Probe::w_SlCol(g), stored) << given;
    EXPECT_EQ(g.aSCol, stored) << given;
  }
  // The RGB form packs red + 256·green + 65536·blue. Red 300 counts as 0 and green 1 gives 256;
  // (0, 0, 255) gives 255·65536 = 16711680.
  g.A_SColRGB(300, 1, 0);  // red out of range becomes 0
  EXPECT_EQ(Probe::w_SlCol(g), 256);
  EXPECT_EQ(g.aSCol, 256);
  g.A_SColRGB(0, 0, 255);
  EXPECT_EQ(Probe::w_SlCol(g), 16711680);

  // An empty name and "<>" both fall back to the host's CurFont. Setting "other" first shows this
  // is a fallback rather than the old name kept. "<x>" is an ordinary name and is kept.
  g.CurFont = u"Host font";
  for (const char16_t* given : {u"", u"<>"}) {
    g.A_Font(u"other");
    g.A_Font(given);
    EXPECT_EQ(Probe::w_Font(g), u"Host font");
  }
  g.A_Font(u"<x>");
  EXPECT_EQ(Probe::w_Font(g), u"<x>");

  g.A_LGrp(99);  // unchecked
  g.A_Lay(-4);
  EXPECT_EQ(Probe::w_LGrp(g), 99);
  EXPECT_EQ(Probe::w_Lay(g), -4);
}

// With a second argument of 1, the first is a list position. Position 0 means the host's current
// value (CurCol 4, CurLtp 3), and other positions map to codes such as 12 → 103 and 10 → 11. With
// 0, the code is stored as given. aCol gets the code's display colour, or 0 for a code without
// one, such as 50.
TEST(Builders, ColourAndLineTypeSettersConvertListPositions) {
  TJGdata g;
  g.CurCol = 4;
  g.CurLtp = 3;
  g.A_Col(12, 1);
  EXPECT_EQ(Probe::w_Col(g), 103);
  EXPECT_EQ(g.aCol, MakeRGB(0, 255, 0));
  g.A_Col(0, 1);
  EXPECT_EQ(Probe::w_Col(g), 4);
  g.A_Col(102, 0);
  EXPECT_EQ(g.aCol, 255);
  g.A_Col(50, 0);  // no fixed display colour
  EXPECT_EQ(g.aCol, 0);

  g.A_Ltp(10, 1);
  EXPECT_EQ(Probe::w_Ltp(g), 11);
  g.A_Ltp(19, 1);
  EXPECT_EQ(Probe::w_Ltp(g), 31);
  g.A_Ltp(0, 1);
  EXPECT_EQ(Probe::w_Ltp(g), 3);
  g.A_Ltp(10, 0);
  EXPECT_EQ(Probe::w_Ltp(g), 10);

  // The point colour and text colour setters take list positions the same way and also update
  // aCol.
  g.A_PCol(25, 1);
  EXPECT_EQ(Probe::w_PtCol(g), 116);
  EXPECT_EQ(g.aCol, MakeRGB(128, 128, 128));

  g.A_Mjs(0, 2.5, 2.5, 0, 11, 1);
  EXPECT_EQ(Probe::w_MjsC(g), 102);
  EXPECT_EQ(g.aCol, 255);
}

// Kind 11 is out of range, so the host's kind 0 is used. With it come CurMjsW, CurMjsH, CurMjsD
// and CurMjsC instead of the values given, and aCol follows colour 104.
TEST(Builders, TextKindOutOfRangeFallsBackToTheHostsKind) {
  TJGdata g;
  g.CurMjs = 0;
  g.CurMjsW = 1.5;
  g.CurMjsH = 2.5;
  g.CurMjsD = 0.5;
  g.CurMjsC = 104;
  g.A_Mjs(11, 2, 2, 0, 5, 0);
  EXPECT_EQ(Probe::w_Mjs(g), 0);
  EXPECT_EQ(Probe::w_MjsW(g), 1.5);
  EXPECT_EQ(Probe::w_MjsH(g), 2.5);
  EXPECT_EQ(Probe::w_MjsD(g), 0.5);
  EXPECT_EQ(Probe::w_MjsC(g), 104);
  EXPECT_EQ(g.aCol, 16711680);

  // A host kind other than 0 keeps the sizes and colour given.
  g.CurMjs = 4;
  // −1 is out of range too, so the kind becomes 4, but the given sizes and colour stand.
  g.A_Mjs(-1, 3, 3.5, 0.25, 6, 0);
  EXPECT_EQ(Probe::w_Mjs(g), 4);
  EXPECT_EQ(Probe::w_MjsW(g), 3.0);
  EXPECT_EQ(Probe::w_MjsH(g), 3.5);
  EXPECT_EQ(Probe::w_MjsD(g), 0.25);
  EXPECT_EQ(Probe::w_MjsC(g), 6);
}

TEST(Builders, FormsWithAttributesGiveThoseAttributes) {
  // The write state is set to differ from at: point colour 8, solid colour 99, and text kind 2
  // with colour 9.
  const TJwwEntAttr at{1, 2, 3, 4, 5, 6, 7};
  TJGdata g;
  g.A_PCol(8, 0);
  g.A_SCol(99);
  g.Mojisyu[2] = TJwwMojisyu{3, 3, 0, 9};
  g.A_Mjs(2, 0, 0, 0, 0, 0);

  g.A_Line(at, 0, 0, 1, 0);
  g.A_Ten(at, 0, 0);
  g.A_Mark(at, 0, 0, 1, 0, 1);
  g.A_Circle(at, 0, 0, 1);
  g.A_Arc(at, 0, 0, 1, 0, 90, 1, 0);
  g.A_Text(at, 0, 0, 0, 1, 0, u"t");
  g.A_Solid2(at, 0, 0, 1, 0);
  g.A_Solid3(at, 0, 0, 1, 0, 0, 1);
  g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1);
  g.A_SolidC(at, 0, 0, 1, 1, 0, 0, 90, 0);
  g.A_SolidD(at, 0, 0, 1, 1, 0, 0, 90, 0);
  g.A_SolidO(at, 0, 0, 2, 1, 0, 0, 90, 1);
  g.A_SolidG(at, 0, 0, 2, 1, 0, 0, 90, 1);
  // Points, markers and texts get at.Col instead of the point colour or the text kind's colour.
  for (const TJwwEntAttr* att :
       {&g.EntLine[0].att, &g.EntPnt[0].att, &g.EntMark[0].att, &g.EntCirc[0].att, &g.EntArc[0].att,
        &g.EntText[0].att, &g.EntSld2[0].att, &g.EntSld3[0].att, &g.EntSld4[0].att, &g.EntSldC[0].att,
        &g.EntSldE[0].att, &g.EntSldO[0].att, &g.EntSldG[0].att}) {
    EXPECT_TRUE(SameAttr(*att, at));
  }
  // A solid's own colour is not an attribute: it stays the current solid colour.
  EXPECT_EQ(g.EntSld3[0].Color, 99);

  // A dimension's text keeps the colour of its text kind; the free kind takes at.Col.
  g.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"d");
  // With kind 0 and colour 5 given here, the second dimension's text gets 4 from at rather than 5.
  g.A_Mjs(0, 2, 2, 0, 5, 0);
  g.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"d");
  for (const TJwwEntDim& d : {g.EntDim[0], g.EntDim[1]}) {
    EXPECT_TRUE(SameAttr(d.att, at));
    EXPECT_TRUE(SameAttr(d.lin.att, at));
    EXPECT_EQ(d.txt.att.Lay, at.Lay);
  }
  EXPECT_EQ(g.EntDim[0].txt.att.Col, 9);
  EXPECT_EQ(g.EntDim[1].txt.att.Col, 4);
}

// A zero-length line, a zero-radius circle, a zero-length dimension and a four-point solid with P1
// = P3 are all dropped. The count stays 2, and the earlier entities keep the attributes they were
// built with.
TEST(Builders, FormsWithAttributesChangeNothingWhenTheInputIsDropped) {
  const TJwwEntAttr at{1, 2, 3, 4, 5, 6, 7};
  TJGdata g;
  g.A_Line(0, 0, 1, 0);
  g.A_Circle(0, 0, 1);
  const TJwwEntAttr before = g.EntLine[0].att;
  g.A_Line(at, 0, 0, 0, 0);
  g.A_Circle(at, 0, 0, 0);
  g.A_Dim(at, 0, 0, 0, 0, 0, 0, 1, 0, u"d");
  g.A_Solid4(at, 0, 0, 1, 0, 0, 0, 0, 1);
  EXPECT_EQ(g.EntN, 2);
  EXPECT_EQ(Counts(g), (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(SameAttr(g.EntLine[0].att, before));
  EXPECT_TRUE(SameAttr(g.EntCirc[0].att, before));
}

// The caller asked for these attributes, so a four-point solid that reduces to a triangle takes them too.
TEST(Builders, FourPointSolidWithAttributesReducedToATriangleTakesThem) {
  // P1 = P4 reduces to a triangle that must carry at, while the triangle built first keeps the
  // write state.
  const TJwwEntAttr at{1, 2, 3, 4, 5, 6, 7};
  TJGdata g;
  g.A_Solid3(0, 0, 1, 0, 0, 1);
  g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 0);
  ASSERT_EQ(g.EntSld3N, 2);
  EXPECT_EQ(g.EntSld4N, 0);
  EXPECT_TRUE(SameAttr(g.EntSld3[1].att, at));
  EXPECT_FALSE(SameAttr(g.EntSld3[0].att, at));
}

// The attributes may be those of an element of the very array that the append reallocates.
TEST(Builders, AttributesTakenFromAnElementSurviveTheGrowthOfItsArray) {
  // 1000 lines fill the first chunk exactly, so the next append must grow EntLine while at refers
  // to EntLine[0]. The new line must carry layer 5 from that element, not 6 from the write state.
  TJGdata g;
  g.A_Lay(5);
  for (int i = 0; i < 1000; ++i) g.A_Line(0, 0, i + 1, 0);
  g.A_Lay(6);
  ASSERT_EQ(g.EntLine.size(), 1000u);
  g.A_Line(g.EntLine[0].att, 0, 0, -1, 0);
  ASSERT_EQ(g.EntLineN, 1001);
  EXPECT_EQ(g.EntLine[1000].att.Lay, 5);
}

// EntNo and each kind's array get 1000 slots on first use and 1000 more when full, and the N
// counts track the slots in use. A dropped line grows nothing. The first circle gives EntCirc 1000
// slots while EntNo, being full, grows to 2000, and the 1001st point grows EntPnt to 2000.
TEST(Builders, ArraysGrowInChunksOfAThousand) {
  TJGdata g;
  for (int i = 0; i < 1000; ++i) g.A_Ten(i, 0);
  EXPECT_EQ(g.EntPnt.size(), 1000u);
  EXPECT_EQ(g.EntNo.size(), 1000u);
  g.A_Line(0, 0, 0, 0);  // dropped: no growth
  EXPECT_EQ(g.EntNo.size(), 1000u);
  g.A_Circle(0, 0, 1);
  EXPECT_EQ(g.EntNo.size(), 2000u);
  EXPECT_EQ(g.EntCirc.size(), 1000u);
  EXPECT_EQ(g.EntPnt.size(), 1000u);
  g.A_Ten(0, 0);
  EXPECT_EQ(g.EntPnt.size(), 2000u);
  EXPECT_EQ(g.EntPntN, 1001);
  // The drawing order records every entity in the order it was built.
  EXPECT_EQ(g.EntNo[999].yn, vokta::kKindPoint);
  EXPECT_EQ(g.EntNo[999].no, 999);
  EXPECT_EQ(g.EntNo[1000].yn, vokta::kKindCircle);
  EXPECT_EQ(g.EntNo[1000].no, 0);
  EXPECT_EQ(g.EntNo[1001].yn, vokta::kKindPoint);
  EXPECT_EQ(g.EntNo[1001].no, 1000);
}

// The setters, the attribute commands and the builders share one write state.
TEST(Builders, ShareTheWriteStateWithTheAttributeCommands) {
  TJGdata g;
  g.S_Init();
  g.A_Col(3, 0);
  g.S_Col(3, 0);  // the pending flag still forces the first command
  EXPECT_EQ(CommandLines(g), (std::vector<std::string>{"lc3"}));
  g.A_Col(5, 0);  // the setter moves the cache without touching the flag
  EXPECT_FALSE(Probe::w_FlgCol(g));
  // 5 equals the cache, so no line is written. 3 differs, so lc3 comes again.
  g.S_Col(5, 0);
  EXPECT_EQ(CommandLines(g), (std::vector<std::string>{"lc3"}));
  g.S_Col(3, 0);
  EXPECT_EQ(CommandLines(g), (std::vector<std::string>{"lc3", "lc3"}));

  // t_MemN counts the buffer's lines: the two lc3 lines plus one for 255. S_SCol(128) adds none,
  // because A_SCol already put 128 in the cache.
  g.S_SCol(255);
  g.A_SCol(128);
  g.S_SCol(128);
  EXPECT_EQ(g.t_MemN, 3);

  // What the commands sent last is what the next built entity takes.
  g.S_LGrp(4);
  g.S_Lay(2);
  g.S_Col(6, 0);
  g.A_Line(0, 0, 1, 0);
  EXPECT_EQ(g.EntLine[0].att.LGrp, 4);
  EXPECT_EQ(g.EntLine[0].att.Lay, 2);
  EXPECT_EQ(g.EntLine[0].att.Col, 6);

  // Setters never set a pending flag again.
  g.S_Init();
  // The layer flag is cleared by hand to see whether A_Lay sets it. The width flag, left as S_Init
  // set it, shows that A_Wid does not clear it either.
  Probe::w_FlgLay(g) = false;
  g.A_Lay(9);
  g.A_Wid(3);
  EXPECT_FALSE(Probe::w_FlgLay(g));
  EXPECT_TRUE(Probe::w_FlgWid(g));
}

}  // namespace
