// What reading and writing return: why they failed, in both languages, and the refusal to write an answer
// over a file that is not the host's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "exchange/ExchangeResult.h"
#include "exchange/JwwGaibu.h"

namespace {

using namespace std::string_literals;

class ExchangeResults : public ::testing::Test {
 protected:
  void TearDown() override { RemoveTree(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_ = MakeTempDir();
};

// A program's bytes hold a line or two the reader takes for entities; a mistyped path must not destroy it.
const std::string kProgram =
    "\x7f"
    "ELF\x02\x01\x01\0\0\0"s +
    "1 2 3 4\n5 6 7 8\n\0\x13\x37"s;

TEST_F(ExchangeResults, AFileThatIsNoTransferFileIsReadButNeverAnswered) {
  for (const std::string& bytes : {kProgram, "some notes\r\nabout the drawing\r\n"s}) {
    const std::string file = Path("victim");
    WriteBytes(file, bytes);
    TJGdata jg;
    EXPECT_EQ(jg.ReadTransferFile(PathText(file)).status, TExchangeStatus::NotATransferFile);
    EXPECT_TRUE(TJGdata().OpenTempFile(PathText(file)));  // the specified read is as it was
    jg.S_Init();
    jg.S_Line(0, 0, 10, 10);
    EXPECT_EQ(jg.WriteTempFile(PathText(file)).status, TExchangeStatus::NotATransferFile);
    EXPECT_FALSE(jg.SaveTempFile(PathText(file)));
    EXPECT_EQ(ReadBytes(file), bytes);  // neither replaced nor removed

    // Another model that never read it judges its bytes as they are now.
    TJGdata other;
    other.SendMem(u"lc2");
    EXPECT_EQ(other.WriteTempFile(PathText(file)).status, TExchangeStatus::NotATransferFile);
    EXPECT_TRUE(other.WriteTempFile(PathText(Path("new.txt"))));
    EXPECT_TRUE(other.WriteTempFile(PathText(Path("new.txt"))));  // an answer may replace an answer
    EXPECT_EQ(ReadBytes(file), bytes);
  }
}

// Each read says why it failed by itself: no outcome of an earlier save or read leaks into the next.
TEST_F(ExchangeResults, ReadingAndWritingSayWhyTheyFailed) {
  std::filesystem::create_directory(Path("folder"));
  WriteBytes(Path("host.txt"), "lg1\r\n0 0 10 0\r\n");
  TJGdata jg;
  EXPECT_EQ(jg.WriteTempFile(PathText(Path("missing/answer.txt"))).status, TExchangeStatus::Missing);
  EXPECT_EQ(jg.WriteTempFile(PathText(Path("folder"))).status, TExchangeStatus::NotAFile);
  const struct {
    std::string path;
    TExchangeStatus status;
  } reads[] = {{Path("missing.txt"), TExchangeStatus::Missing},
               {Path("folder"), TExchangeStatus::NotAFile},
               {"", TExchangeStatus::BadName},
               {Path("host.txt"), TExchangeStatus::Ok}};
  for (const auto& read : reads) {
    const TExchangeResult result = jg.ReadTransferFile(PathText(read.path));
    EXPECT_EQ(result.status, read.status) << read.path;
    EXPECT_EQ(result.line, 0) << read.path;  // nothing stopped inside a file
  }
  EXPECT_EQ(jg.EntLineN, 1);
  EXPECT_EQ(jg.CurLGrp, 1);
}

TEST(ExchangeResultText, DescriptionsInEnglishAndJapanese) {
  const struct {
    TExchangeStatus status;
    int64_t line;
    const char* systemText;
    const char* english;
    const char16_t* japanese;
  } cases[] = {
      {TExchangeStatus::Missing, 0, "", "no such file or folder",
       u"ファイルまたはフォルダーが見つかりません"},
      {TExchangeStatus::NotATransferFile, 0, "", "not a transfer file or an answer",
       u"転送ファイルでも応答でもありません"},
      {TExchangeStatus::OutOfMemory, 12, "", "out of memory (at line 12)", u"メモリが足りません（12 行目）"},
      {TExchangeStatus::Other, 0, "Input/output error", "Input/output error", u"Input/output error"},
      {TExchangeStatus::Other, 0, "", "system error", u"システムエラーです"},
  };
  for (const auto& c : cases) {
    TExchangeResult result;
    result.status = c.status;
    result.line = c.line;
    result.systemText = c.systemText;
    EXPECT_EQ(result.description(), c.english);
    EXPECT_EQ(U(result.description(TLanguage::Japanese)), c.japanese) << c.english;
  }
}

}  // namespace
