// The output buffer, the attribute commands with their last-sent cache, and saving the answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLines.h"
#include "TestSupport.h"
#include "exchange/EncodedSolids.h"
#include "exchange/JwwGaibu.h"
#include "exchange/ModelInternals.h"
#include "platform/Platform.h"
#include "testing/ModelProbe.h"
#include "util/MyFunc.h"

namespace {

using Probe = TJGdataProbe;

class AnswerFile : public ::testing::Test {
 protected:
  void TearDown() override { RemoveTree(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Returns `dir_` joined with the name by a forward slash, so each file a test writes lands in
  // the directory that `TearDown` removes.
  std::vector<std::string> Entries() const {
    // Lists only the direct children of `dir_`, in the iterator's order. The tests compare against
    // an empty list or a list of one name, so that order never matters.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    return names;
  }
  // Set from `MakeTempDir` when each test's fixture is built, so each `AnswerFile` test works in
  // the directory its own fixture made.
  std::string dir_ = MakeTempDir();
};

}  // namespace

// Each `CommandCase` pairs a case name, a lambda that drives a `TJGdata` and the command lines
// expected from it; the tables below feed this one test through `INSTANTIATE_TEST_SUITE_P`.
TEST_P(CommandTable, WritesItsLines) {
  RunCommandCase(GetParam());
}

const CommandCase kCacheWritesOnlyWhatTheHostLacks[] = {
    {"same colour twice, then another",
     [](TJGdata& g) {
       g.S_Col(5, 0);
       // The second identical call writes nothing because the colour matches the last one sent, so
       // only "lc5" and "lc6" appear.
       g.S_Col(5, 0);
       g.S_Col(6, 0);
     },
     {"lc5", "lc6"}},
    {"a written layer group forces the next layer",
     [](TJGdata& g) {
       g.S_LGrp(2);
       g.S_Lay(0);
       // Repeating group 2 and layer 0 writes nothing. Group 11 goes out as "lgB" and forces "ly0"
       // again even though the layer did not change.
       g.S_LGrp(2);
       g.S_Lay(0);
       g.S_LGrp(11);
       g.S_Lay(0);
     },
     {"lg2", "ly0", "lgB", "ly0"}},
    {"hex digits of layer group and layer",
     [](TJGdata& g) {
       g.S_LGrp(15);
       g.S_Lay(10);
       // Group and layer are written in upper-case hex: 15 gives F, 10 gives A, and -1 gives
       // FFFFFFFF, its 32-bit two's complement.
       g.S_LGrp(-1);
     },
     {"lgF", "lyA", "lgFFFFFFFF"}},
    {"first command after S_Init is written even at the default value",
     [](TJGdata& g) {
       g.S_Col(1, 0);
       g.S_Ltp(1, 0);
       g.S_Mbs(0);
       g.S_PCol(1, 0);
       // Each setter writes on its first call even at what may be a default. `S_SCol(0)` comes out
       // as line colour 10 followed by the RGB value, "lc10 0".
       g.S_SCol(0);
     },
     {"lc1", "lt1", "cc0", "pn1", "lc10 0"}},
    {"list positions: colours and line types",
     [](TJGdata& g) {
       g.CurCol = 7;
       g.CurLtp = 4;
       // With a second argument of 1, the expected list positions map as follows: 12 gives 103,
       // 265 gives 356 and 9 gives 9. For line types, 10 gives 11, 19 gives 31 and 18 gives 19. 0
       // and -3 take the host's `CurCol` 7 and `CurLtp` 4.
       g.S_Col(12, 1);
       g.S_Col(0, 1);
       g.S_Col(265, 1);
       g.S_Col(9, 1);
       g.S_Ltp(10, 1);
       g.S_Ltp(19, 1);
       g.S_Ltp(-3, 1);
       g.S_Ltp(18, 1);
       g.S_PCol(25, 1);
       g.S_Col(12, 0);
     },
     {"lc103", "lc7", "lc356", "lc9", "lt11", "lt31", "lt4", "lt19", "pn116", "lc12"}},
    {"width only for a host that sent one", [](TJGdata& g) { g.S_Wid(5); }, {}},
    {"width -1 is the host's, out of range is 0",
     [](TJGdata& g) {
       g.WidF = true;
       g.CurWid = 3;
       // -1 takes the host's `CurWid` 3. 30001 and -2 both become 0, and the second 0 is not
       // written again because it is cached. 30000 is the largest value kept.
       g.S_Wid(-1);
       g.S_Wid(30001);
       g.S_Wid(-2);
       g.S_Wid(30000);
     },
     {"lw3", "lw0", "lw30000"}},
    {"cc outside 0 to 8 is 0",
     [](TJGdata& g) {
       g.S_Mbs(9);
       // 9 is turned into "cc0". -1 also becomes 0, which matches the cache, so nothing is
       // written.
       g.S_Mbs(-1);
       g.S_Mbs(8);
     },
     {"cc0", "cc8"}},
    {"attribute marks are not cached",
     [](TJGdata& g) {
       // Seven calls give eleven lines, so one call can write several marks. The same mark appears
       // twice in a row because marks bypass the cache.
       g.S_Attr(24);
       g.S_Attr(31);
       g.S_Attr(0);
       g.S_Attr(8);
       g.S_Attr(8 | 32);
       g.S_Attr(true, false, false, true, true);
       g.S_Attr(0, 2, 0, 5, 0);
     },
     {"z5", "z1", "z2", "z3", "z5", "z4", "z4", "z1", "z5", "z2", "z4"}},
};
INSTANTIATE_TEST_SUITE_P(CacheWritesOnlyWhatTheHostLacks, CommandTable,
                         ::testing::ValuesIn(kCacheWritesOnlyWhatTheHostLacks), CommandCaseName);

const CommandCase kSolidColourAndLineColourShareTheColourCommand[] = {
    {"a line colour makes the same solid colour due again",
     [](TJGdata& g) {
       g.S_SCol(255);
       g.S_SCol(255);
       // "lc5" replaces the solid colour in the shared command, so the next `S_SCol(255)` is due
       // again. `S_SColRGB(255, 0, 0)` packs to 255, the same value as `S_SCol(255)`.
       g.S_Col(5, 0);
       g.S_SCol(255);
       g.S_Col(5, 0);
       g.S_SColRGB(255, 0, 0);
     },
     {"lc10 255", "lc5", "lc10 255", "lc5", "lc10 255"}},
    {"S_Col clears the solid flag: colour 10 with the cached RGB is complete",
     [](TJGdata& g) {
       g.S_Col(10, 0);
       // After "lc10", `S_SCol(0)` writes nothing because colour 10 with the cached RGB 0 already
       // matches. `S_SCol(1)` changes the RGB and is written.
       g.S_SCol(0);
       g.S_SCol(1);
     },
     {"lc10", "lc10 1"}},
    {"a solid colour records line colour 10",
     [](TJGdata& g) {
       g.S_SCol(7);
       // Sending a solid colour already recorded line colour 10, so the plain `S_Col(10, 0)` is
       // skipped.
       g.S_Col(10, 0);
     },
     {"lc10 7"}},
    {"RGB out of range is 0",
     [](TJGdata& g) {
       // -5 is written as 0 on the first send. 16777216 also becomes 0 and is skipped as cached.
       // `S_SColRGB(0, 0, 255)` packs to 16711680. A component of 300 or -1 counts as 0, so (1,
       // -1, 2) gives 131073, that is 2·65536 + 1.
       g.S_SCol(-5);
       g.S_SCol(16777216);
       g.S_SCol(16777215);
       g.S_SColRGB(0, 0, 255);
       g.S_SColRGB(300, 0, 0);
       g.S_SColRGB(1, -1, 2);
     },
     {"lc10 0", "lc10 16777215", "lc10 16711680", "lc10 0", "lc10 131073"}},
};
INSTANTIATE_TEST_SUITE_P(SolidColourAndLineColourShareTheColourCommand, CommandTable,
                         ::testing::ValuesIn(kSolidColourAndLineColourShareTheColourCommand),
                         CommandCaseName);

const CommandCase kFontAndTextKind[] = {
    {"font keyword with its double quote; the default font is cached after the first send",
     [](TJGdata& g) {
       // Each font is written after the `cn"$` keyword; the second call of each pair matches the
       // cache and is skipped.
       g.S_Font(U("<ＭＳ ゴシック>"));
       g.S_Font(U("<ＭＳ ゴシック>"));
       g.S_Font(U("ＭＳ 明朝"));
       g.S_Font(U("ＭＳ 明朝"));
     },
     {"cn\"$<ＭＳ ゴシック>", "cn\"$ＭＳ 明朝"}},
    {"empty and <> take the host's font; texts compare case-sensitively",
     [](TJGdata& g) {
       g.CurFont = u"Arial";
       // An empty text and "<>" both resolve to the host's `CurFont` "Arial" and are written once.
       // "arial" differs only in case yet is sent.
       g.S_Font(u"");
       g.S_Font(u"<>");
       g.S_Font(u"arial");
     },
     {"cn\"$Arial", "cn\"$arial"}},
    {"no host font leaves the keyword alone", [](TJGdata& g) { g.S_Font(u"<>"); }, {"cn\"$"}},
    {"a host kind is written once whatever the sizes",
     [](TJGdata& g) {
       // A host kind writes its number alone, so changing the sizes under kind 3 writes nothing
       // new.
       g.S_Mjs(3, 1, 1, 1, 1, 0);
       g.S_Mjs(3, 9, 9, 9, 9, 0);
       g.S_Mjs(4, 9, 9, 9, 9, 0);
     },
     {"cn3", "cn4"}},
    {"the free kind carries its sizes and colour",
     [](TJGdata& g) {
       // The free kind writes width, height, spacing and colour. It is re-sent when any of them
       // changes, and colour 10 with the last argument 1 is written as 101.
       g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
       g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
       g.S_Mjs(0, 2.5, 2.5, 0, 2, 0);
       g.S_Mjs(0, 2.5, 2.5, 0.25, 2, 0);
       g.S_Mjs(0, 2.5, 2.5, 0.25, 10, 1);
     },
     {"cn0 2.5 2.5 0 1", "cn0 2.5 2.5 0 2", "cn0 2.5 2.5 0.25 2", "cn0 2.5 2.5 0.25 101"}},
    {"a host kind keeps the free kind's cache",
     [](TJGdata& g) {
       g.S_Mjs(0, 3, 3, 0, 1, 0);
       // "cn2" replaces the free kind on the host side. The free kind with unchanged values is
       // therefore sent again in full.
       g.S_Mjs(2, 0, 0, 0, 0, 0);
       g.S_Mjs(0, 3, 3, 0, 1, 0);
     },
     {"cn0 3 3 0 1", "cn2", "cn0 3 3 0 1"}},
    {"kind out of range with host kind 0 takes the host's free kind",
     [](TJGdata& g) {
       g.CurMjs = 0;
       g.CurMjsW = 4;
       g.CurMjsH = 5;
       g.CurMjsD = 0.5;
       g.CurMjsC = 3;
       // Kind 11 is out of range, and with `CurMjs` 0 the host's free-kind values 4, 5, 0.5 and 3
       // are used instead of the call's.
       g.S_Mjs(11, 1, 1, 1, 1, 0);
     },
     {"cn0 4 5 0.5 3"}},
    {"kind out of range with a host kind takes that kind",
     [](TJGdata& g) {
       g.CurMjs = 6;
       // Kind -1 is out of range, and the host's `CurMjs` 6 is written in its place.
       g.S_Mjs(-1, 1, 1, 1, 1, 0);
     },
     {"cn6"}},
};
INSTANTIATE_TEST_SUITE_P(FontAndTextKind, CommandTable, ::testing::ValuesIn(kFontAndTextKind),
                         CommandCaseName);

TEST(AttributeCommands, CacheStateAfterWriting) {
  TJGdata jg;
  jg.S_Init();
  // A solid colour leaves the cached line colour at 10 and clears both colour flags.
  jg.S_SCol(255);
  EXPECT_EQ(Probe::w_Col(jg), 10);
  EXPECT_FALSE(Probe::w_FlgCol(jg));
  EXPECT_FALSE(Probe::w_FlgSCol(jg));
  // A setter that moves the value under a cleared flag makes the same value look sent.
  Probe::w_Col(jg) = 4;
  // The probe moved the cached colour to 4 under a cleared flag, so this call is skipped and the
  // buffer still holds one line.
  jg.S_Col(4, 0);
  EXPECT_EQ(jg.t_MemN, 1);

  // S_Init sets every flag again and restores the defaults; the buffer stays.
  Probe::w_Font(jg) = u"x";
  // `S_Init` does not empty the buffer: the earlier "lc10 255" line stays and the count remains 1.
  jg.S_Init();
  EXPECT_TRUE(Probe::w_FlgCol(jg) && Probe::w_FlgSCol(jg) && Probe::w_FlgLay(jg) && Probe::w_FlgFont(jg));
  EXPECT_EQ(N(Probe::w_Font(jg)), "<ＭＳ ゴシック>");
  EXPECT_EQ(Probe::w_Col(jg), 1);
  EXPECT_EQ(jg.t_MemN, 1);
}

const CommandCase kCommentAreaAndNumberFormats[] = {
    {"comment and area",
     [](TJGdata& g) {
       g.S_Comment(U("三角形が見つかりません"));
       g.AreaX1 = 0;
       g.AreaY1 = -2.25;
       g.AreaX2 = 1.0 / 3;
       g.AreaY2 = 1189;
       // The comment is written behind "h#". The area is written behind "hn", and 1/3 is printed
       // to 15 significant digits.
       g.S_Area();
     },
     {"h#三角形が見つかりません", "hn 0 -2.25 0.333333333333333 1189"}},
    {"fixed and scientific, 15 digits",
     [](TJGdata& g) {
       g.AreaX1 = 1e-4;
       g.AreaY1 = 9e-5;
       g.AreaX2 = 123456789012345;
       g.AreaY2 = 1e15;
       // 1e-4 stays fixed while 9e-5 switches to "9E-5". 123456789012345 is fixed, but 1e15 prints
       // as "1E15".
       g.S_Area();
       g.AreaX1 = 1.5e20;
       g.AreaY1 = -2.0 / 3;
       g.AreaX2 = 0.1 + 0.2;
       g.AreaY2 = -1.2e-4;
       // -2/3 rounds to 15 digits. 0.1 + 0.2 shows as 0.3 because 15 digits hide the binary error,
       // and -1.2e-4 stays fixed.
       g.S_Area();
     },
     {"hn 0.0001 9E-5 123456789012345 1E15", "hn 1.5E20 -0.666666666666667 0.3 -0.00012"}},
};
INSTANTIATE_TEST_SUITE_P(CommentAreaAndNumberFormats, CommandTable,
                         ::testing::ValuesIn(kCommentAreaAndNumberFormats), CommandCaseName);

TEST(CommandBuffer, CommentAreaAndNumberFormats) {
  // The locale's separator reaches every real number, and only those.
  const SeparatorScope comma(u',');
  TJGdata jg;
  jg.S_Init();
  jg.AreaX1 = 1.5;
  jg.AreaY1 = 2.5e-7;
  jg.S_Area();
  jg.S_Mjs(0, 2.5, 2, 0.5, 1, 0);
  jg.S_Solid3(0.5, 0, 1, 0, 0, 1.25);
  EXPECT_EQ(CommandLines(jg),
            (std::vector<std::string>{"hn 1,5 2,5E-7 0 0", "cn0 2,5 2 0,5 1", "sl 0,5 0 1 0 0 1,25"}));
}

const CommandCase kCallerTextsCannotSplitTheirCommand[] = {
    {"CR and LF are taken out of every caller's text",
     [](TJGdata& g) {
       // Dropping CR and LF keeps "lg5" on the caller's line ("ablg5"), so no text can start a
       // command line of its own.
       g.SendMem(u"ab\r\nlg5");
       g.S_Comment(u"x\nhq\r");
       // "Ari\r\nal" becomes "Arial" and is sent, so the clean "Arial" after it hits the cache.
       g.S_Font(u"Ari\r\nal");
       g.S_Font(u"Arial");
       g.S_Text(0, 0, 0, 1, 0, u"a\nb");
       g.S_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"\r\nmm\n");
     },
     {"ablg5", "h#xhq", "cn\"$Arial", "ch 0 0 1 0 \"ab", "msg", "0 0 1 0", "cs 0 0 1 0 \"mm"}},
    {"a text of line breaks only is empty",
     [](TJGdata& g) {
       g.CurFont = u"F";
       // With its breaks removed, the font text is empty and takes the host's "F". The text call
       // writes nothing, while the dimension's empty text comes out as "2", which is the distance
       // from 0,0 to 2,0.
       g.S_Font(u"\r\n");
       g.S_Text(0, 0, 0, 1, 0, u"\r\n");
       g.S_Dim(0, 0, 2, 0, 0, 0, 1, 0, u"\n");
     },
     {"cn\"$F", "msg", "0 0 2 0", "cs 0 0 1 0 \"2"}},
    {"other texts pass unchanged, a final double quote too",
     [](TJGdata& g) {
       // Only CR and LF are removed: an empty line, a tab and a trailing double quote all reach
       // the buffer as given.
       g.SendMem(u"");
       g.SendMem(u" x \"");
       g.SendMem(u"\t");
     },
     {"", " x \"", "\t"}},
};
INSTANTIATE_TEST_SUITE_P(CallerTextsCannotSplitTheirCommand, CommandTable,
                         ::testing::ValuesIn(kCallerTextsCannotSplitTheirCommand), CommandCaseName);

TEST(CommandBuffer, GrowsInChunksOfAThousand) {
  TJGdata jg;
  // A thousand lines fill exactly one chunk of capacity.
  for (int i = 0; i < 1000; ++i) jg.SendMem(u"x");
  EXPECT_EQ(jg.t_Mem.size(), 1000u);
  // The 1001st line grows the array to 2000 slots, and the unused slot after it stays empty.
  jg.SendMem(u"y");
  EXPECT_EQ(jg.t_MemN, 1001);
  EXPECT_EQ(jg.t_Mem.size(), 2000u);
  EXPECT_EQ(N(jg.t_Mem[1000]), "y");
  EXPECT_TRUE(jg.t_Mem[1001].empty());

  // Room made beforehand changes no length, and the lines that fill it are never moved.
  TJGdataInternals::ReserveMem(jg, 2500);
  const std::u16string* first = jg.t_Mem.data();
  for (int i = 0; i < 2500; ++i) jg.SendMem(u"z");
  EXPECT_EQ(jg.t_MemN, 3501);
  EXPECT_EQ(jg.t_Mem.size(), 4000u);
  EXPECT_EQ(jg.t_Mem.data(), first);
}

TEST(ColourTables, DisplayColours) {
  TJGdata jg;
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {1, 0xC0C000},   {2, 0},          {3, 0x00C000},   {4, 0x00C0C0},   {5, 0xC000C0},   {6, 0xFF0000},
      {7, 0x808000},   {8, 0x8000FF},   {9, 0xFF80FF},   {101, 0},        {102, 255},      {103, 0x00FF00},
      {104, 16711680}, {105, 0x00FFFF}, {106, 0xFF00FF}, {107, 0xFFFF00}, {108, 0},        {109, 0x8000C0},
      {110, 0x4080C0}, {111, 0x0080FF}, {112, 0x80C080}, {113, 0xFF8000}, {114, 0xFF4080}, {115, 0xC0C0C0},
      {116, 0x808080}, {0, 0},          {10, 0},         {100, 0},        {117, 0},        {-1, 0}};
  // Numbers outside 1 to 9 and 101 to 116, such as 0, 10, 100, 117 and -1, all give 0.
  for (const auto& [col, rgb] : cases) EXPECT_EQ(jg.GetColorDisp(col), rgb) << col;

  TJwwEntAttr a1;
  const TJwwEntAttr a2{1, 2, 3, 4, 5, 6, 7};
  // All seven attribute fields are copied across in declaration order.
  jg.CopyEntAttr(a1, a2);
  EXPECT_EQ((std::vector<int32_t>{a1.IPNo, a1.LGrp, a1.Lay, a1.Col, a1.Ltp, a1.Wid, a1.Attr}),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(AnswerFile, WorkedExchangeByteForByte) {
  const SeparatorScope point(u'.');
  TJGdata jg;
  jg.S_Init();
  jg.S_LGrp(0);
  jg.S_Lay(0);
  jg.S_Col(2, 1);
  jg.S_Solid3(0, 0, 10, 0, 0, 10);
  const std::string path = Path("JWC_TEMP.TXT");
  // The file starts out holding the host's selection, which the save must replace with the
  // buffer's lines.
  WriteBytes(path, "lg0\r\nly0\r\nlc1\r\n0 0 10 0\r\n");
  // Afterwards the file holds exactly the four buffered lines, each ended by CRLF. List position 2
  // appears as "lc2".
  EXPECT_FALSE(jg.SaveTempFile(PathText(path)));
  EXPECT_EQ(ReadBytes(path), "lg0\r\nly0\r\nlc2\r\nsl 0 0 10 0 0 10\r\n");
  // Saving leaves the buffer as it was.
  EXPECT_EQ(jg.t_MemN, 4);
}

TEST_F(AnswerFile, EncodingsAndTheEmptyAnswer) {
  // `text` uses characters beyond ASCII, so the two encodings give different bytes.
  const std::string text = "h#三角形 ＭＳ";
  struct Case {
    bool moji;
    bool comment;
    std::string bytes;
  };
  // UTF-8 output (`MojiCode` true) starts with a byte order mark, and the other encoding goes
  // through `Utf16ToAnsi`. An empty buffer still yields the single line "hq".
  const std::vector<Case> cases = {
      {false, false, "hq\r\n"},
      {true, false, "\xEF\xBB\xBFhq\r\n"},
      {true, true, "\xEF\xBB\xBF" + text + "\r\n"},
      {false, true, vokta::platform::Utf16ToAnsi(U(text)) + "\r\n"},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    jg.MojiCode = c.moji;
    if (c.comment) jg.SendMem(U(text));
    const std::string path = Path("JWC_TEMP.TXT");
    EXPECT_TRUE(jg.WriteTempFile(PathText(path)));
    EXPECT_EQ(ReadBytes(path), c.bytes) << c.moji << c.comment;
  }
}

// Solids put as bytes join the answer where they were put, between the lines of the buffer and after the
// last; the file is the one the buffer writes when it holds the same solids, in either encoding, across the
// pieces the file is written in, and the solids follow the model's rules.
TEST_F(AnswerFile, SolidsPutAsBytesMakeTheFileTheBufferMakes) {
  // The generic lambda drives both `TJGdata` and `TEncodedSolids`, so both queues receive the same
  // solid calls.
  const auto sendSolids = [](auto& out, int count) {
    for (int i = 0; i < count; ++i) {
      out.S_Solid3(i * 0.5, -i * 1e-3, i + 1.25, 1e20, i, 0.0);
      out.S_Solid3(i, i, i, i, 1.0, 2.0);          // corners that coincide: nothing
      out.S_Solid4(0, i, 0, i, 2.0, 3.0, 4.0, 5);  // without its second corner
      out.S_Solid4(0, 0, 1, 0, 1, 1, 0, i);
    }
  };
  // A comment line goes before each count, so the bytes must land between buffered lines. The last
  // count puts its solids at the very end, and a count of 0 checks that an empty put changes
  // nothing.
  const auto queue = [&](TJGdata& jg, bool asBytes) {
    TEncodedSolids solids;
    for (const int count : {0, 9000, 1, 7000}) {
      jg.S_Comment(u"線 " + IntToText(count));
      // Twice in a row; the last two times at the very end.
      for (int twice = 0; twice < 2; ++twice) {
        if (!asBytes) {
          sendSolids(jg, count);
          continue;
        }
        sendSolids(solids, count);
        TJGdataInternals::PutEncoded(jg, solids);
      }
    }
  };
  // Both encodings are checked, since the bytes must match whichever one the file uses.
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8);
    TJGdata lines, bytes;
    lines.MojiCode = bytes.MojiCode = utf8;
    queue(lines, false);
    queue(bytes, true);
    EXPECT_TRUE(CommandLines(bytes) == CommandLines(lines));
    const std::string fromLines = Path("lines.txt"), fromBytes = Path("bytes.txt");
    ASSERT_TRUE(lines.WriteTempFile(PathText(fromLines)));
    ASSERT_TRUE(bytes.WriteTempFile(PathText(fromBytes)));
    // The file is larger than 2 MiB, so the comparison covers a file written in several pieces.
    ASSERT_GT(ReadBytes(fromLines).size(), size_t{2} << 20);  // several pieces
    EXPECT_TRUE(ReadBytes(fromBytes) == ReadBytes(fromLines));
  }
}

TEST_F(AnswerFile, FailedSaveLeavesNothingHalfWritten) {
  TJGdata jg;
  jg.SendMem(u"lc2");
  // A missing folder, and a folder standing where the file should be.
  const std::string missing = Path("no-such-folder/JWC_TEMP.TXT");
  const std::string folder = Path("JWC_TEMP.TXT");
  // A directory at the file's path makes the final write fail even though its folder exists.
  std::filesystem::create_directory(folder);
  for (const std::string& path : {missing, folder}) {
    EXPECT_FALSE(jg.WriteTempFile(PathText(path))) << path;
    EXPECT_FALSE(jg.SaveTempFile(PathText(path))) << path;
  }
  // The failed saves removed nothing and created nothing: only the directory remains, and the
  // buffer still holds its one line.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  EXPECT_EQ(jg.t_MemN, 1);
}

TEST_F(AnswerFile, FailedSaveRemovesTheHostsSelectionButNeverAnotherFile) {
  // SaveTempFile answers the host: the host must never read its own selection back as commands. WriteTempFile
  // answers a file that may be a user's own: the old file stays whole.
  const std::string path = Path("JWC_TEMP.TXT");
  const std::string selection = "lg0\r\nly0\r\n0 0 10 0\r\n";
  for (vokta::platform::SaveStep step :
       {vokta::platform::SaveStep::Create, vokta::platform::SaveStep::Write, vokta::platform::SaveStep::Flush,
        vokta::platform::SaveStep::Rename}) {
    // The selection is written again each round because a failing `SaveTempFile` removes it.
    WriteBytes(path, selection);
    TJGdata jg;
    jg.SendMem(u"lc2");
    // The fault is armed before each call, so both calls meet a failure at the same step; it is
    // disarmed before the next round.
    vokta::platform::SetSaveFaultForTesting(step, 1);
    EXPECT_FALSE(jg.WriteTempFile(PathText(path))) << static_cast<int>(step);
    EXPECT_EQ(ReadBytes(path), selection) << static_cast<int>(step);
    vokta::platform::SetSaveFaultForTesting(step, 1);
    EXPECT_FALSE(jg.SaveTempFile(PathText(path))) << static_cast<int>(step);
    vokta::platform::SetSaveFaultForTesting(step, 0);
    // No file remains, neither the selection nor any partly written file.
    EXPECT_TRUE(Entries().empty()) << static_cast<int>(step);
  }
}

TEST_F(AnswerFile, StaleCountNeverReadsPastTheBuffer) {
  TJGdata jg;
  jg.SendMem(u"a");
  // `WriteTempFile` must bound its reading by the array, not by the stale `t_MemN`.
  jg.DataFree();  // the count keeps its value while the array is released
  const std::string path = Path("JWC_TEMP.TXT");
  EXPECT_TRUE(jg.WriteTempFile(PathText(path)));
  // With the array released, the output is the same "hq" line an empty buffer writes.
  EXPECT_EQ(ReadBytes(path), "hq\r\n");
}
