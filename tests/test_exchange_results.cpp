// What reading and writing return: why they failed, in both languages, and the refusal to write an answer
// over a file that is not the host's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "TestSupport.h"
#include "exchange/ExchangeResult.h"
#include "exchange/JwwGaibu.h"
#include "platform/LargeFiles.h"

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
    EXPECT_EQ(jg.ReadTransferFile(PathText(file)).status, vokta::TExchangeStatus::NotATransferFile);
    EXPECT_TRUE(TJGdata().OpenTempFile(PathText(file)));  // the specified read is as it was
    jg.S_Init();
    jg.S_Line(0, 0, 10, 10);
    EXPECT_EQ(jg.WriteTempFile(PathText(file)).status, vokta::TExchangeStatus::NotATransferFile);
    EXPECT_FALSE(jg.SaveTempFile(PathText(file)));
    EXPECT_EQ(ReadBytes(file), bytes);  // neither replaced nor removed

    // Another model that never read it judges its bytes as they are now.
    TJGdata other;
    other.SendMem(u"lc2");
    EXPECT_EQ(other.WriteTempFile(PathText(file)).status, vokta::TExchangeStatus::NotATransferFile);
    EXPECT_TRUE(other.WriteTempFile(PathText(Path("new.txt"))));
    EXPECT_TRUE(other.WriteTempFile(PathText(Path("new.txt"))));  // an answer may replace an answer
    EXPECT_EQ(ReadBytes(file), bytes);
  }
}

// A large file, read a line at a time from its bytes, is judged as a small one is: one line in fifty that
// the host never writes is too many, one in two hundred is not.
TEST_F(ExchangeResults, ALargeFileIsJudgedAsASmallOneIs) {
  const auto large = [](int foreignEvery) {
    std::string bytes = "lg0\r\nlc1\r\n";
    for (int i = 0; bytes.size() < 2 * vokta::platform::TextLineReader::kByLineFrom; ++i)
      bytes += i % foreignEvery == foreignEvery - 1 ? "some notes\r\n" : std::to_string(i) + " 0 1 1\r\n";
    return bytes;
  };
  for (const auto& [foreignEvery, status] : {std::pair{50, vokta::TExchangeStatus::NotATransferFile},
                                             std::pair{200, vokta::TExchangeStatus::Ok}}) {
    const std::string bytes = large(foreignEvery);
    const std::string file = Path("large.txt");
    WriteBytes(file, bytes);
    TJGdata jg;
    EXPECT_EQ(jg.ReadTransferFile(PathText(file)).status, status) << foreignEvery;
    EXPECT_GT(jg.EntLineN, 50000) << foreignEvery;
    jg.S_Init();
    jg.S_Line(0, 0, 10, 10);
    EXPECT_EQ(jg.WriteTempFile(PathText(file)).status, status) << foreignEvery;
    EXPECT_EQ(ReadBytes(file) == bytes, status != vokta::TExchangeStatus::Ok) << foreignEvery;
  }
}

// Each read says why it failed by itself: no outcome of an earlier save or read leaks into the next.
TEST_F(ExchangeResults, ReadingAndWritingSayWhyTheyFailed) {
  std::filesystem::create_directory(Path("folder"));
  WriteBytes(Path("host.txt"), "lg1\r\n0 0 10 0\r\n");
  TJGdata jg;
  EXPECT_EQ(jg.WriteTempFile(PathText(Path("missing/answer.txt"))).status, vokta::TExchangeStatus::Missing);
  EXPECT_EQ(jg.WriteTempFile(PathText(Path("folder"))).status, vokta::TExchangeStatus::NotAFile);
  const struct {
    std::string path;
    vokta::TExchangeStatus status;
  } reads[] = {{Path("missing.txt"), vokta::TExchangeStatus::Missing},
               {Path("folder"), vokta::TExchangeStatus::NotAFile},
               {"", vokta::TExchangeStatus::BadName},
               {Path("host.txt"), vokta::TExchangeStatus::Ok}};
  for (const auto& read : reads) {
    const vokta::TExchangeResult result = jg.ReadTransferFile(PathText(read.path));
    EXPECT_EQ(result.status, read.status) << read.path;
    EXPECT_EQ(result.line, 0) << read.path;  // nothing stopped inside a file
  }
  EXPECT_EQ(jg.EntLineN, 1);
  EXPECT_EQ(jg.CurLGrp, 1);
}

TEST(ExchangeResultText, DescriptionsInEnglishAndJapanese) {
  const struct {
    vokta::TExchangeStatus status;
    int64_t line;
    const char* systemText;
    const char* english;
    const char16_t* japanese;
  } cases[] = {
      {vokta::TExchangeStatus::Missing, 0, "", "no such file or folder",
       u"ファイルまたはフォルダーが見つかりません"},
      {vokta::TExchangeStatus::NotATransferFile, 0, "", "not a transfer file or an answer",
       u"転送ファイルでも応答でもありません"},
      {vokta::TExchangeStatus::OutOfMemory, 12, "", "out of memory (at line 12)",
       u"メモリが足りません（12 行目）"},
      {vokta::TExchangeStatus::Other, 0, "Input/output error", "Input/output error", u"Input/output error"},
      {vokta::TExchangeStatus::Other, 0, "", "system error", u"システムエラーです"},
  };
  for (const auto& c : cases) {
    vokta::TExchangeResult result;
    result.status = c.status;
    result.line = c.line;
    result.systemText = c.systemText;
    EXPECT_EQ(result.description(), c.english);
    EXPECT_EQ(U(result.description(vokta::TLanguage::Japanese)), c.japanese) << c.english;
  }
}

}  // namespace
