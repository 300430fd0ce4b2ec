// The transfer-file reader: tokenizer, the order in which keywords are tried, header, name, attribute, mode
// and indicated-point lines, loading in every encoding, and hostile input.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "CommandLines.h"
#include "TestSupport.h"
#include "exchange/EncodedSolids.h"
#include "exchange/JwwGaibu.h"
#include "exchange/LineTokens.h"
#include "exchange/ModelInternals.h"
#include "platform/LargeFiles.h"
#include "platform/Platform.h"
#include "testing/ModelProbe.h"

namespace {

// Running out of memory on demand: the allocation `g_allocationsLeft` allocations from now fails, once.
std::atomic<long> g_allocationsLeft{-1};
std::atomic<bool> g_allocationFailed{false};

void FailAllocationAfter(long allocations) {
  g_allocationFailed = false;
  g_allocationsLeft = allocations;
}

void StopFailingAllocations() {
  g_allocationsLeft = -1;
}

}  // namespace

void* operator new(std::size_t size) {
  if (g_allocationsLeft.load() >= 0 && g_allocationsLeft-- == 0) {
    g_allocationFailed = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replacements pair malloc with free, which GCC's check of inlined new and delete does not see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using P = TJGdataProbe;

void Feed(TJGdata& jg, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) jg.ParseTempLine(U(line));
}

std::vector<std::u16string> Tokens(TLineTokens& t, std::u16string_view line) {
  t.Split(line);
  std::vector<std::u16string> out;
  for (int32_t k = 0; k < t.Count(); ++k) out.emplace_back(t[k]);
  return out;
}

// "0 1 2 ... (n - 1)" followed by `tail`.
std::u16string Numbers(int n, std::u16string_view tail = u"") {
  std::u16string line;
  for (int i = 0; i < n; ++i) {
    if (i) line += u' ';
    line += U(std::to_string(i));
  }
  return line + std::u16string(tail);
}

// ---- tokenizer -------------------------------------------------------------------------------------------

TEST(Tokenizer, SplitsByTheRules) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> tokens;
  };
  const Case cases[] = {
      {u"lg3 1", {u"lg3", u"1"}},
      {u"  a \t\t b", {u"a", u"b"}},           // runs of separators count once
      {u"pt 1 2 ", {u"pt", u"1", u"2", u""}},  // a trailing separator adds an empty token
      {u"ch 1 2 3 4 \"two  words \"x\" y", {u"ch", u"1", u"2", u"3", u"4", u"two  words \"x\" y"}},
      {u"file=C:\\a b\\c d.drw", {u"file=C:\\a b\\c d.drw"}},  // "=" stays and opens a literal
      {u"cn\"$MS Gothic", {u"cn$MS Gothic"}},                  // the quotation mark itself is dropped
      {u"x \"a\tb\x01 c", {u"x", u"ab c"}},  // tab and control characters dropped in a literal
      {std::u16string(u"1\0"
                      u"2\x1F 3",
                      6),
       {u"12", u"3"}},                                             // control characters dropped outside one
      {u"a \"", {u"a", u""}},                                      // a literal with nothing in it
      {u"a\u3000b \uFF71\uFF72", {u"a\u3000b", u"\uFF71\uFF72"}},  // ideographic space is no separator
      {u"\xD83D\xDE00 \xD800 \xDC00x",
       {u"\xD83D\xDE00", u"\xD800", u"\xDC00x"}},  // pairs and lone halves kept
      {u"", {}},
      {u" \t ", {}},
      {u"\"", {}},
  };
  TLineTokens t;
  for (const Case& c : cases) EXPECT_EQ(Tokens(t, c.line), c.tokens) << N(c.line);
}

TEST(Tokenizer, KeepsAtMostFourHundredTokens) {
  TLineTokens t;
  t.Split(Numbers(450));
  ASSERT_EQ(t.Count(), 400);
  EXPECT_EQ(t[399], u"399");
  t.Split(Numbers(400, u" \"tail"));
  ASSERT_EQ(t.Count(), 400);
  EXPECT_EQ(t[399], u"399");
  t.Split(Numbers(399, u" "));
  ASSERT_EQ(t.Count(), 400);
  EXPECT_EQ(t[399], u"");
  // The buffer is reused: a short line after a long one holds only its own tokens.
  EXPECT_EQ(Tokens(t, u"a b"), (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_EQ(t[2], u"");
}

// ---- dispatch --------------------------------------------------------------------------------------------

// Which entity kind a single line produces (0: none). Keywords that begin other keywords, and keyword lines
// whose token count misses their own row, are the traps.
TEST(Dispatch, TriesKeywordsInTheHostsOrder) {
  struct Case {
    const char* line;
    int32_t kind;
  };
  const Case cases[] = {
      {"1 2 3 4", 1},
      {"a b c d", 1},
      {"HS 1 2 3", 1},
      {"bl 1 2 3", 1},
      {"hs 1 2 3", 1},
      {"hn 1 2 3", 1},
      {"hrgb 1 2 3", 1},
      {"hcw 1 2 3", 1},
      {"hk 1 2 3", 0},
      {"hzs 1 2 3", 0},
      {"bz 1 2 3", 0},
      {"file=1 2 3", 0},
      {"lg 1 2 3", 0},
      {"lgn 1 2 3", 0},
      {"cn$ 1 2 3", 0},
      {"cc 1 2 3", 0},
      {"z1 1 2 3", 0},
      {"z6 1 2 3", 1},
      {"pn 1 2 3", 0},
      {"pl 1 2 3", 0},
      {"msg 1 2 3", 0},
      {"# 1 2 3", 0},
      {"hp1 1 2 3", 0},
      {"hhp1 1 2 3", 0},
      {"hp1 1", 0},
      {"ci 1 2 3", 2},
      {"ci 1 2 3 4", 0},
      {"ci 1 2 3 4 5 6", 0},
      {"ci 1 2 3 4 5 6 7", 3},
      {"ci 1 2 3 4 5 6 7 8", 3},
      {"ch 1 2 3", 1},
      {"ch 1 2 3 4", 0},
      {"c2 1 2 3 4 t", 4},
      {"cx 1 2 3 4 t", 0},
      {"pt 1 2", 5},
      {"pt 1 2 ", 1},
      {"pt 1 2 3", 1},
      {"pt 1 2 3 4", 0},
      {"pt 1 2 3 4 5", 6},
      {"BL 1 2", 0},
      {"BL 1 2 n", 8},
      {"sl 1 2 3", 1},
      {"sl 1 2 3 4", 9},
      {"sl 1 2 3 4 5", 0},
      {"sl 1 2 3 4 5 6", 10},
      {"sl 1 2 3 4 5 6 7", 0},
      {"sl 1 2 3 4 5 6 7 8", 11},
      {"sc 1 2 3", 1},
      {"sc 1 2 3 4 5 6 7 8", 12},
      {"se 1 2 3 4 5 6 7 8", 13},
      {"so 1 2 3 4 5 6 7 8", 14},
      {"sg 1 2 3 4 5 6 7 8", 15},
      {"sg 1 2 3 4 5 6 7", 0},
      {"1 2 3", 0},
      {"1 2 3 4 5", 0},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    Feed(jg, {c.line});
    ASSERT_EQ(jg.EntN, c.kind ? 1 : 0) << c.line;
    if (c.kind) {
      EXPECT_EQ(jg.EntNo[0].yn, c.kind) << c.line;
    }
  }
}

TEST(Dispatch, UnmatchedFourTokenLinesReadTheirKeywordAsZero) {
  TJGdata jg;
  Feed(jg, {"hs 1 2 3", "pt 7 8 "});
  ASSERT_EQ(jg.EntLineN, 2);
  EXPECT_EQ(jg.EntLine[0].x1, 0.0);
  EXPECT_EQ(jg.EntLine[0].y1, 1.0);
  EXPECT_EQ(jg.EntLine[0].x2, 2.0);
  EXPECT_EQ(jg.EntLine[0].y2, 3.0);
  EXPECT_EQ(jg.EntLine[1].y1, 7.0);
  EXPECT_EQ(jg.EntLine[1].x2, 8.0);
  EXPECT_EQ(jg.EntLine[1].y2, 0.0);
}

// ---- header ----------------------------------------------------------------------------------------------

TEST(Header, FillsTheDrawingData) {
  TJGdata jg;
  Feed(jg, {"file=C:\\my drawings\\site plan.drw", "hk 12.5", "hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
            "hzs 594 420", "hcw 1 2 3 4 5 6 7 8 9 10", "hch 11 12 13 14 15 16 17 18 19 20",
            "hcd 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1", "hcc 1 2 3 4 5 6 7 8 9 10 11", "bz", "hn 1 2 3 4"});
  EXPECT_EQ(jg.ZumenFile, U("C:\\my drawings\\site plan.drw"));
  EXPECT_EQ(jg.Jikukaku, 12.5);
  for (int g = 0; g < 16; ++g) EXPECT_EQ(jg.LGrpScale[g], g + 1.0);
  EXPECT_EQ(jg.ZumenXsize, 594.0);
  EXPECT_EQ(jg.ZumenYsize, 420.0);
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(jg.Mojisyu[k].MjsW, k);
    EXPECT_EQ(jg.Mojisyu[k].MjsH, k + 10);
    EXPECT_DOUBLE_EQ(jg.Mojisyu[k].MjsD, k / 10.0);
    EXPECT_EQ(jg.Mojisyu[k].MjsC, k);
  }
  EXPECT_TRUE(jg.Zusun);
  EXPECT_EQ(jg.AreaX1, 1.0);
  EXPECT_EQ(jg.AreaY1, 2.0);
  EXPECT_EQ(jg.AreaX2, 3.0);
  EXPECT_EQ(jg.AreaY2, 4.0);
  EXPECT_EQ(jg.EntN, 0);
}

TEST(Header, IgnoresShortLinesAndKeepsOtherValues) {
  TJGdata jg;
  Feed(jg, {"hs 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5", "hk", "hzs 1", "hcw 1 2 3 4 5 6 7 8 9", "hn 1 2 3", "hk x",
            "xfile=abc"});
  EXPECT_EQ(jg.LGrpScale[0], 1.0);
  EXPECT_EQ(jg.Jikukaku, 0.0);  // "x" reads as 0
  EXPECT_EQ(jg.ZumenXsize, 1189.0);
  EXPECT_EQ(jg.Mojisyu[1].MjsW, 3.0);
  EXPECT_EQ(jg.AreaX1, 0.0);
  EXPECT_EQ(jg.ZumenFile, u"=abc");  // "contains", then the first five characters are cut
  EXPECT_EQ(jg.EntLineN, 1);         // "hn" with three values
}

TEST(Header, StoresRgbValuesInOrder) {
  TJGdata jg;
  Feed(jg, {"hrgb 1 2 3 4 5 6 7 8 9 "});
  for (int j = 0; j < 9; ++j) EXPECT_EQ(jg.RGB[j], j + 1);
  EXPECT_EQ(jg.RGB[9], 0);
  jg.RGB[9] = 99;
  Feed(jg, {"hrgb 1 2 3 4 5 6 7 8 9 "});  // the trailing separator stores one more 0
  EXPECT_EQ(jg.RGB[9], 0);
  std::string many = "hrgb";
  for (int j = 1; j <= 500; ++j) {
    many += ' ';
    many += std::to_string(j);
  }
  Feed(jg, {many});  // 399 values reach the reader, 356 are kept
  EXPECT_EQ(jg.RGB[0], 1);
  EXPECT_EQ(jg.RGB[355], 356);
}

// ---- names and attributes --------------------------------------------------------------------------------

TEST(Names, JoinTheTokensWithSingleSpaces) {
  TJGdata jg;
  Feed(jg, {"lg2", "lgnRoads", "ly5", "lyn  kerb   lines", "lgA", "lgn"});
  EXPECT_EQ(jg.LGrpName[2], u"Roads");
  EXPECT_EQ(jg.LayName[2 * 16 + 5], u" kerb lines");
  EXPECT_EQ(jg.LGrpName[10], u"");
  // The layer name goes to the current group's layer, also after the group changed.
  Feed(jg, {"lyn x"});
  EXPECT_EQ(jg.LayName[10 * 16 + 5], u" x");
}

TEST(Attributes, FirstValueIsTheHostsCurrentOne) {
  TJGdata jg;
  Feed(jg, {"lg3 1", "lgA 2", "lgG", "ly1 7", "lyf 8", "lc5", "lc6", "lt2", "lt3", "lw4", "lw1"});
  EXPECT_EQ(jg.CurLGrp, 3);
  EXPECT_EQ(jg.LGrpStat[3], 1);
  EXPECT_EQ(jg.LGrpStat[10], 2);
  EXPECT_EQ(P::w_LGrp(jg), 0);  // "G" is no hexadecimal digit
  EXPECT_EQ(jg.CurLay, 1);
  EXPECT_EQ(P::w_Lay(jg), 15);
  EXPECT_EQ(jg.LayStat[0 * 16 + 1], 7);
  EXPECT_EQ(jg.LayStat[0 * 16 + 15], 8);
  EXPECT_EQ(jg.CurCol, 5);
  EXPECT_EQ(P::w_Col(jg), 6);
  EXPECT_EQ(jg.CurLtp, 2);
  EXPECT_EQ(P::w_Ltp(jg), 3);
  EXPECT_EQ(jg.CurWid, 4);
  EXPECT_EQ(P::w_Wid(jg), 1);
  EXPECT_TRUE(jg.WidF);
  EXPECT_FALSE(P::w_FlgLGrp(jg) || P::w_FlgLay(jg) || P::w_FlgCol(jg) || P::w_FlgLtp(jg) || P::w_FlgWid(jg));
}

TEST(Attributes, DigitRules) {
  struct Case {
    const char* line;
    int32_t lgrp;  // w_LGrp after "lg" lines, w_Mbs after "cc" lines
  };
  const Case groups[] = {{"lg0", 0}, {"lg9", 9},  {"lgF", 15}, {"lga", 10},
                         {"lg", 0},  {"lg12", 1}, {"lg-", 0}};
  for (const Case& c : groups) {
    TJGdata jg;
    P::w_LGrp(jg) = 7;
    Feed(jg, {c.line});
    EXPECT_EQ(P::w_LGrp(jg), c.lgrp) << c.line;
  }
  const Case ccs[] = {{"cc0", 0}, {"cc8", 8}, {"cc9", 0}, {"ccA", 0}, {"cc", 0}, {"cc35", 3}};
  for (const Case& c : ccs) {
    TJGdata jg;
    P::w_Mbs(jg) = 7;
    Feed(jg, {c.line});
    EXPECT_EQ(P::w_Mbs(jg), c.lgrp) << c.line;
  }
}

TEST(Attributes, SolidColourTravelsWithColourTen) {
  TJGdata jg;
  Feed(jg, {"lc10 255"});
  EXPECT_EQ(P::w_Col(jg), 10);
  EXPECT_EQ(P::w_SlCol(jg), 255);
  Feed(jg, {"lc10", "lc3 77"});
  EXPECT_EQ(P::w_SlCol(jg), 255);
  EXPECT_EQ(P::w_Col(jg), 3);
  Feed(jg, {"lc 5"});  // the value is what follows "lc" within the token
  EXPECT_EQ(P::w_Col(jg), 0);
}

TEST(Attributes, FontAndTextKind) {
  TJGdata jg;
  Feed(jg, {"cn$", "cn\"$ＭＳ 明朝", "cn$Other"});
  EXPECT_EQ(jg.CurFont, U("ＭＳ 明朝"));  // the first non-empty name
  EXPECT_EQ(P::w_Font(jg), u"Other");

  Feed(jg, {"cn0 2.5 2.5 0.5 3"});
  EXPECT_EQ(jg.CurMjs, 0);
  EXPECT_EQ(jg.CurMjsW, 2.5);
  EXPECT_EQ(jg.CurMjsD, 0.5);
  EXPECT_EQ(jg.CurMjsC, 3);
  EXPECT_EQ(P::w_Mjs(jg), 0);
  EXPECT_EQ(P::w_MjsW(jg), 2.5);
  EXPECT_EQ(P::w_MjsH(jg), 2.5);
  EXPECT_EQ(P::w_MjsD(jg), 0.5);
  EXPECT_EQ(P::w_MjsC(jg), 3);

  Feed(jg, {"cn4", "cn0 9"});  // later lines change only the write state; one value sets only the number
  EXPECT_EQ(jg.CurMjs, 0);
  EXPECT_EQ(P::w_Mjs(jg), 0);
  EXPECT_EQ(P::w_MjsW(jg), 2.5);
  Feed(jg, {"cn0 7 8 9 4"});
  EXPECT_EQ(jg.CurMjsW, 2.5);
  EXPECT_EQ(P::w_MjsW(jg), 7.0);
  EXPECT_EQ(P::w_MjsC(jg), 4);

  TJGdata first;
  Feed(first, {"cn0 1"});  // the first line without the four values keeps the defaults
  EXPECT_EQ(first.CurMjs, 0);
  EXPECT_EQ(first.CurMjsW, 2.0);
  EXPECT_FALSE(P::w_FlgMjs(first));
}

TEST(Attributes, BitsAccumulateOnce) {
  TJGdata jg;
  Feed(jg, {"z1", "z1"});
  EXPECT_EQ(P::w_Attr(jg), 1);
  Feed(jg, {"1 2 3 4", "z2", "z5", "z 2", "z12"});
  EXPECT_EQ(P::w_Attr(jg), 18);
  Feed(jg, {"pn7"});
  EXPECT_EQ(P::w_PtCol(jg), 7);
}

// ---- modes -----------------------------------------------------------------------------------------------

// Which lines leave an open curve open: every attribute line but "z", and the lines that are no attributes.
TEST(Modes, AttributeLinesEndACurve) {
  struct Case {
    const char* line;
    bool curveStays;
  };
  const Case cases[] = {
      {"lg1", false},  {"ly1", false},   {"lc1", false},    {"lt1", false},    {"lw1", false},
      {"cn$x", false}, {"cn1", false},   {"cc1", false},    {"pn1", false},    {"z3", true},
      {"hk 1", true},  {"lgnA", true},   {"lynB", true},    {"hp1 1 2", true}, {"hhp1", true},
      {"bz", true},    {"file=x", true}, {"1 2 3 4", true}, {"junk", true},    {"ci 1 2 3", false},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    Feed(jg, {"pl", c.line});
    EXPECT_EQ(P::w_CrvFl(jg), c.curveStays) << c.line;
    EXPECT_EQ(P::w_CrvNo(jg), 1) << c.line;
  }
}

TEST(Modes, CurveAndDimensionExcludeEachOther) {
  TJGdata jg;
  Feed(jg, {"pl"});
  EXPECT_TRUE(P::w_CrvFl(jg));
  Feed(jg, {"msg"});
  EXPECT_FALSE(P::w_CrvFl(jg));
  EXPECT_TRUE(P::w_DimFl(jg));
  Feed(jg, {"lc3"});  // attribute lines keep a dimension open
  EXPECT_TRUE(P::w_DimFl(jg));
  Feed(jg, {"pl"});
  EXPECT_TRUE(P::w_CrvFl(jg));
  EXPECT_FALSE(P::w_DimFl(jg));
  EXPECT_EQ(P::w_CrvNo(jg), 2);
  Feed(jg, {"msg", "#"});
  EXPECT_FALSE(P::w_CrvFl(jg) || P::w_DimFl(jg));
}

// ---- indicated points ------------------------------------------------------------------------------------

TEST(IndicatedPoints, NumberAndSuffix) {
  struct Case {
    const char* line;
    int32_t number;  // 0: ignored
    int32_t sta;
  };
  const Case cases[] = {
      {"hp1 20 30", 1, 0},      {"hp3ln 20 30", 3, 2},   {"hp5- 20 30", 5, 1},   {"hp6ci 20 30", 6, 3},
      {"hp7ch 20 30", 7, 4},    {"hp99 20 30 9", 99, 0}, {"hp0 20 30", 0, 0},    {"hp100 20 30", 0, 0},
      {"hp3 20", 0, 0},         {"hp 20 30", 0, 0},      {"hp3-ln 20 30", 0, 0}, {"hp12lnch 20 30", 0, 0},
      {"hp4ln5ln 20 30", 4, 2},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    Feed(jg, {c.line});
    EXPECT_EQ(jg.IPointN, c.number ? 1 : 0) << c.line;
    if (!c.number) continue;
    const TJwwIndPoint& p = jg.IPoints[static_cast<size_t>(c.number)];
    EXPECT_TRUE(p.flg) << c.line;
    EXPECT_EQ(p.x, 20.0) << c.line;
    EXPECT_EQ(p.y, 30.0) << c.line;
    EXPECT_EQ(p.sta, c.sta) << c.line;
  }
  TJGdata twice;
  Feed(twice, {"hp2 1 1", "hp2 5 6"});
  EXPECT_EQ(twice.IPointN, 2);
  EXPECT_EQ(twice.IPoints[2].x, 5.0);
}

TEST(IndicatedPoints, NumberOfTheNextEntity) {
  struct Case {
    const char* line;
    int32_t ipno;
  };
  const Case cases[] = {{"hhp7ci", 7}, {"hhp12", 12}, {"hhp4ln", 4}, {"hhp8ch", 8},
                        {"hhp", 0},    {"hhpx", 0},   {"hhp3-", 0},  {"hhp5ln 1", 5}};
  for (const Case& c : cases) {
    TJGdata jg;
    P::w_IPNo(jg) = 99;
    Feed(jg, {c.line});
    EXPECT_EQ(P::w_IPNo(jg), c.ipno) << c.line;
  }
}

// ---- loading ---------------------------------------------------------------------------------------------

class Loading : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir_); }
  std::u16string Write(std::string_view bytes) {
    WriteBytes(dir_ + "/JWC_TEMP.TXT", bytes);
    return PathText(dir_ + "/JWC_TEMP.TXT");
  }
  std::string dir_;
};

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

bool AnsiIsCp932() {
  return vokta::platform::AnsiToUtf16("\x8A\x4F\x8D\x5C") == U("外構");
}

TEST_F(Loading, EncodingFollowsTheByteOrderMark) {
  const std::u16string text = U("lgn外構 ソ表\r\n1 2 3 4\r\n");
  struct Case {
    const char* name;
    std::string bytes;
    bool mojiCode;
  };
  const Case cases[] = {
      {"utf-8", "\xEF\xBB\xBF" + vokta::platform::Utf16ToUtf8(text), true},
      {"utf-16le", Utf16Bytes(text, false), false},
      {"utf-16be", Utf16Bytes(text, true), false},
      {"cp932", "lgn\x8A\x4F\x8D\x5C \x83\x5C\x95\x5C\r\n1 2 3 4\r\n", false},  // second bytes 5C are no "\"
  };
  for (const Case& c : cases) {
    if (std::string_view(c.name) == "cp932" && !AnsiIsCp932()) continue;  // the system's code page differs
    TJGdata jg;
    EXPECT_TRUE(jg.OpenTempFile(Write(c.bytes))) << c.name;
    EXPECT_EQ(jg.MojiCode, c.mojiCode) << c.name;
    EXPECT_EQ(jg.LGrpName[0], U("外構 ソ表")) << c.name;
    ASSERT_EQ(jg.EntLineN, 1) << c.name;
    EXPECT_EQ(jg.EntLine[0].y2, 4.0) << c.name;
  }
}

TEST_F(Loading, BreaksLinesAtCrLfCrAndLf) {
  TJGdata jg;
  jg.OpenTempFile(Write("1 0 0 0\r\n2 0 0 0\r3 0 0 0\n\n\r\n4 0 0 0\n\r5 0 0 0"));
  ASSERT_EQ(jg.EntLineN, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(jg.EntLine[static_cast<size_t>(i)].x1, i + 1.0);
}

TEST_F(Loading, AppendsWithoutResetting) {
  TJGdata jg;
  Feed(jg, {"lc5", "1 2 3 4"});
  jg.OpenTempFile(Write("\xEF\xBB\xBFlc6\r\n5 6 7 8\r\n"));
  ASSERT_EQ(jg.EntLineN, 2);
  EXPECT_EQ(jg.CurCol, 5);
  EXPECT_EQ(jg.EntLine[1].att.Col, 6);
  // A second load without a mark clears MojiCode again.
  jg.OpenTempFile(Write("9 9 9 9"));
  EXPECT_FALSE(jg.MojiCode);
  EXPECT_EQ(jg.EntLineN, 3);
}

TEST_F(Loading, MissingFileOrFolderReadsNothing) {
  for (const std::u16string& path : {PathText(dir_ + "/none.txt"), PathText(dir_), std::u16string()}) {
    TJGdata jg;
    jg.MojiCode = true;
    EXPECT_FALSE(jg.OpenTempFile(path)) << N(path);
    EXPECT_FALSE(jg.MojiCode);
    EXPECT_EQ(jg.EntN, 0);
  }
}

// Hostile files load into the values the rules give, without a crash, a hang or an escaping error.
TEST_F(Loading, HostileInput) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t lines;  // line entities expected
    double lastY2;  // y2 of the last line entity
  };
  std::string longLiteral = "ch 1 2 3 4 \"" + std::string(1 << 20, 'x') + "\r\n1 2 3 4";
  std::string longSeparators = std::string(1 << 20, ' ') + "1\t2 3" + std::string(1 << 20, '\t') + "4";
  std::string longToken = std::string(1 << 20, '7') + " 2 3 4";
  std::string manyTokens;
  for (int i = 0; i < 100000; ++i) manyTokens += "1 ";
  manyTokens += "\r\n1 2 3 4";
  const Case cases[] = {
      {"empty", "", 0, 0},
      {"bom only", "\xEF\xBB\xBF", 0, 0},
      {"utf-16 bom only", "\xFF\xFE", 0, 0},
      {"invalid utf-8", "\xEF\xBB\xBF\xC3\x28 1 2 3\r\n1 2 3 \xFF\xFE\x34\r\nlgn\xE3\x81", 2, 0},
      {"odd utf-16", Utf16Bytes(u"1 2 3 4\r\n", false) + "5", 1, 4},
      {"lone surrogates", Utf16Bytes(u"1 2 3 \xD800\r\n\xDC00 2 3 4\r\nlgn\xDBFF", false), 2, 4},
      {"nul bytes", std::string("1 2\0 3 4\r\n\0\0\0\r\n", 15), 1, 4},
      {"long literal", longLiteral, 1, 4},
      {"long separators", longSeparators, 1, 4},
      {"long token", longToken, 1, 4},
      {"many tokens", manyTokens, 1, 4},
      {"numbers", "1e400 nan 99999999999 -0\r\nlc99999999999\r\nhp99999999999 1 2\r\n", 1, -0.0},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    jg.OpenTempFile(Write(c.bytes));
    ASSERT_EQ(jg.EntLineN, c.lines) << c.name;
    if (c.lines) {
      EXPECT_EQ(jg.EntLine[static_cast<size_t>(c.lines - 1)].y2, c.lastY2) << c.name;
    }
  }
  TJGdata jg;
  jg.OpenTempFile(Write(longLiteral));
  ASSERT_EQ(jg.EntTextN, 1);
  EXPECT_EQ(jg.EntText[0].st.size(), size_t{1} << 20);
}

TEST_F(Loading, OutOfRangeNumbersReadAsTheRulesSay) {
  TJGdata jg;
  jg.OpenTempFile(
      Write("1e400 nan 99999999999 +.5e1\r\nlc99999999999\r\nhp99999999999 1 2\r\nlt$7fffffff\r\n"));
  ASSERT_EQ(jg.EntLineN, 1);
  const TJwwEntLine& l = jg.EntLine[0];
  EXPECT_TRUE(l.x1 == 0.0 || std::isinf(l.x1));  // beyond a double: 0 or infinite, never an error
  EXPECT_EQ(l.y1, 0.0);                          // "nan" is no number
  EXPECT_EQ(l.x2, 99999999999.0);
  EXPECT_EQ(l.y2, 5.0);
  EXPECT_EQ(jg.CurCol, 0);
  EXPECT_EQ(jg.IPointN, 0);
  EXPECT_EQ(jg.CurLtp, 2147483647);
}

// Arrays that outgrow their first chunk while a file is read keep the chunk rule, whatever storage the reader
// sets aside for the lines still to come.
TEST_F(Loading, LargeFilesKeepTheChunkRule) {
  std::string bytes;
  for (int i = 0; i < 2500; ++i) {
    bytes += std::to_string(i) + " 0 0 1\r\n";
    if (i % 2 == 0) bytes += "ch 0 0 1 0 t" + std::to_string(i) + "\r\n";
  }
  TJGdata jg;
  Feed(jg, {"ch 0 0 1 0 before"});
  ASSERT_TRUE(jg.OpenTempFile(Write(bytes)));
  EXPECT_EQ(jg.EntLineN, 2500);
  EXPECT_EQ(jg.EntLine.size(), 3000u);
  EXPECT_EQ(jg.EntTextN, 1251);
  EXPECT_EQ(jg.EntText.size(), 2000u);
  EXPECT_EQ(jg.EntN, 3751);
  EXPECT_EQ(jg.EntNo.size(), 4000u);
  EXPECT_EQ(jg.EntLine[2499].x1, 2499.0);
  EXPECT_EQ(jg.EntText[1250].st, u"t2498");
  EXPECT_EQ(jg.EntNo[3750].yn, vokta::kKindLine);
  EXPECT_EQ(jg.EntNo[3750].no, 2499);
}

// A large file's lines of four numbers are read ahead on a second thread; the model is the one that reading
// every line in turn gives. The same lines with a UTF-8 byte-order mark are decoded whole and read in turn.
// Lines that look alike but are not four plain numbers, and the modes that make four numbers a curve's
// segment or a dimension's line, fall on both sides of where the second thread begins.
TEST_F(Loading, LinesReadAheadGiveTheSameModel) {
  const std::string block =
      "lg2\r\nly3 1\r\nlc5\r\n1 2 3 4\r\n-1.5e2 +.25 3E-1 7\n1  2   3 4\r\n 5 6 7 8\r"
      "1 2 3 \r\n1 2 3 4 \r\n1\t2 3 4\r\n1 2 3 4 5\r\n1e 2 3 4\r\n9 8 7\r\nz1\r\n4 3 2 1\r\n"
      "pl\r\n0 0 1 0\r\n1 0 1 1\r\n#\r\nhp3ln\r\n2 2 3 3\r\nmsg\r\n0 0 5 0\r\n"
      "cs 0 0 1 0 \"5\r\n12345678901234567890123 0.1 0.2 0.3\r\n"
      "1 2 3 " +
      std::string(70, '1') + "\r\nci 1 2 3\r\n1,2,3,4\r\n";
  std::string bytes;
  for (int i = 0; bytes.size() < (size_t{3} << 19); ++i) bytes += block + std::to_string(i) + " 0 0 1\r\n";
  TJGdata ahead, inTurn;
  ASSERT_TRUE(ahead.OpenTempFile(Write(bytes)));
  ASSERT_TRUE(inTurn.OpenTempFile(Write("\xEF\xBB\xBF" + bytes)));
  ASSERT_EQ(ahead.EntLineN, inTurn.EntLineN);
  ASSERT_GT(ahead.EntLineN, 40000);
  for (size_t i = 0; i < static_cast<size_t>(ahead.EntLineN); ++i) {
    const TJwwEntLine &a = ahead.EntLine[i], &b = inTurn.EntLine[i];
    const auto bits = [](const TJwwEntLine& l) {
      return std::array{std::bit_cast<uint64_t>(l.x1), std::bit_cast<uint64_t>(l.y1),
                        std::bit_cast<uint64_t>(l.x2), std::bit_cast<uint64_t>(l.y2)};
    };
    ASSERT_EQ(bits(a), bits(b)) << i;
    ASSERT_TRUE(a.CrvNo == b.CrvNo && a.att.IPNo == b.att.IPNo && a.att.LGrp == b.att.LGrp &&
                a.att.Lay == b.att.Lay && a.att.Col == b.att.Col && a.att.Attr == b.att.Attr)
        << i;
  }
  ASSERT_EQ(ahead.EntN, inTurn.EntN);
  for (size_t i = 0; i < static_cast<size_t>(ahead.EntN); ++i) {
    ASSERT_TRUE(ahead.EntNo[i].yn == inTurn.EntNo[i].yn && ahead.EntNo[i].no == inTurn.EntNo[i].no) << i;
  }
  ASSERT_EQ(ahead.EntDimN, inTurn.EntDimN);
  EXPECT_GT(ahead.EntDimN, 0);
  EXPECT_EQ(ahead.EntDim.back().lin.x2, inTurn.EntDim.back().lin.x2);
  EXPECT_EQ(ahead.EntCircN, inTurn.EntCircN);
  EXPECT_EQ(ahead.EntLine.size(), inTurn.EntLine.size());  // the same chunks
}

// Memory running out anywhere in a read leaves the model at its defaults, says so, and lets no error escape;
// the answer buffer that runs out is discarded and never written.
TEST_F(Loading, OutOfMemoryEmptiesTheModelAndSaysSo) {
  std::string bytes =
      "\xEF\xBB\xBF"
      "file=C:\\a.drw\r\nlg1 0\r\nlgn外構\r\ncn\"$A long font name\r\n"
      "ch 0 0 1 0 \"a text of some length\r\nmsg\r\n0 0 1 0\r\ncs 0 0 1 0 \"dimension text\r\n";
  for (int i = 0; i < 1100; ++i) bytes += "1 2 3 4\r\n";
  const std::u16string path = Write(bytes);
  long failures = 0;
  for (long n = 0;; ++n) {
    TJGdata jg;
    FailAllocationAfter(n);
    const bool read = jg.OpenTempFile(path);
    StopFailingAllocations();
    if (!g_allocationFailed) {
      EXPECT_TRUE(read);
      EXPECT_FALSE(jg.RanOutOfMemory());
      EXPECT_EQ(jg.EntLineN, 1100);
      break;
    }
    ++failures;
    EXPECT_FALSE(read) << n;
    EXPECT_TRUE(jg.RanOutOfMemory()) << n;
    EXPECT_FALSE(jg.MojiCode) << n;
    EXPECT_TRUE(jg.ZumenFile.empty()) << n;
    EXPECT_TRUE(jg.LGrpName[1].empty()) << n;
    EXPECT_EQ(jg.EntN + jg.EntLineN + jg.EntTextN + jg.EntDimN, 0) << n;
    EXPECT_EQ(jg.LayName.size(), 256u) << n;
    jg.DataInit();
    EXPECT_FALSE(jg.RanOutOfMemory()) << n;
  }
  EXPECT_GT(failures, 10);

  TJGdata jg;
  Feed(jg, {"1 2 3 4"});
  FailAllocationAfter(0);
  jg.ParseTempLine(u"ch 1 2 3 4 \"a text");
  StopFailingAllocations();
  EXPECT_TRUE(jg.RanOutOfMemory());
  EXPECT_EQ(jg.EntN, 0);

  // The buffer: warmed up, so that the next allocation is the one that stores the line.
  const std::u16string comment(100, u'c');
  TJGdata writer;
  writer.S_Comment(comment);
  writer.S_Comment(comment);
  FailAllocationAfter(0);
  writer.S_Comment(comment);
  StopFailingAllocations();
  EXPECT_TRUE(writer.RanOutOfMemory());
  EXPECT_EQ(writer.t_MemN, 0);
  writer.S_Comment(comment);  // nothing is added to an answer that lost lines
  EXPECT_EQ(writer.t_MemN, 0);
  EXPECT_FALSE(writer.SaveTempFile(path));
  EXPECT_FALSE(vokta::platform::FileExists(path));  // the host never reads its selection back as commands

  // Solids that lost lines discard the answer they join.
  TJGdata joined;
  joined.SendMem(u"a");
  TEncodedSolids solids;
  FailAllocationAfter(0);
  solids.S_Solid3(0, 0, 1, 0, 0, 1);
  StopFailingAllocations();
  solids.S_Solid3(0, 0, 2, 0, 0, 2);
  TJGdataInternals::PutEncoded(joined, solids);
  EXPECT_TRUE(joined.RanOutOfMemory());
  EXPECT_EQ(joined.t_MemN, 0);
  EXPECT_TRUE(CommandLines(joined).empty());
}

// The same for a large file, read a line at a time while a second thread reads ahead: whichever thread runs
// out, the read is whole and the file judged, or the model is at its defaults.
TEST_F(Loading, OutOfMemoryInALargeReadEmptiesTheModelOrSparesIt) {
  const std::string pair = "1 2 3 4\r\nx\r\n";
  std::string bytes = "some notes\r\n";
  int32_t lines = 0;
  for (; bytes.size() < 2 * vokta::platform::TextLineReader::kByLineFrom; ++lines) bytes += pair;
  const std::u16string path = Write(bytes);
  long failures = 0;
  for (long n = 0;; ++n) {
    TJGdata jg;
    FailAllocationAfter(n);
    const vokta::TExchangeResult read = jg.ReadTransferFile(path);
    StopFailingAllocations();
    if (read.status == vokta::TExchangeStatus::OutOfMemory) {
      ++failures;
      EXPECT_TRUE(jg.RanOutOfMemory()) << n;
      EXPECT_EQ(jg.EntN + jg.EntLineN, 0) << n;
    } else {
      EXPECT_EQ(read.status, vokta::TExchangeStatus::NotATransferFile) << n;
      EXPECT_EQ(jg.EntLineN, lines) << n;
    }
    if (!g_allocationFailed) break;
  }
  EXPECT_GT(failures, 5);
}

// ---- the bundled samples ---------------------------------------------------------------------------------

TEST(Samples, WorkedExchange) {
  TJGdata jg;
  EXPECT_TRUE(jg.OpenTempFile(SamplePath("worked-exchange.txt")));
  EXPECT_FALSE(jg.MojiCode);
  EXPECT_EQ(jg.ZumenFile, U("C:\\drawings\\example.drw"));
  EXPECT_EQ(jg.ZumenXsize, 420.0);
  ASSERT_EQ(jg.EntLineN, 3);
  EXPECT_EQ(jg.EntLine[1].x1, 10.0);
  EXPECT_EQ(jg.EntLine[1].y2, 10.0);
}

TEST(Samples, SameSurfaceInTwoEncodings) {
  TJGdata utf8, ansi;
  utf8.OpenTempFile(SamplePath("tin-100-points-utf8.txt"));
  EXPECT_TRUE(utf8.MojiCode);
  EXPECT_EQ(utf8.ZumenFile, U("E:\\backup\\old drawings\\r3\\site plan 01.drw"));
  EXPECT_EQ(utf8.RGB[7], 11404805);
  EXPECT_EQ(utf8.Mojisyu[10].MjsC, 8);
  EXPECT_EQ(utf8.CurLGrp, 1);
  EXPECT_GT(utf8.EntLineN, 200);
  if (!AnsiIsCp932()) return;
  ansi.OpenTempFile(SamplePath("tin-100-points-cp932.txt"));
  EXPECT_FALSE(ansi.MojiCode);
  ASSERT_EQ(ansi.EntLineN, utf8.EntLineN);
  for (size_t i = 0; i < static_cast<size_t>(utf8.EntLineN); ++i) {
    const TJwwEntLine &a = ansi.EntLine[i], &b = utf8.EntLine[i];
    EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.att.Attr == b.att.Attr)
        << i;
  }
}

}  // namespace
