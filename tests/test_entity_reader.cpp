// The entity lines of the transfer file: the record each one makes, its attributes, curves, dimensions and
// the reduction of solids with coinciding corners.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "TestSupport.h"
#include "exchange/EntityFields.h"
#include "exchange/JwwGaibu.h"
#include "testing/ModelProbe.h"

namespace {

using P = TJGdataProbe;

// Passes the lines one at a time to ParseTempLine, so colour, layer, curve and dimension state set
// by one line holds for the lines after it.
void Feed(TJGdata& jg, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) jg.ParseTempLine(U(line));
}

// A record's geometry: the numbers of its field table but the colour and the curve number, in table order.
template <typename Record>
std::vector<double> Fields(const Record& e) {
  std::vector<double> numbers;
  // ForEachField hands over each field's name and value. Strings and other non-number fields are
  // skipped at compile time, and the rest are widened to double so integer codes compare with the
  // doubles in the expectations.
  entity_fields::ForEachField(e, [&numbers](std::string_view name, const auto& value, int32_t) {
    if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(value)>>) {
      if (name != "Color" && name != "CrvNo") numbers.push_back(static_cast<double>(value));
    }
  });
  return numbers;
}

std::vector<int32_t> Attr(const TJwwEntAttr& a) {
  // The order IPNo, LGrp, Lay, Col, Ltp, Wid, Attr is the order of every expected attribute vector
  // below.
  return {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr};
}

std::vector<std::vector<int32_t>> Order(const TJGdata& jg) {
  // Each entity read adds a pair of its kind number and its index within that kind's array, in
  // reading order; a second point, for example, shows as 5, 1.
  std::vector<std::vector<int32_t>> order;
  for (int32_t i = 0; i < jg.EntN; ++i)
    order.push_back({jg.EntNo[static_cast<size_t>(i)].yn, jg.EntNo[i].no});
  return order;
}

// Every field comes from its own token: values 1 to 8 in order show a swapped or skipped field.
TEST(EntityLines, FieldsComeFromTheirTokens) {
  TJGdata jg;
  // lc10 with a second number sets colour 10 and the solid colour 4259584. ci with three numbers
  // is a circle and with seven an arc, and BL stores only the token after the position as the
  // name.
  Feed(jg, {"lc10 4259584", "ci 1 2 3", "ci 1 2 3 4 5 6 7", "pt 1 2 3 4 5 9", "BL 1 2 name tail",
            "sc 1 2 3 4 5 6 7 8", "se 1 2 3 4 5 6 7 8 9", "so 1 2 3 4 5 6 7 8", "sg 1 2 3 4 5 6 7 8",
            "sl 1 2 3 4"});
  // Kinds as the reader numbers them: circle 2, arc 3, marker 6, block 8, then sc 12, se 13, so
  // 14, sg 15, and the two-point sl 9 last.
  EXPECT_EQ(Order(jg), (std::vector<std::vector<int32_t>>{
                           {2, 0}, {3, 0}, {6, 0}, {8, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {9, 0}}));
  ASSERT_EQ(jg.EntN, 9);
  const TJwwEntCircle& c = jg.EntCirc[0];
  EXPECT_EQ((std::vector<double>{c.cx, c.cy, c.cr}), (std::vector<double>{1, 2, 3}));
  const TJwwEntArc& a = jg.EntArc[0];
  EXPECT_EQ((std::vector<double>{a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  const TJwwEntMark& m = jg.EntMark[0];
  EXPECT_EQ((std::vector<double>{m.px, m.py, m.bai, m.ang}), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(m.cod, 5);
  EXPECT_EQ(jg.EntBlk[0].px, 1.0);
  EXPECT_EQ(jg.EntBlk[0].py, 2.0);
  EXPECT_EQ(jg.EntBlk[0].nam, u"name");  // only its own token
  EXPECT_EQ(Fields(jg.EntSldC[0]), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Fields(jg.EntSldE[0]), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Fields(jg.EntSldO[0]), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Fields(jg.EntSldG[0]), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Fields(jg.EntSld2[0]), (std::vector<double>{1, 2, 3, 4}));
  for (int32_t colour : {jg.EntSldC[0].Color, jg.EntSldE[0].Color, jg.EntSldO[0].Color, jg.EntSldG[0].Color,
                         jg.EntSld2[0].Color}) {
    EXPECT_EQ(colour, 4259584);
  }
  EXPECT_EQ(jg.EntSldC[0].att.Col, 10);
  EXPECT_EQ(jg.EntCirc[0].att.Col, 10);
}

TEST(EntityLines, AttributesComeFromTheWriteState) {
  TJGdata jg;
  // lg, ly, lc, lt and lw set group 2, layer 3, colour 4, line type 5 and width 6 for every later
  // line. z1 then z4 leave 9 in Attr, and hhp4ln leaves 4 in IPNo, both for the next entity only.
  Feed(jg, {"lg2", "ly3", "lc4", "lt5", "lw6", "z1", "z4", "hhp4ln", "1 2 3 4", "5 6 7 8"});
  ASSERT_EQ(jg.EntLineN, 2);
  EXPECT_EQ(Attr(jg.EntLine[0].att), (std::vector<int32_t>{4, 2, 3, 4, 5, 6, 9}));
  EXPECT_EQ(Attr(jg.EntLine[1].att), (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 0}));  // z and hhp hold once
  EXPECT_EQ(Fields(jg.EntLine[1]), (std::vector<double>{5, 6, 7, 8}));
  // Every other entity line takes them too and clears them the same way.
  Feed(jg, {"z2", "hhp9", "ci 0 0 1", "ci 0 0 2"});
  EXPECT_EQ(Attr(jg.EntCirc[0].att), (std::vector<int32_t>{9, 2, 3, 4, 5, 6, 2}));
  EXPECT_EQ(Attr(jg.EntCirc[1].att), (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 0}));
}

TEST(EntityLines, PointsAndMarkersTakeThePointColour) {
  TJGdata jg;
  // pn7 gives points and markers colour 7 while lines keep lc3. pt with two numbers is a point and
  // with five a marker, and a trailing blank does not change that.
  Feed(jg, {"lc3", "pn7", "pt 1 2", "1 1 2 2", "pt 3 4 1 0 5 ", "pt 5 6"});
  EXPECT_EQ(Order(jg), (std::vector<std::vector<int32_t>>{{5, 0}, {1, 0}, {6, 0}, {5, 1}}));
  EXPECT_EQ(jg.EntPnt[0].att.Col, 7);
  EXPECT_EQ(jg.EntPnt[0].px, 1.0);
  EXPECT_EQ(jg.EntPnt[0].py, 2.0);
  EXPECT_EQ(jg.EntMark[0].att.Col, 7);
  EXPECT_EQ(jg.EntLine[0].att.Col, 3);
  EXPECT_EQ(jg.EntPnt[1].px, 5.0);
}

TEST(EntityLines, CurvesNumberTheirLines) {
  TJGdata jg;
  // pl opens a numbered curve and # closes it. lc5 and the circle line also end an open curve,
  // while z1, hp and hhp inside one do not, so the lines read 1, 1, 1, 0, 2, 0, 3, 0.
  Feed(jg, {"pl", "0 0 1 0", "z1", "1 0 1 1", "1 1 0 0", "#", "5 5 6 6", "pl", "0 0 2 0", "lc5", "2 0 2 2",
            "pl", "hp1 1 2", "hhp1", "3 3 4 4", "ci 0 0 1", "4 4 5 5"});
  std::vector<int32_t> curves;
  for (int32_t i = 0; i < jg.EntLineN; ++i) curves.push_back(jg.EntLine[static_cast<size_t>(i)].CrvNo);
  EXPECT_EQ(curves, (std::vector<int32_t>{1, 1, 1, 0, 2, 0, 3, 0}));
}

TEST(EntityLines, TextTakesItsKindAndFont) {
  TJGdata jg;
  // hcw, hch, hcd and hcc set width, height, spacing and colour for size kinds 1 to 10, here 1 to
  // 10, 11 to 20 and so on. cn3 picks kind 3, giving 3, 13, 3 and colour 3.
  Feed(jg, {"hcw 1 2 3 4 5 6 7 8 9 10", "hch 11 12 13 14 15 16 17 18 19 20", "hcd 1 2 3 4 5 6 7 8 9 10",
            "hcc 1 2 3 4 5 6 7 8 9 10", "lc9", "cn3", "cc5", "cn$Mincho", "ct 1 2 3 4 \"two  words \"q\"",
            "cn0 2.5 3.5 0.5 6", "c2 5 6 7 8 plain text", "cn11", "cr 0 0 0 0 x"});
  ASSERT_EQ(jg.EntTextN, 3);
  const TJwwEntText& a = jg.EntText[0];
  // The keyword ct gives text number 6, the same index the writer uses. cc5 sets cc, and cn$Mincho
  // sets the font after the dollar sign.
  EXPECT_EQ(a.no, 6);
  EXPECT_EQ(a.cc, 5);
  EXPECT_EQ(a.cn, 3);
  EXPECT_EQ((std::vector<double>{a.mw, a.mh, a.md}), (std::vector<double>{3, 13, 3}));
  EXPECT_EQ(a.att.Col, 3);  // the kind's colour, not the entity colour 9
  EXPECT_EQ((std::vector<double>{a.x1, a.y1, a.x2, a.y2}), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(a.fo, u"Mincho");
  // After a quotation mark the rest of the line is the text, with its double blank and inner
  // quotes kept.
  EXPECT_EQ(a.st, u"two  words \"q\"");
  const TJwwEntText& b = jg.EntText[1];
  // cn0 with four numbers sets its own width 2.5, height 3.5, spacing 0.5 and colour 6, and c2
  // gives number 9.
  EXPECT_EQ(b.no, 9);
  EXPECT_EQ(b.cn, 0);
  EXPECT_EQ((std::vector<double>{b.mw, b.mh, b.md}), (std::vector<double>{2.5, 3.5, 0.5}));
  EXPECT_EQ(b.att.Col, 6);
  EXPECT_EQ(b.st, u"plain");         // without a quotation mark only the sixth token
  EXPECT_EQ(jg.EntText[2].mw, 2.5);  // kinds outside 1 to 10 keep the own values
  EXPECT_EQ(jg.EntText[2].att.Col, 6);
}

// A font line is stored once however many texts and dimensions take it: a long font name before many texts
// must not cost its length again for each of them.
TEST(EntityLines, TextsShareTheFontTheyTake) {
  TJGdata jg;
  const std::string font(100000, 'F');
  // The font comes from a cn line that begins with a quotation mark and a dollar sign. Sharing is
  // checked by comparing buffer addresses, which match only while the texts and the dimension's
  // text hold one stored font.
  Feed(jg, {"cn\"$" + font, "ch 0 0 1 0 a", "cz 0 0 1 0 b", "msg", "0 0 1 0", "cs 0 0 1 0 c", "cn$Other",
            "ch 0 0 1 0 d"});
  ASSERT_EQ(jg.EntTextN, 3);
  ASSERT_EQ(jg.EntDimN, 1);
  const TJwwEntText& first = jg.EntText[0];
  EXPECT_EQ(first.fo, U(font));
  EXPECT_EQ(jg.EntText[1].fo.str().data(), first.fo.str().data());
  EXPECT_EQ(jg.EntDim[0].txt.fo.str().data(), first.fo.str().data());
  EXPECT_EQ(jg.EntText[2].fo, u"Other");
  // A copied record shares the font too; giving one record another font leaves the others as they were.
  TJwwEntText copy = first;
  // Assigning a new font to the copy must leave the original's 100000 characters as they were.
  copy.fo = u"Mine";
  EXPECT_EQ(first.fo.size(), font.size());
  EXPECT_EQ(copy.fo, u"Mine");
}

TEST(EntityLines, DimensionIsLineThenText) {
  TJGdata jg;
  // lc3 and z1 apply to the dimension line after msg, and lc4 and z2 to the cs line. The line is
  // not stored as a line entity, only inside the dimension.
  Feed(jg, {"cn2", "lc3", "z1", "msg", "0 0 100 0", "lc4", "z2", "cs 50 5 1 0 \"100 mm"});
  EXPECT_EQ(Order(jg), (std::vector<std::vector<int32_t>>{{7, 0}}));
  EXPECT_EQ(jg.EntLineN, 0);
  const TJwwEntDim& d = jg.EntDim[0];
  EXPECT_EQ(Attr(d.lin.att), (std::vector<int32_t>{0, 0, 0, 3, 1, 0, 1}));  // as at the dimension line
  EXPECT_EQ(Attr(d.att), (std::vector<int32_t>{0, 0, 0, 4, 1, 0, 2}));      // as at the "cs" line
  EXPECT_EQ(Attr(d.txt.att), (std::vector<int32_t>{0, 0, 0, 2, 1, 0, 2}));  // colour of text kind 2
  EXPECT_EQ(d.lin.CrvNo, 0);
  EXPECT_EQ(Fields(d.lin), (std::vector<double>{0, 0, 100, 0}));
  EXPECT_EQ(d.txt.no, 2);
  EXPECT_EQ(d.txt.cn, 2);
  EXPECT_EQ((std::vector<double>{d.txt.x1, d.txt.y1, d.txt.x2, d.txt.y2}),
            (std::vector<double>{50, 5, 1, 0}));
  EXPECT_EQ(d.txt.st, u"100 mm");
  // The cs line ends dimension mode, which the probe reads through w_DimFl.
  EXPECT_FALSE(P::w_DimFl(jg));

  // Outside dimension mode "cs" is a text; in it, without a new line, the last line is used again.
  Feed(jg, {"cs 1 2 3 4 t", "msg", "cs 1 2 3 4 u"});
  EXPECT_EQ(jg.EntText[0].no, 2);
  EXPECT_EQ(Fields(jg.EntDim[1].lin), (std::vector<double>{0, 0, 100, 0}));
  TJGdata fresh;
  // With no earlier line, a fresh reader gives 0 0 1 0 and the default attributes, colour 1 and
  // line type 1.
  Feed(fresh, {"msg", "cs 1 2 3 4 v"});
  EXPECT_EQ(Fields(fresh.EntDim[0].lin), (std::vector<double>{0, 0, 1, 0}));
  EXPECT_EQ(Attr(fresh.EntDim[0].lin.att), (std::vector<int32_t>{0, 0, 0, 1, 1, 0, 0}));
}

TEST(EntityLines, SolidsDropCoincidingCorners) {
  struct Case {
    const char* line;
    int32_t kind;
    std::vector<double> corners;
  };
  // Kinds 9, 10 and 11 store two, three and four corners. Corners coincide when both axes differ
  // by less than 1e-12, so 1e-13 merges and 1e-11 does not. A three-point solid merges only P1 P2
  // or P2 P3, so P3 = P1 stays three.
  const Case cases[] = {
      {"sl 0 0 0 0 5 5", 9, {0, 0, 5, 5}},
      {"sl 0 0 5 5 5 5", 9, {0, 0, 5, 5}},
      {"sl 0 0 5 0 0 0", 10, {0, 0, 5, 0, 0, 0}},
      {"sl 0 0 5 0 5 5", 10, {0, 0, 5, 0, 5, 5}},
      {"sl 1 1 1 1 1 1 9 9", 9, {1, 1, 9, 9}},         // P1 = P2 = P3
      {"sl 1 1 2 2 2 2 2 2", 9, {1, 1, 2, 2}},         // P2 = P3 = P4
      {"sl 1 1 1 1 3 3 3 3", 9, {1, 1, 3, 3}},         // P1 = P2, P3 = P4
      {"sl 0 0 5 0 5 5 0 0", 10, {0, 0, 5, 0, 5, 5}},  // P4 = P1
      {"sl 0 0 5 0 5 5 5 0", 10, {0, 0, 5, 0, 5, 5}},  // P4 = P2
      {"sl 0 0 5 0 5 5 5 5", 10, {0, 0, 5, 0, 5, 5}},  // P4 = P3
      {"sl 0 0 5 0 5 0 0 5", 10, {0, 0, 5, 0, 0, 5}},  // P3 = P2
      {"sl 0 0 5 0 0 0 0 5", 10, {0, 0, 5, 0, 0, 5}},  // P3 = P1
      {"sl 0 0 0 0 5 0 0 5", 10, {0, 0, 5, 0, 0, 5}},  // P2 = P1
      {"sl 0 0 5 0 5 5 0 5", 11, {0, 0, 5, 0, 5, 5, 0, 5}},
      {"sl 0 0 0 0 0 0 0 0", 9, {0, 0, 0, 0}},       // all one point: stored as read
      {"sl 0 0 1e-13 -1e-13 5 5", 9, {0, 0, 5, 5}},  // within 1e-12 on both axes
      {"sl 0 0 1e-11 0 5 5", 10, {0, 0, 1e-11, 0, 5, 5}},
      {"sl 0 0 0 1e-11 5 5", 10, {0, 0, 0, 1e-11, 5, 5}},
      {"sl 0 0 5 0 5 5 1e-13 1e-13", 10, {0, 0, 5, 0, 5, 5}},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    // Each case starts from a fresh reader, and lc10 123 gives the colour every stored solid must
    // carry.
    Feed(jg, {"lc10 123", c.line});
    ASSERT_EQ(jg.EntN, 1) << c.line;
    ASSERT_EQ(jg.EntNo[0].yn, c.kind) << c.line;
    if (c.kind == 9) {
      EXPECT_EQ(Fields(jg.EntSld2[0]), c.corners) << c.line;
      EXPECT_EQ(jg.EntSld2[0].Color, 123);
    } else if (c.kind == 10) {
      EXPECT_EQ(Fields(jg.EntSld3[0]), c.corners) << c.line;
      EXPECT_EQ(jg.EntSld3[0].Color, 123);
    } else {
      EXPECT_EQ(Fields(jg.EntSld4[0]), c.corners) << c.line;
      EXPECT_EQ(jg.EntSld4[0].Color, 123);
    }
  }
}

// The bundled drawing with every kind of entity line, field by field.
TEST(EntityLines, EveryKindSample) {
  TJGdata jg;
  // Reading the file fills more than entities: MojiCode comes out false, and the drawing name,
  // area, text sizes, index points, current state and names are all checked.
  ASSERT_TRUE(jg.OpenTempFile(SamplePath("every-kind-utf16le.txt")));
  EXPECT_FALSE(jg.MojiCode);
  EXPECT_EQ(jg.ZumenFile, U("C:\\drawings\\kinds sample.drw"));
  EXPECT_EQ(jg.ZumenXsize, 594.0);
  EXPECT_EQ(jg.AreaX2, 594.0);
  EXPECT_EQ(jg.AreaY2, 420.0);
  EXPECT_EQ(jg.Mojisyu[3].MjsW, 2.0);
  EXPECT_EQ(jg.Mojisyu[3].MjsD, 0.5);
  EXPECT_EQ(jg.IPointN, 2);
  EXPECT_TRUE(jg.IPoints[2].flg);
  EXPECT_EQ(jg.IPoints[2].x, 40.0);
  EXPECT_EQ(jg.IPoints[2].sta, 2);
  EXPECT_EQ(jg.CurLGrp, 3);
  EXPECT_EQ(jg.CurLay, 1);
  EXPECT_EQ(jg.CurCol, 2);
  EXPECT_EQ(jg.CurMjs, 2);
  EXPECT_EQ(jg.CurFont, U("ＭＳ 明朝"));
  EXPECT_TRUE(jg.WidF);
  EXPECT_EQ(jg.LGrpName[3], U("外構"));
  // Layer names are stored flat, sixteen to a group, so group 3 layer 1 sits at 49.
  EXPECT_EQ(jg.LayName[3 * 16 + 1], U("舗装"));

  // Three lines come first, then kinds 2 to 15 in turn with two texts, then a fourth line.
  EXPECT_EQ(Order(jg), (std::vector<std::vector<int32_t>>{{1, 0},
                                                          {1, 1},
                                                          {1, 2},
                                                          {2, 0},
                                                          {3, 0},
                                                          {4, 0},
                                                          {4, 1},
                                                          {5, 0},
                                                          {6, 0},
                                                          {7, 0},
                                                          {8, 0},
                                                          {9, 0},
                                                          {10, 0},
                                                          {11, 0},
                                                          {12, 0},
                                                          {13, 0},
                                                          {14, 0},
                                                          {15, 0},
                                                          {1, 3}}));
  ASSERT_EQ(jg.EntN, 19);
  EXPECT_EQ(Fields(jg.EntLine[1]), (std::vector<double>{60, 20, 40, 50}));
  EXPECT_EQ(Attr(jg.EntLine[0].att), (std::vector<int32_t>{0, 3, 1, 2, 1, 0, 0}));
  // The fourth line carries IPNo 2 and Attr 4, while the first carries neither.
  EXPECT_EQ(Attr(jg.EntLine[3].att), (std::vector<int32_t>{2, 3, 1, 2, 1, 0, 4}));
  EXPECT_EQ(Fields(jg.EntLine[3]), (std::vector<double>{100, 200, 150, 200}));
  EXPECT_EQ(jg.EntCirc[0].cr, 15.0);
  EXPECT_EQ(jg.EntCirc[0].att.Col, 4);
  EXPECT_EQ(jg.EntArc[0].ea, 120.0);
  EXPECT_EQ(jg.EntArc[0].he, 1.0);

  const TJwwEntText& ch = jg.EntText[0];
  EXPECT_EQ(ch.no, 0);
  EXPECT_EQ(ch.cc, 1);
  EXPECT_EQ(ch.cn, 3);
  EXPECT_EQ((std::vector<double>{ch.mw, ch.mh, ch.md}), (std::vector<double>{2, 2, 0.5}));
  EXPECT_EQ(ch.att.Col, 2);
  EXPECT_EQ((std::vector<double>{ch.x1, ch.y1, ch.x2, ch.y2}), (std::vector<double>{30, 60, 1, 0}));
  EXPECT_EQ(ch.fo, U("ＭＳ 明朝"));
  EXPECT_EQ(ch.st, U("駐車場 No.1"));
  EXPECT_EQ(jg.EntText[1].no, 1);
  EXPECT_EQ(jg.EntText[1].st, U("縦の文字"));

  EXPECT_EQ(jg.EntPnt[0].att.Col, 5);
  EXPECT_EQ(jg.EntPnt[0].px, 120.0);
  EXPECT_EQ(jg.EntMark[0].px, 140.0);
  EXPECT_EQ(jg.EntMark[0].cod, 3);
  EXPECT_EQ(jg.EntMark[0].att.Col, 5);

  const TJwwEntDim& d = jg.EntDim[0];
  EXPECT_EQ(d.att.Col, 6);
  EXPECT_EQ(d.lin.att.Col, 6);
  EXPECT_EQ(Fields(d.lin), (std::vector<double>{20, 10, 60, 10}));
  EXPECT_EQ(d.txt.no, 2);
  EXPECT_EQ(d.txt.att.Col, 2);
  EXPECT_EQ(d.txt.x1, 40.0);
  // The dimension line runs from 20, 10 to 60, 10, and its text reads 40, its length.
  EXPECT_EQ(d.txt.st, u"40");

  EXPECT_EQ(jg.EntBlk[0].nam, U("方位記号"));
  EXPECT_EQ(jg.EntBlk[0].px, 150.0);
  EXPECT_EQ(Fields(jg.EntSld2[0]), (std::vector<double>{200, 20, 220, 20}));
  EXPECT_EQ(Fields(jg.EntSld3[0]), (std::vector<double>{200, 40, 220, 40, 210, 55}));
  EXPECT_EQ(Fields(jg.EntSld4[0]), (std::vector<double>{230, 20, 260, 20, 260, 50, 230, 50}));
  EXPECT_EQ(jg.EntSld4[0].Color, 8421376);
  EXPECT_EQ(jg.EntSld4[0].att.Col, 10);
  EXPECT_EQ(Fields(jg.EntSldC[0]), (std::vector<double>{300, 50, 10, 1, 0, 0, 180, 0}));
  EXPECT_EQ(jg.EntSldE[0].fl, 100);
  EXPECT_EQ(jg.EntSldO[0].ri, 4.0);
  EXPECT_EQ(jg.EntSldG[0].ri, 5.0);
  EXPECT_EQ(jg.EntSldG[0].Color, 8421376);
}

TEST(EntityLines, CurvesAndDimensionsSample) {
  TJGdata jg;
  ASSERT_TRUE(jg.OpenTempFile(SamplePath("curves-and-dimensions.txt")));
  std::vector<int32_t> curves, attrs;
  for (int32_t i = 0; i < jg.EntLineN; ++i) {
    curves.push_back(jg.EntLine[static_cast<size_t>(i)].CrvNo);
    attrs.push_back(jg.EntLine[static_cast<size_t>(i)].att.Attr);
  }
  // Curve numbers come in file order; the last three lines share curve 3, and only the eighth line
  // has Attr 1.
  EXPECT_EQ(curves, (std::vector<int32_t>{1, 1, 1, 2, 2, 0, 3, 3, 3}));
  EXPECT_EQ(attrs, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 1, 0}));
  ASSERT_EQ(jg.EntDimN, 2);
  // The second dimension keeps its own line with colour 3, and its text takes size kind 2.
  EXPECT_EQ(Fields(jg.EntDim[1].lin), (std::vector<double>{60, -10, 100, -10}));
  EXPECT_EQ(jg.EntDim[1].lin.att.Col, 3);
  EXPECT_EQ(jg.EntDim[1].txt.cn, 2);
}

}  // namespace
