// The drawing model: defaults, the drawing-order list with its growth in chunks, what DataInit, DataFree
// and StopJwwGaibu keep, and what a move takes.
#include <gtest/gtest.h>

#include <utility>

#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "testing/ModelProbe.h"

namespace {

using P = TJGdataProbe;

TEST(Model, FreshObjectHoldsTheDefaults) {
  TJGdata jg;
  EXPECT_EQ(jg.EntN, 0);
  EXPECT_TRUE(jg.EntNo.empty());
  for (int32_t count : {jg.EntLineN, jg.EntCircN, jg.EntArcN, jg.EntTextN, jg.EntPntN, jg.EntMarkN,
                        jg.EntDimN, jg.EntBlkN, jg.EntSld2N, jg.EntSld3N, jg.EntSld4N, jg.EntSldCN,
                        jg.EntSldEN, jg.EntSldON, jg.EntSldGN, jg.t_MemN, jg.t_PLineN, jg.IPointN}) {
    EXPECT_EQ(count, 0);
  }
  for (double scale : jg.LGrpScale) EXPECT_EQ(scale, 1.0);
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(jg.Mojisyu[k].MjsW, 3.0);
    EXPECT_EQ(jg.Mojisyu[k].MjsH, 3.0);
    EXPECT_EQ(jg.Mojisyu[k].MjsD, 0.0);
    EXPECT_EQ(jg.Mojisyu[k].MjsC, 2);
  }
  for (int32_t v : jg.RGB) EXPECT_EQ(v, 0);
  EXPECT_EQ(P::w_Font(jg), U("<ＭＳ ゴシック>"));
  EXPECT_TRUE(jg.CurFont.empty());
  EXPECT_EQ(jg.ZumenXsize, 1189.0);
  EXPECT_EQ(jg.ZumenYsize, 841.0);
  EXPECT_EQ(jg.CurCol, 1);
  EXPECT_EQ(jg.CurLtp, 1);
  EXPECT_EQ(jg.CurMjsW, 2.0);
  EXPECT_EQ(jg.CurMjsC, 1);
  EXPECT_EQ(P::w_Col(jg), 1);
  EXPECT_EQ(P::w_MjsW(jg), 2.0);
  EXPECT_EQ(P::w_PtCol(jg), 1);
  EXPECT_TRUE(P::w_FlgLGrp(jg) && P::w_FlgMjs(jg) && P::w_FlgSCol(jg));
  EXPECT_EQ(jg.IPoints.size(), 100u);
  EXPECT_EQ(jg.LGrpStat.size(), 16u);
  EXPECT_EQ(jg.LGrpName.size(), 16u);
  EXPECT_EQ(jg.LayStat.size(), 256u);
  EXPECT_EQ(jg.LayName.size(), 256u);
  const TJwwEntLine& sun = jg.EntSunLine;
  EXPECT_EQ(sun.att.Col, 1);
  EXPECT_EQ(sun.att.Ltp, 1);
  EXPECT_EQ(sun.att.LGrp + sun.att.Lay + sun.att.Wid + sun.att.Attr + sun.att.IPNo + sun.CrvNo, 0);
  EXPECT_EQ(sun.x1, 0.0);
  EXPECT_EQ(sun.y1, 0.0);
  EXPECT_EQ(sun.x2, 1.0);
  EXPECT_EQ(sun.y2, 0.0);
}

// Worked example: the three calls give EntN 3, and the third entry sits at index 2 with yn 4 and
// no 7. The list is already 1000 slots long after one entry, so storage comes in whole chunks
// rather than one slot per call.
TEST(Model, DrawingOrderGrowsInChunksOfAThousand) {
  TJGdata jg;
  jg.SetEntNo(1, 0);
  jg.SetEntNo(2, 0);
  jg.SetEntNo(4, 7);
  EXPECT_EQ(jg.EntN, 3);
  EXPECT_EQ(jg.EntNo[2].yn, 4);
  EXPECT_EQ(jg.EntNo[2].no, 7);
  EXPECT_EQ(jg.EntNo.size(), 1000u);
  // These 997 calls bring EntN to exactly 1000 and fill the first chunk, so its size must not
  // change yet.
  for (int i = 3; i < 1000; ++i) jg.SetEntNo(1, i);
  EXPECT_EQ(jg.EntNo.size(), 1000u);
  // The 1001st entry is the first that does not fit, and it adds one more chunk of 1000.
  jg.SetEntNo(1, 1000);
  EXPECT_EQ(jg.EntNo.size(), 2000u);
  EXPECT_EQ(jg.EntNo[2].no, 7);  // existing entries stay
  EXPECT_EQ(jg.EntNo[1000].no, 1000);
}

TEST(Model, EntityArraysGrowTheSameWay) {
  TJGdata jg;
  // Each bare four-number line becomes a line entity. The 1001st line grows EntLine to 2000 just
  // as EntNo grows, and its drawing-order entry records yn 1 with the line's own index 1000.
  for (int i = 0; i < 1001; ++i) jg.ParseTempLine(u"0 0 1 1");
  EXPECT_EQ(jg.EntLineN, 1001);
  EXPECT_EQ(jg.EntLine.size(), 2000u);
  EXPECT_EQ(jg.EntNo[1000].yn, 1);
  EXPECT_EQ(jg.EntNo[1000].no, 1000);
}

TEST(Model, SetEntAttrCopiesTheWriteState) {
  TJGdata jg;
  P::w_IPNo(jg) = 1;
  P::w_LGrp(jg) = 2;
  P::w_Lay(jg) = 3;
  P::w_Col(jg) = 4;
  P::w_Ltp(jg) = 5;
  P::w_Wid(jg) = 6;
  P::w_Attr(jg) = 7;
  TJwwEntAttr at;
  jg.SetEntAttr(at);
  EXPECT_EQ(at.IPNo, 1);
  EXPECT_EQ(at.LGrp, 2);
  EXPECT_EQ(at.Lay, 3);
  EXPECT_EQ(at.Col, 4);
  EXPECT_EQ(at.Ltp, 5);
  EXPECT_EQ(at.Wid, 6);
  EXPECT_EQ(at.Attr, 7);
}

// The "hzs 10 20" line sets the drawing size and "1 2 3 4" adds one line. Both must survive the
// stop, while the queued commands go.
TEST(Model, StopDiscardsOnlyTheCommandBuffer) {
  TJGdata jg;
  jg.ParseTempLine(u"hzs 10 20");
  jg.ParseTempLine(u"1 2 3 4");
  // t_MemN is set to 3 while the vector holds 1000 items, so the checks show both the count and
  // the storage are cleared, whatever the count says.
  jg.t_Mem.assign(1000, u"lc1");
  jg.t_MemN = 3;
  jg.StopJwwGaibu();
  EXPECT_EQ(jg.t_MemN, 0);
  EXPECT_TRUE(jg.t_Mem.empty());
  EXPECT_EQ(jg.EntLineN, 1);
  EXPECT_EQ(jg.EntN, 1);
  EXPECT_EQ(jg.ZumenXsize, 10.0);
}

TEST(Model, DataInitResetsAllButRgb) {
  TJGdata jg;
  // These lines set colours, a layer group with its name, a colour, a curve, an item point and
  // dimension state. This gives DataInit something to reset in each area.
  for (const char16_t* line : {u"hrgb 1 2 3 4 5 6 7 8", u"lg3", u"lgnName", u"lc4", u"pl", u"1 2 3 4", u"bz",
                               u"hp5 1 2", u"msg", u"5 6 7 8"}) {
    jg.ParseTempLine(line);
  }
  jg.DataInit();
  // The colours from "hrgb" are the one thing DataInit keeps.
  EXPECT_EQ(jg.RGB[0], 1);
  EXPECT_EQ(jg.RGB[7], 8);
  EXPECT_EQ(jg.EntN, 0);
  EXPECT_EQ(jg.EntLineN, 0);
  EXPECT_TRUE(jg.EntLine.empty());
  EXPECT_EQ(jg.CurLGrp, 0);
  EXPECT_EQ(jg.CurCol, 1);
  EXPECT_TRUE(jg.LGrpName[3].empty());
  EXPECT_FALSE(jg.IPoints[5].flg);
  EXPECT_EQ(jg.IPointN, 0);
  EXPECT_FALSE(jg.Zusun);
  EXPECT_EQ(jg.EntSunLine.x1, 0.0);
  EXPECT_EQ(jg.EntSunLine.x2, 1.0);
  EXPECT_EQ(P::w_CrvNo(jg), 0);
  EXPECT_FALSE(P::w_DimFl(jg));
  EXPECT_TRUE(P::w_FlgLGrp(jg) && P::w_FlgCol(jg));
  // And the object reads again as a fresh one would.
  jg.ParseTempLine(u"lg5");
  EXPECT_EQ(jg.CurLGrp, 5);
}

// DataFree releases the storage but leaves the counters as they were. Only DataInit brings the
// counts back to zero and the fixed 256-entry layer table back.
TEST(Model, DataFreeEmptiesArraysAndKeepsCounts) {
  TJGdata jg;
  jg.ParseTempLine(u"1 2 3 4");
  jg.DataFree();
  EXPECT_TRUE(jg.EntLine.empty());
  EXPECT_TRUE(jg.EntNo.empty());
  EXPECT_TRUE(jg.LayName.empty());
  EXPECT_TRUE(jg.IPoints.empty());
  EXPECT_EQ(jg.EntLineN, 1);
  EXPECT_EQ(jg.EntN, 1);
  jg.DataInit();
  EXPECT_EQ(jg.EntN, 0);
  EXPECT_EQ(jg.LayName.size(), 256u);
}

// Appending after DataFree is a misuse, but it must not write past the released arrays.
TEST(Model, AppendingAfterDataFreeStaysInsideTheArrays) {
  // After DataFree the counter still says 1. The next append therefore goes to index 1, and the
  // array is rebuilt to one chunk of 1000 so that slot exists.
  TJGdata jg;
  jg.ParseTempLine(u"1 2 3 4");
  jg.DataFree();
  jg.ParseTempLine(u"5 6 7 8");
  ASSERT_EQ(jg.EntLineN, 2);
  EXPECT_EQ(jg.EntLine.size(), 1000u);
  EXPECT_EQ(jg.EntLine[1].x1, 5.0);
  EXPECT_EQ(jg.EntNo.size(), 1000u);
}

// A move hands the arrays over (the same storage, nothing copied) and leaves a model that holds nothing but
// still reads and writes; both the constructor and the assignment.
TEST(Model, MovingTakesTheArraysAndLeavesTheSourceEmpty) {
  // The same checks run once through the move constructor and once through move assignment.
  for (bool assign : {false, true}) {
    SCOPED_TRACE(assign ? "assignment" : "constructor");
    TJGdata source;
    source.ParseTempLine(u"lg3");
    source.ParseTempLine(u"1 2 3 4");
    source.S_Init();
    source.S_Line(0, 0, 5, 5);
    // The buffer address is kept so the target can be shown to hold the very same storage, not a
    // copy.
    const TJwwEntLine* lines = source.EntLine.data();
    const int32_t commands = source.t_MemN;
    TJGdata target = [&] {
      if (!assign) return TJGdata(std::move(source));
      TJGdata other;
      // The target already holds a line of its own. Since the result has EntLineN 1 with layer
      // group 3, the assignment must replace it rather than add to it.
      other.ParseTempLine(u"9 9 8 8");
      other = std::move(source);
      return other;
    }();
    EXPECT_EQ(target.EntLine.data(), lines);
    EXPECT_EQ(target.EntLineN, 1);
    EXPECT_EQ(target.EntLine[0].att.LGrp, 3);
    EXPECT_EQ(target.CurLGrp, 3);
    EXPECT_EQ(target.t_MemN, commands);
    // The counters are summed, so any one left non-zero fails the check.
    EXPECT_EQ(source.EntN + source.EntLineN + source.t_MemN + source.CurLGrp, 0);
    EXPECT_TRUE(source.EntNo.empty() && source.EntLine.empty() && source.t_Mem.empty());
    EXPECT_TRUE(source.LayName.empty() && source.IPoints.empty());
    // The emptied source must still parse: a layer, a line and a circle give it two entities.
    source.ParseTempLine(u"ly2");
    source.ParseTempLine(u"1 2 3 4");
    source.ParseTempLine(u"ci 0 0 1");
    EXPECT_EQ(source.EntN, 2);
    // DataInit brings the released tables back on a moved-from object too.
    source.DataInit();
    EXPECT_EQ(source.LayName.size(), 256u);
  }
}

}  // namespace
