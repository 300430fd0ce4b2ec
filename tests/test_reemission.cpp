// Re-emission of the model's entities: the exact commands per kind with and without overrides, the cache,
// what is never sent, Esc, curve groups (also against the plain curve pass on random drawings), and a round
// trip through the transfer file.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "CommandLines.h"
#include "TestSupport.h"
#include "exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "testing/ModelProbe.h"
#include "testing/PlainEntAllp.h"
#include "util/MyFunc.h"

namespace {

using Lines = std::vector<std::string>;

// Esc reads as down from the call numbered `escAt` on (0: never); every call is counted.
int escCalls = 0;
int escAt = 0;
bool CountingEscape() {
  return ++escCalls >= escAt && escAt > 0;
}

class ReEmission : public ::testing::Test {
 protected:
  void SetUp() override {
    EscDownFromCall(0);
    vokta::platform::SetEscapeProbeForTesting(&CountingEscape);
  }
  void TearDown() override { vokta::platform::SetEscapeProbeForTesting(nullptr); }
  static void EscDownFromCall(int call) {
    escCalls = 0;
    escAt = call;
  }
  SeparatorScope point_{u'.'};
};

// One entity of each kind is built with these attributes: layer group 3, layer 4, colour 5, line type 6,
// width 7, mark z1, point colour 8, solid colour 255, text kind 3 (sizes 4, 5, 0.5, colour 7), cc 2, font F.
void UseKnownAttributes(TJGdata& g) {
  g.WidF = true;
  g.A_LGrp(3);
  g.A_Lay(4);
  g.A_Col(5, 0);
  g.A_Ltp(6, 0);
  g.A_Wid(7);
  g.A_Attr(1);
  g.A_PCol(8, 0);
  g.A_SCol(255);
  g.A_Mbs(2);
  g.A_Font(u"F");
  g.Mojisyu[3] = TJwwMojisyu{4, 5, 0.5, 7};
  g.A_Mjs(3, 0, 0, 0, 0, 0);
}

struct KindCase {
  const char* name;
  std::function<void(TJGdata&)> build;
  Lines own;         // attribute commands between layer and marks, entity's own values
  Lines overridden;  // the same with the overrides 2, 9, 7, 8, 12, 3, 5, 65280
  Lines entity;      // the entity command's lines
};

const std::vector<KindCase>& KindCases() {
  const Lines lineOwn{"lc5", "lt6", "lw7"}, lineOver{"lc7", "lt8", "lw12"};
  const Lines textOwn{"cn3", "cc2", "cn\"$F"}, textOver{"cn0 4 5 0.5 3", "cc5", "cn\"$F"};
  static const std::vector<KindCase> cases = {
      {"line", [](TJGdata& g) { g.A_Line(0, 0, 1, 0); }, lineOwn, lineOver, {"0 0 1 0"}},
      {"circle", [](TJGdata& g) { g.A_Circle(1, 2, 3); }, lineOwn, lineOver, {"ci 1 2 3"}},
      {"arc", [](TJGdata& g) { g.A_Arc(1, 2, 3, 10, 20, 1, 0); }, lineOwn, lineOver, {"ci 1 2 3 10 20 1 0"}},
      {"text", [](TJGdata& g) { g.A_Text(7, 1, 2, 1, 0, u"abc"); }, textOwn, textOver, {"ck 1 2 1 0 \"abc"}},
      {"point", [](TJGdata& g) { g.A_Ten(1, 2); }, {"pn8", "lw7"}, {"pn7", "lw12"}, {"pt 1 2"}},
      {"marker",
       [](TJGdata& g) { g.A_Mark(1, 2, 3, 45, 4); },
       {"pn8", "lw7"},
       {"pn7", "lw12"},
       {"pt 1 2 3 45 4"}},
      {"dimension",
       [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u""); },
       {"lc5", "lt6", "lw7", "cn3", "cc2", "cn\"$F"},
       {"lc7", "lt8", "lw12", "cn0 4 5 0.5 3", "cc5", "cn\"$F"},
       {"msg", "0 0 3 4", "cs 1 1 1 0 \"5"}},
      {"two-point solid",
       [](TJGdata& g) { g.A_Solid2(0, 0, 1, 0); },
       {"lc5", "lw7"},
       {"lc7", "lw12"},
       {"sl 0 0 1 0"}},
      {"three-point solid",
       [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 0, 1); },
       {"lc5"},
       {"lc7"},
       {"sl 0 0 1 0 0 1"}},
      {"four-point solid",
       [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); },
       {"lc5"},
       {"lc7"},
       {"sl 0 0 1 0 1 1 0 1"}},
      {"sc solid",
       [](TJGdata& g) { g.A_SolidC(1, 2, 3, 4, 5, 6, 7, 5); },
       {"lc5"},
       {"lc7"},
       {"sc 1 2 3 4 5 6 7 5"}},
      {"se solid",
       [](TJGdata& g) { g.A_SolidD(1, 2, 3, 4, 5, 6, 7, 100); },
       {"lc5", "lw7"},
       {"lc7", "lw12"},
       {"se 1 2 3 4 5 6 7 100"}},
      {"so solid",
       [](TJGdata& g) { g.A_SolidO(1, 2, 3, 4, 5, 6, 7, 2); },
       {"lc5"},
       {"lc7"},
       {"so 1 2 3 4 5 6 7 2"}},
      {"sg solid",
       [](TJGdata& g) { g.A_SolidG(1, 2, 3, 4, 5, 6, 7, 2); },
       {"lc5"},
       {"lc7"},
       {"sg 1 2 3 4 5 6 7 2"}},
  };
  return cases;
}

Lines Expected(const Lines& layer, const Lines& style, const Lines& entity) {
  Lines out = layer;
  out.insert(out.end(), style.begin(), style.end());
  out.push_back("z1");
  out.insert(out.end(), entity.begin(), entity.end());
  out.insert(out.end(), {"lg0", "ly0"});  // back to the host's current layer group and layer
  return out;
}

TEST_F(ReEmission, EveryKindSendsItsAttributesThenItsCommand) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    UseKnownAttributes(g);
    c.build(g);
    for (bool viaCurves : {false, true}) {
      TJGdata own = g;
      own.S_Init();
      viaCurves ? own.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0) : own.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
      EXPECT_EQ(CommandLines(own), Expected({"lg3", "ly4"}, c.own, c.entity));

      TJGdata over = g;
      over.S_Init();
      viaCurves ? over.S_EntAllp(2, 9, 7, 8, 12, 3, 5, 65280) : over.S_EntAll(2, 9, 7, 8, 12, 3, 5, 65280);
      EXPECT_EQ(CommandLines(over), Expected({"lg2", "ly9"}, c.overridden, c.entity));
    }
  }
}

TEST_F(ReEmission, LayerOverridesOutsideTheRangeKeepTheEntitysOwn) {
  TJGdata g;
  UseKnownAttributes(g);
  g.A_Circle(1, 2, 3);
  for (auto [lgrp, lay, expected] :
       std::vector<std::tuple<int32_t, int32_t, Lines>>{{16, -1, {"lg3", "ly4"}},
                                                        {-2, 16, {"lg3", "ly4"}},
                                                        {0, 15, {"lg0", "lyF"}},
                                                        {15, 0, {"lgF", "ly0"}}}) {
    TJGdata h = g;
    h.S_Init();
    h.S_EntAll(lgrp, lay, -1, -1, -1, -1, -1, 0);
    const Lines lines = CommandLines(h);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), expected) << lgrp << " " << lay;
  }
  // Only -1 keeps a colour, line type or width: other negative values go to the host as they are.
  TJGdata h = g;
  h.S_Init();
  h.S_EntAll(-1, -1, -2, -3, -1, -1, -1, 0);
  EXPECT_EQ(CommandLines(h), (Lines{"lg3", "ly4", "lc-2", "lt-3", "lw7", "z1", "ci 1 2 3", "lg0", "ly0"}));
}

TEST_F(ReEmission, SolidColourRules) {
  struct Case {
    const char* name;
    int32_t ownCol;     // the solid's own colour number (10: its RGB colour applies)
    int32_t col, scol;  // overrides
    Lines colour;
  };
  const std::vector<Case> cases = {
      {"own colour number", 5, -1, 0, {"lc5"}},
      {"own RGB colour", 10, -1, 0, {"lc10 4242"}},
      {"override with an RGB colour", 5, 10, 65280, {"lc10 65280"}},
      {"override RGB colour of a solid that has its own", 10, 10, 65280, {"lc10 65280"}},
      {"override with a colour number", 10, 3, 65280, {"lc3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const KindCase& k : KindCases()) {
      if (k.entity[0].rfind("s", 0) != 0) continue;  // solids only
      SCOPED_TRACE(k.name);
      TJGdata g;
      g.A_Col(c.ownCol, 0);
      g.A_SCol(4242);
      k.build(g);
      g.S_Init();
      g.S_EntAll(-1, -1, c.col, -1, -1, -1, -1, c.scol);
      const Lines lines = CommandLines(g);
      ASSERT_GE(lines.size(), 3u);
      EXPECT_EQ(lines[2], c.colour[0]);
    }
  }
  // A line with the colour override 10 is sent colour 10 without an RGB value.
  TJGdata g;
  g.A_Line(0, 0, 1, 0);
  g.S_Init();
  g.S_EntAll(-1, -1, 10, -1, -1, -1, -1, 65280);
  EXPECT_EQ(CommandLines(g)[2], "lc10");
}

TEST_F(ReEmission, TheCacheSendsOnlyWhatChanged) {
  TJGdata g;
  UseKnownAttributes(g);
  g.A_Attr(0);
  g.A_Line(0, 0, 1, 0);
  g.A_Line(1, 0, 2, 0);
  g.A_Col(6, 0);
  g.A_Line(2, 0, 3, 0);
  g.A_Text(0, 0, 0, 1, 0, u"a");
  g.A_Text(0, 0, 1, 1, 0, u"b");
  g.A_Ten(5, 5);
  g.A_Ten(6, 6);
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(CommandLines(g),
            (Lines{"lg3", "ly4", "lc5", "lt6", "lw7", "0 0 1 0", "1 0 2 0", "lc6", "2 0 3 0", "cn3", "cc2",
                   "cn\"$F", "ch 0 0 1 0 \"a", "ch 0 1 1 0 \"b", "pn8", "pt 5 5", "pt 6 6", "lg0", "ly0"}));
}

TEST_F(ReEmission, BlocksUnknownCodesAndMissingElementsAreNeverSent) {
  TJGdata g;
  g.A_Line(0, 0, 1, 0);
  g.SetEntNo(vokta::kKindBlock, 0);
  g.EntBlk.resize(1);
  g.EntBlkN = 1;
  for (int32_t code : {0, -3, 16}) g.SetEntNo(code, 0);
  g.SetEntNo(vokta::kKindLine, 5);  // names no line
  g.SetEntNo(vokta::kKindLine, -1);
  g.SetEntNo(vokta::kKindDim, 0);  // no dimension at all
  g.A_Circle(0, 0, 1);
  for (bool viaCurves : {false, true}) {
    TJGdata h = g;
    h.S_Init();
    viaCurves ? h.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0) : h.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(CommandLines(h), (Lines{"lg0", "ly0", "lc1", "lt1", "0 0 1 0", "ci 0 0 1"}));
  }
  // After DataFree the counts outlive the arrays; nothing is read.
  TJGdata freed = g;
  freed.DataFree();
  freed.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  freed.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(freed.t_MemN, 2);
}

// A dimension sends its own marks; those that the reader gave to the dimension line's record stay behind.
TEST_F(ReEmission, DimensionSendsItsOwnMarks) {
  TJGdata g;
  for (const char16_t* line : {u"z1", u"msg", u"0 0 10 0", u"z4", u"cs 5 1 1 0 \"d"}) g.ParseTempLine(line);
  ASSERT_EQ(g.EntDimN, 1);
  ASSERT_EQ(g.EntDim[0].lin.att.Attr, 1);
  ASSERT_EQ(g.EntDim[0].att.Attr, 8);
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(CommandLines(g), (Lines{"lg0", "ly0", "lc1", "lt1", "cn1", "cc0", "cn\"$<ＭＳ ゴシック>", "z4",
                                    "msg", "0 0 10 0", "cs 5 1 1 0 \"d"}));
}

TEST_F(ReEmission, EmptyDrawingSendsOnlyTheClosingCommands) {
  TJGdata g;
  g.Zusun = true;
  g.CurLGrp = 2;
  g.CurLay = 11;
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(CommandLines(g), (Lines{"bz", "lg2", "lyB", "bz"}));
}

TEST_F(ReEmission, EscStopsAndEmptiesTheBuffer) {
  TJGdata g;
  g.Zusun = true;
  for (int i = 0; i < 250; ++i) g.A_Line(0, 0, i + 1, 0);
  for (bool viaCurves : {false, true}) {
    // Down at once: the caller's lines and the "bz" go too; the closing commands follow.
    EscDownFromCall(1);
    TJGdata h = g;
    h.S_Init();
    h.S_Comment(u"before");
    viaCurves ? h.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0) : h.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(CommandLines(h), (Lines{"lg0", "ly0"}));
    EXPECT_EQ(escCalls, 1);

    // Polled at positions 0, 100 and 200: down at the third poll stops before the entity at 200. The cache
    // still holds what went out before the stop, so only a closing command with another value is written.
    EscDownFromCall(3);
    h = g;
    h.CurLay = 1;
    h.S_Init();
    viaCurves ? h.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0) : h.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(CommandLines(h), (Lines{"ly1"}));
    EXPECT_EQ(escCalls, 3);

    EscDownFromCall(0);
    h = g;
    h.S_Init();
    viaCurves ? h.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0) : h.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(h.t_MemN, 1 + 4 + 250);
    EXPECT_EQ(escCalls, 3);
  }
}

// Drawing order: 0 circle, 1 line, 2 line of curve 3, 3 point, 4 line, 5 circle, 6 line of curve 5,
// 7 line of curve 3 in colour 6, 8 three-point solid, 9 line of curve 3. Curves 1, 2 and 4 have no line.
TJGdata CurveDrawing() {
  TJGdata g;
  g.A_Circle(1, 1, 1);
  g.A_Line(0, 0, 1, 0);
  g.A_Line(10, 0, 11, 0);
  g.EntLine[1].CrvNo = 3;
  g.A_Ten(5, 5);
  g.A_Line(0, 1, 1, 1);
  g.A_Circle(2, 2, 1);
  g.A_Line(20, 0, 21, 0);
  g.EntLine[3].CrvNo = 5;
  g.A_Col(6, 0);
  g.A_Line(11, 0, 12, 0);
  g.EntLine[4].CrvNo = 3;
  g.A_Col(1, 0);
  g.A_Solid3(0, 0, 1, 0, 0, 1);
  g.A_Line(12, 0, 13, 0);
  g.EntLine[5].CrvNo = 3;
  g.S_Init();
  return g;
}

TEST_F(ReEmission, CurveLinesFollowTheOtherEntitiesOneGroupPerCurve) {
  TJGdata g = CurveDrawing();
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(CommandLines(g), (Lines{"lg0", "ly0", "lc1", "lt1", "ci 1 1 1", "0 0 1 0", "pn1", "pt 5 5",
                                    "0 1 1 1", "ci 2 2 1", "sl 0 0 1 0 0 1",
                                    // curve 3: its lines in drawing order, each with its own attributes
                                    "pl", "10 0 11 0", "lc6", "11 0 12 0", "lc1", "12 0 13 0", "#",
                                    // curve 5: a single line is still a group
                                    "pl", "20 0 21 0", "#"}));

  // S_EntAll sends the same lines in drawing order, without groups.
  TJGdata h = CurveDrawing();
  h.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(CommandLines(h),
            (Lines{"lg0", "ly0", "lc1", "lt1", "ci 1 1 1", "0 0 1 0", "10 0 11 0", "pn1", "pt 5 5", "0 1 1 1",
                   "ci 2 2 1", "20 0 21 0", "lc6", "11 0 12 0", "lc1", "sl 0 0 1 0 0 1", "12 0 13 0"}));
}

TEST_F(ReEmission, EscIsPolledOncePerCurveNumberAlsoWithoutLines) {
  // One poll in the first pass, then one for each of the curve numbers 1 to 5.
  TJGdata g = CurveDrawing();
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(escCalls, 6);

  // Down before curve 4, after curve 3 was sent: everything goes, the closing commands follow.
  EscDownFromCall(5);
  g = CurveDrawing();
  g.CurLay = 1;
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(escCalls, 5);
  EXPECT_EQ(CommandLines(g), (Lines{"ly1"}));
}

TEST_F(ReEmission, CurvePassMatchesThePlainScanOnRandomDrawings) {
  std::mt19937 rng(20240607);
  const std::vector<std::vector<int32_t>> overrides = {
      {-1, -1, -1, -1, -1, -1, -1, 0}, {2, 16, 10, 3, 5, 4, 1, 0xFF00}, {0, 0, 3, -1, -1, -1, 8, 0}};
  for (int round = 0; round < 300; ++round) {
    TJGdata g;
    g.WidF = rng() % 2 == 0;
    g.Zusun = rng() % 4 == 0;
    const int32_t entities = static_cast<int32_t>(rng() % (round % 10 == 0 ? 700 : 60));
    const int32_t curves = 1 + static_cast<int32_t>(rng() % 12);
    for (int32_t i = 0; i < entities; ++i) {
      PickRandomAttributes(g, rng);
      const uint32_t roll = rng() % 10;
      if (roll < 4) {
        AddRandomOtherEntity(g, rng);
      } else {
        // Curve numbers with gaps, lines of one curve scattered, some of no curve or a negative one.
        const int32_t crv =
            roll < 6 ? static_cast<int32_t>(rng() % 3) - 1 : static_cast<int32_t>(rng() % curves);
        AddCurveLine(g, rng, crv);
      }
    }
    const std::vector<int32_t>& a = overrides[rng() % overrides.size()];
    const int escDown = rng() % 5 == 0 ? 1 + static_cast<int>(rng() % 12) : 0;
    SCOPED_TRACE("round " + std::to_string(round));

    TJGdata fast = g;
    fast.S_Init();
    EscDownFromCall(escDown);
    fast.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    const int fastPolls = escCalls;

    TJGdata plain = g;
    plain.S_Init();
    EscDownFromCall(escDown);
    PlainEntAllp(plain, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    ASSERT_EQ(CommandLines(fast), CommandLines(plain));
    ASSERT_EQ(fastPolls, escCalls);
  }
}

// ---- round trip through the transfer file -----------------------------------------------------------------

// What of an entity the answer carries back, as text; geometry to 15 significant digits. What cannot
// survive the trip, and why:
//   - block inserts: never sent;
//   - att.IPNo: no command names the indicated point that picked an entity;
//   - the line type and width of texts, the line type of points and markers, the width of solids of kinds
//     10, 11, 12, 14 and 15: no command of theirs carries it, so on reading back they take whatever was sent
//     last; widths at all when the host's file had no width line (none are sent then);
//   - the colour of a text of kind 1..10 and its sizes come from the host's table, which the answer does not
//     carry (the reading side is given the same table below);
//   - a dimension's own colour, line type and width: the dimension line's go out and come back on both;
//   - a dimension's marks: only its own are sent, and they come back on its line's record (the reader gives
//     the marks before "msg" to the line), so the union of both is compared; marks that the host put on the
//     line's record itself are not sent;
//   - a solid's RGB colour when its colour number is not 10: it is not sent;
//   - curve numbers: S_EntAll sends no groups; S_EntAllp's groups come back renumbered 1, 2, ... in the order
//     sent, so each curve line is tagged with the rank of its curve.
// A tag and a number as one field ("c5 ").
std::string Field(const char* tag, int32_t v) {
  std::string s(tag);
  s += std::to_string(v);
  s += ' ';
  return s;
}

std::string Survivors(const TJGdata& g, const TJwwEntNo& e) {
  const auto num = [](double v) { return N(RealToText(v, u'.')) + " "; };
  const auto att = [&g](const TJwwEntAttr& a, bool col, bool ltp, bool wid) {
    std::string s = Field("g", a.LGrp) + Field("l", a.Lay);
    if (col) s += Field("c", a.Col);
    if (ltp) s += Field("t", a.Ltp);
    if (wid && g.WidF) s += Field("w", a.Wid);
    return s + "| ";
  };
  const auto marks = [](int32_t bits) { return Field("z", bits); };
  const auto text = [&](const TJwwEntText& t) {
    return Field("", t.no) + Field("cn", t.cn) + Field("cc", t.cc) + num(t.mw) + num(t.mh) + num(t.md) +
           num(t.x1) + num(t.y1) + num(t.x2) + num(t.y2) + N(t.fo) + "|" + N(t.st);
  };
  const auto rgb = [](const auto& solid) { return solid.att.Col == 10 ? std::to_string(solid.Color) : ""; };
  std::string s = std::to_string(e.yn) + ": ";
  vokta::VisitEntity(g, e, [&](const auto& x) {
    using Record = std::decay_t<decltype(x)>;
    if constexpr (std::is_same_v<Record, TJwwEntLine>) {
      s += att(x.att, true, true, true) + marks(x.att.Attr) + num(x.x1) + num(x.y1) + num(x.x2) + num(x.y2);
    } else if constexpr (std::is_same_v<Record, TJwwEntCircle>) {
      s += att(x.att, true, true, true) + marks(x.att.Attr) + num(x.cx) + num(x.cy) + num(x.cr);
    } else if constexpr (std::is_same_v<Record, TJwwEntArc>) {
      s += att(x.att, true, true, true) + marks(x.att.Attr) + num(x.cx) + num(x.cy) + num(x.cr) + num(x.sa) +
           num(x.ea) + num(x.he) + num(x.ka);
    } else if constexpr (std::is_same_v<Record, TJwwEntText>) {
      s += att(x.att, true, false, false) + marks(x.att.Attr) + text(x);
    } else if constexpr (std::is_same_v<Record, TJwwEntPnt>) {
      s += att(x.att, true, false, true) + marks(x.att.Attr) + num(x.px) + num(x.py);
    } else if constexpr (std::is_same_v<Record, TJwwEntMark>) {
      s += att(x.att, true, false, true) + marks(x.att.Attr) + num(x.px) + num(x.py) + num(x.bai) +
           num(x.ang) + std::to_string(x.cod);
    } else if constexpr (std::is_same_v<Record, TJwwEntDim>) {
      s += att(x.att, false, false, false) + marks(x.att.Attr | x.lin.att.Attr) +
           att(x.lin.att, true, true, true) + num(x.lin.x1) + num(x.lin.y1) + num(x.lin.x2) + num(x.lin.y2) +
           att(x.txt.att, true, false, false) + text(x.txt);
    } else if constexpr (std::is_same_v<Record, TJwwEntSld2>) {
      s += att(x.att, true, false, true) + marks(x.att.Attr) + num(x.x1) + num(x.y1) + num(x.x2) + num(x.y2) +
           rgb(x);
    } else if constexpr (std::is_same_v<Record, TJwwEntSld3>) {
      s += att(x.att, true, false, false) + marks(x.att.Attr) + num(x.x1) + num(x.y1) + num(x.x2) +
           num(x.y2) + num(x.x3) + num(x.y3) + rgb(x);
    } else if constexpr (std::is_same_v<Record, TJwwEntSld4>) {
      s += att(x.att, true, false, false) + marks(x.att.Attr) + num(x.x1) + num(x.y1) + num(x.x2) +
           num(x.y2) + num(x.x3) + num(x.y3) + num(x.x4) + num(x.y4) + rgb(x);
    } else if constexpr (std::is_same_v<Record, TJwwEntSldC>) {  // "sc", and "se" which carries a width
      s += att(x.att, true, false, e.yn == vokta::kKindSolidE) + marks(x.att.Attr) + num(x.cx) + num(x.cy) +
           num(x.cr) + num(x.he) + num(x.ka) + num(x.sa) + num(x.da) + std::to_string(x.fl) + " " + rgb(x);
    } else if constexpr (std::is_same_v<Record, TJwwEntSldD>) {
      s += att(x.att, true, false, false) + marks(x.att.Attr) + num(x.cx) + num(x.cy) + num(x.cr) +
           num(x.he) + num(x.ka) + num(x.sa) + num(x.da) + num(x.ri) + rgb(x);
    }
  });
  return s;
}

// The survivors of every entity but blocks, in drawing order; with `curvesLast`, in the order S_EntAllp
// sends them: the others first, then the curve lines curve by curve, each tagged with its curve's rank.
std::vector<std::string> SurvivorsOf(const TJGdata& g, bool curvesLast) {
  std::vector<std::string> others;
  std::map<int32_t, std::vector<std::string>> curves;
  for (int32_t i = 0; i < g.EntN; ++i) {
    const TJwwEntNo& e = g.EntNo[static_cast<size_t>(i)];
    if (e.yn == vokta::kKindBlock) continue;
    const int32_t crv = e.yn == vokta::kKindLine ? g.EntLine[static_cast<size_t>(e.no)].CrvNo : 0;
    if (curvesLast && crv > 0) {
      curves[crv].push_back(Survivors(g, e));
    } else {
      others.push_back(Survivors(g, e));
    }
  }
  int rank = 0;
  for (const auto& [crv, lines] : curves) {
    ++rank;
    for (const std::string& line : lines) others.push_back(line + " curve " + std::to_string(rank));
  }
  return others;
}

void ExpectRoundTrip(const char* sample, bool viaCurves) {
  SCOPED_TRACE(sample);
  TJGdata g;
  g.OpenTempFile(SamplePath(sample));
  ASSERT_GT(g.EntN, 0);
  g.S_Init();
  viaCurves ? g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0) : g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  g.MojiCode = true;  // UTF-8 keeps every text whatever the ANSI code page of the machine
  const std::string dir = MakeTempDir();
  const std::string answer = dir + "/JWC_TEMP.TXT";
  ASSERT_TRUE(g.WriteTempFile(PathText(answer)));

  TJGdata back;
  for (int k = 1; k <= 10; ++k) back.Mojisyu[k] = g.Mojisyu[k];  // the host knows its own text kinds
  back.OpenTempFile(PathText(answer));
  RemoveTree(dir);
  EXPECT_EQ(back.WidF, g.WidF);
  EXPECT_EQ(SurvivorsOf(back, viaCurves), SurvivorsOf(g, viaCurves));
}

TEST_F(ReEmission, RoundTripKeepsEveryEntityButBlocks) {
  ExpectRoundTrip("every-kind-utf16le.txt", false);
  ExpectRoundTrip("curves-and-dimensions.txt", false);
}

TEST_F(ReEmission, RoundTripWithCurveGroups) {
  ExpectRoundTrip("curves-and-dimensions.txt", true);
}

}  // namespace
