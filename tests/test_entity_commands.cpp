// The entity commands: the lines they write and the degenerate input they drop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CommandLines.h"
#include "exchange/JwwGaibu.h"

namespace {

// The double nearest to 1e-10 lies above it; the next double below it lies below.
const double kJustBelowEps = std::nextafter(1e-10, 0.0);
// Fed to the circle, line and point writers: non-finite values get past the size tests that drop
// tiny ones and are written as NAN and -INF.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST_P(CommandTable, WritesItsLines) {
  RunCommandCase(GetParam());
}

const CommandCase kLinesPointsMarkersCircles[] = {
    {"line entity: four numbers, no keyword",
     [](TJGdata& g) {
       g.S_Line(1, 2, 3, 4);
       // A line is dropped only when both its x and y extents are below 1e-10: 5e-11 by 0 goes,
       // while 0 by 1e-9 and 5e-11 by 1 stay. The two diagonal cases, both about 1.41e-10 long,
       // are split by this per-axis test rather than by length.
       g.S_Line(0, 0, 5e-11, 0);
       g.S_Line(0, 0, 0, 1e-9);
       g.S_Line(0, 0, 1e-10, 1e-10);
       g.S_Line(0, 0, kJustBelowEps, -kJustBelowEps);
       g.S_Line(0, 0, 5e-11, 1);
     },
     {"1 2 3 4", "0 0 0 1E-9", "0 0 1E-10 1E-10", "0 0 5E-11 1"}},
    {"points and markers",
     [](TJGdata& g) {
       g.S_Ten(1.5, -2);
       // Marker scales below 1e-10 in size become 1, so 0 and 1e-11 do while -2 and 1e-10 stay.
       // Codes 20 and -8 come out as -3, while -7 and 11 pass unchanged.
       g.S_Mark(0, 0, 0, 45, 20);
       g.S_Mark(1, 1, -2, 0, -7);
       g.S_Mark(1, 1, 1e-11, -30, 11);
       g.S_Mark(1, 1, 1e-10, 0, -8);
     },
     {"pt 1.5 -2", "pt 0 0 1 45 -3", "pt 1 1 -2 0 -7", "pt 1 1 1 -30 11", "pt 1 1 1E-10 0 -3"}},
    {"radius and height: too small, zero, and the double just above 1e-10",
     [](TJGdata& g) {
       // Radii 5e-11, -3 and the double just below 1e-10 write nothing; 1e-10 itself is the
       // smallest radius written.
       g.S_Circle(0, 0, 5e-11);
       g.S_Circle(0, 0, -3);
       g.S_Circle(0, 0, kJustBelowEps);
       g.S_Circle(0, 0, 1e-10);
       // An arc is dropped when its height, the sixth argument, is below 1e-10 in size, as -5e-11
       // is, or when its radius is, as 0 in the last call; a height of -0.5 is kept.
       g.S_Arc(1, 2, 3, 10, 20, -5e-11, 0.5);
       g.S_Arc(1, 2, 3, 10, 20, -0.5, 0.5);
       g.S_Arc(1, 2, 3, 10, 20, 1e-10, 0);
       g.S_Arc(1, 2, 0, 10, 20, 1, 0);
     },
     {"ci 0 0 1E-10", "ci 1 2 3 10 20 -0.5 0.5", "ci 1 2 3 10 20 1E-10 0"}},
    {"non-finite numbers are written as they come",
     [](TJGdata& g) {
       g.S_Circle(0, 0, kNaN);
       g.S_Line(kNaN, 0, 0, 0);
       g.S_Ten(-std::numeric_limits<double>::infinity(), 0);
     },
     {"ci 0 0 NAN", "NAN 0 0 0", "pt -INF 0"}},
};
INSTANTIATE_TEST_SUITE_P(LinesPointsMarkersCircles, CommandTable,
                         ::testing::ValuesIn(kLinesPointsMarkersCircles), CommandCaseName);

const CommandCase kTextsAndDimensions[] = {
    {"text keyword by kind index",
     [](TJGdata& g) {
       // -1 and 10 lie outside 0 to 9 and fall back to ch.
       for (int32_t no : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 10}) g.S_Text(no, 0, 0, 1, 0, u"t");
     },
     {"ch 0 0 1 0 \"t", "cv 0 0 1 0 \"t", "cs 0 0 1 0 \"t", "cr 0 0 1 0 \"t", "co 0 0 1 0 \"t",
      "cp 0 0 1 0 \"t", "ct 0 0 1 0 \"t", "ck 0 0 1 0 \"t", "cz 0 0 1 0 \"t", "c2 0 0 1 0 \"t",
      "ch 0 0 1 0 \"t", "ch 0 0 1 0 \"t"}},
    {"empty texts and zero direction are dropped; the text is written unstripped",
     [](TJGdata& g) {
       // A direction whose parts are both below 1e-10 writes nothing, and so does text of only
       // full-width or ASCII blanks. Kept text follows one quotation mark, with its own quotes
       // left unescaped.
       g.S_Text(0, 1, 2, 0, 0, u"a");
       g.S_Text(0, 1, 2, 1e-11, -kJustBelowEps, u"a");
       g.S_Text(0, 1, 2, 0, 3, U("　 \t"));
       g.S_Text(0, 1, 2, 0, 3, U(" 三角 \"x\" "));
     },
     {"ch 1 2 0 3 \" 三角 \"x\" "}},
    {"dimension with its own text",
     [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, U(" 寸法 ")); },
     {"msg", "0 0 3 4", "cs 1 2 1 0 \" 寸法 "}},
    {"dimension without text shows its length",
     [](TJGdata& g) {
       g.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u"");
       // Blank text is replaced by the length: 3 by 4 gives 5, 4.99999999999997 gives 5, and one
       // third shows ten decimals while the line keeps fifteen digits.
       g.S_Dim(0, 0, 4.99999999999997, 0, 0, 0, 0, 1, u"  ");
       g.S_Dim(0, 0, 1.0 / 3, 0, 0, 0, 0, 1, U("　"));
     },
     {"msg", "0 0 3 4", "cs 1 2 1 0 \"5", "msg", "0 0 4.99999999999997 0", "cs 0 0 0 1 \"5", "msg",
      "0 0 0.333333333333333 0", "cs 0 0 0 1 \"0.3333333333"}},
    {"degenerate dimensions write none of their lines",
     [](TJGdata& g) {
       // Either fault drops all three lines, msg, coordinates and cs, not only the part at fault.
       g.S_Dim(0, 0, 5e-11, 0, 1, 2, 1, 0, u"");
       g.S_Dim(0, 0, 3, 4, 1, 2, 0, 1e-11, u"x");
     },
     {}},
};
INSTANTIATE_TEST_SUITE_P(TextsAndDimensions, CommandTable, ::testing::ValuesIn(kTextsAndDimensions),
                         CommandCaseName);

const CommandCase kSolids[] = {
    {"two- and three-point solids",
     [](TJGdata& g) {
       g.S_Solid2(0, 0, 1, 1);
       g.S_Solid2(0, 0, 5e-11, 0);
       // A three-point solid with any pair of corners within 1e-10 writes nothing rather than a
       // two-point one. Collinear corners 0 0, 1 1, 2 2 are still written.
       g.S_Solid3(0, 0, 0, 0, 1, 1);
       g.S_Solid3(0, 0, 1, 1, 1, 1);
       g.S_Solid3(0, 0, 1, 1, 5e-11, 0);
       g.S_Solid3(0, 0, 1, 1, 2, 2);
     },
     {"sl 0 0 1 1", "sl 0 0 1 1 2 2"}},
    {"four-point solid: the first coinciding pair decides",
     [](TJGdata& g) {
       // Coinciding corners lie 5e-11 apart, so the corner kept shows in the line.
       g.S_Solid4(0, 0, 5e-11, 0, 2, 0, 2, 2);          // p1 p2: triangle p1 p3 p4
       // Only the diagonal pairs, p1 p3 and p2 p4, leave nothing; each side pair leaves a triangle
       // of the other three corners.
       g.S_Solid4(0, 0, 1, 0, 5e-11, 0, 2, 2);          // p1 p3: nothing
       g.S_Solid4(0, 0, 1, 0, 2, 2, 5e-11, 0);          // p1 p4: triangle p1 p2 p3
       g.S_Solid4(0, 0, 1, 0, 1.00000000005, 0, 2, 2);  // p2 p3: triangle p1 p2 p4
       g.S_Solid4(0, 0, 1, 0, 2, 2, 1.00000000005, 0);  // p2 p4: nothing
       g.S_Solid4(0, 0, 1, 0, 2, 2, 2, 2.00000000005);  // p3 p4: triangle p1 p2 p3
       g.S_Solid4(0, 0, 0, 0, 0, 0, 2, 2);              // p1 p2 p3: the triangle collapses too
       g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
     },
     {"sl 0 0 2 0 2 2", "sl 0 0 1 0 2 2", "sl 0 0 1 0 2 2", "sl 0 0 1 0 2 2", "sl 0 0 1 0 1 1 0 1"}},
    {"circular solids: codes, heights and fields after the radius in h ka sa da order",
     [](TJGdata& g) {
       // Of the codes tried, sc drops only 1 and se keeps only 0 and 100. A fourth argument of
       // 1e-11 drops sc, and a third of 5e-11 drops se.
       for (int32_t cod : {0, 5, 100, -1, 1}) g.S_SolidC(1, 2, 3, 4, 5, 6, 7, cod);
       for (int32_t cod : {0, 100, 5, -1}) g.S_SolidD(1, 2, 3, 4, 5, 6, 7, cod);
       g.S_SolidC(1, 2, 3, 1e-11, 5, 6, 7, 0);
       g.S_SolidD(1, 2, 1e-10 / 2, 4, 5, 6, 7, 0);
     },
     {"sc 1 2 3 4 5 6 7 0", "sc 1 2 3 4 5 6 7 5", "sc 1 2 3 4 5 6 7 100", "sc 1 2 3 4 5 6 7 -1",
      "se 1 2 3 4 5 6 7 0", "se 1 2 3 4 5 6 7 100"}},
    {"ring solids: the inner radius stays between the tolerance and the outer radius",
     [](TJGdata& g) {
       // The inner radius, the last argument, is kept from 1e-10 up to 1e-10 under the outer
       // radius 3. So 3 and 3 - 5e-11 are dropped, while 3 - 2e-10 is written as 2.9999999998.
       g.S_SolidO(1, 2, 3, 4, 5, 6, 7, 1.5);
       g.S_SolidG(1, 2, 3, 4, 5, 6, 7, 1.5);
       g.S_SolidO(1, 2, 3, 4, 5, 6, 7, 3);
       g.S_SolidO(1, 2, 3, 4, 5, 6, 7, 3 - 5e-11);
       g.S_SolidO(1, 2, 3, 4, 5, 6, 7, 3 - 2e-10);
       g.S_SolidO(1, 2, 3, 4, 5, 6, 7, kJustBelowEps);
       g.S_SolidG(1, 2, 3, 0, 5, 6, 7, 1);
     },
     {"so 1 2 3 4 5 6 7 1.5", "sg 1 2 3 4 5 6 7 1.5", "so 1 2 3 4 5 6 7 2.9999999998"}},
};
INSTANTIATE_TEST_SUITE_P(Solids, CommandTable, ::testing::ValuesIn(kSolids), CommandCaseName);

const CommandCase kCurveGroups[] = {
    {"direct group",
     [](TJGdata& g) {
       g.S_PLineStart();
       g.S_PLineEnd();
     },
     {"pl", "#"}},
    {"collected group, written twice without a reset",
     [](TJGdata& g) {
       // S_PLine writes the collected segments between pl and # on each call without clearing
       // them, so the second call repeats the group.
       g.S_PLineSet(0, 0, 1, 0);
       g.S_PLineSet(1, 0, 1, 1);
       g.S_PLineSet(1, 1, 0, 0);
       g.S_PLine();
       g.S_PLine();
     },
     {"pl", "0 0 1 0", "1 0 1 1", "1 1 0 0", "#", "pl", "0 0 1 0", "1 0 1 1", "1 1 0 0", "#"}},
    {"one segment needs no group; a coinciding segment is left out",
     [](TJGdata& g) {
       // With nothing collected, S_PLine writes nothing, and a single segment is written bare. Two
       // zero-length segments still open and close a group, though neither segment is written.
       g.S_PLine();
       g.S_PLineSet(0, 0, 1, 0);
       g.S_PLine();
       g.S_PLineReset();
       g.S_PLineSet(0, 0, 0, 0);
       g.S_PLineSet(2, 2, 2, 2);
       g.S_PLine();
     },
     {"0 0 1 0", "pl", "#"}},
};
INSTANTIATE_TEST_SUITE_P(CurveGroups, CommandTable, ::testing::ValuesIn(kCurveGroups), CommandCaseName);

TEST(EntityCommands, CollectedSegmentsAndTheirReset) {
  TJGdata jg;
  jg.S_PLineSet(1, 2, 3, 4);
  jg.S_PLineSet(5, 6, 7, 8);
  // S_PLineSet keeps the count t_PLineN and the vector t_PLine in step, and S_PLineReset empties
  // both.
  EXPECT_EQ(jg.t_PLineN, 2);
  EXPECT_EQ(jg.t_PLine.size(), 2u);
  EXPECT_EQ(jg.t_PLine[1].x1, 5);
  EXPECT_EQ(jg.t_PLine[1].y2, 8);
  jg.S_PLineReset();
  EXPECT_EQ(jg.t_PLineN, 0);
  EXPECT_TRUE(jg.t_PLine.empty());
}
