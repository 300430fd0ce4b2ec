// Saving lines that take several write pieces: the file holds exactly the encoded lines whatever falls on a
// piece boundary, and a write fault counts pieces of 1 MB from the file's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Platform.h"

namespace {

using vokta::platform::SaveStep;
using vokta::platform::TextEncoding;

constexpr size_t kPiece = size_t{1} << 20;

// About 2.5 MB of ASCII; every seventh line carries a kanji and a surrogate pair, so multi-byte characters
// and lines of every length straddle the piece boundaries.
std::vector<std::u16string> MixedLines() {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 80000; ++i) {
    std::u16string line = u"pt " + std::u16string(static_cast<size_t>(i % 53), u'7');
    if (i % 7 == 0) line += U("髙😀");
    lines.push_back(line);
  }
  return lines;
}

class TextSave : public ::testing::Test {
 protected:
  void SetUp() override {
    vokta::platform::SetAnsiCodePageForTesting("CP932");
    dir_ = MakeTempDir();
  }
  void TearDown() override {
    vokta::platform::SetAnsiCodePageForTesting("");
    RemoveTree(dir_);
  }
  std::string File() const { return dir_ + "/answer.txt"; }

  std::string dir_;
};

// The same lines with every run of ASCII lines handed over as bytes already, between the others.
struct LinesAndRuns {
  std::vector<std::u16string> lines;
  std::vector<std::string> bytes;
  std::vector<vokta::platform::EncodedRun> runs;
};

LinesAndRuns WithAsciiAsBytes(const std::vector<std::u16string>& mixed) {
  LinesAndRuns out;
  out.bytes.reserve(mixed.size());
  for (const std::u16string& line : mixed) {
    if (std::any_of(line.begin(), line.end(), [](char16_t c) { return c >= 0x80; })) {
      out.lines.push_back(line);
      continue;
    }
    if (out.runs.empty() || out.runs.back().after != out.lines.size()) {
      out.bytes.emplace_back();
      out.runs.push_back({out.lines.size(), 0, {}});
    }
    out.bytes.back() += N(line) + "\r\n";
    ++out.runs.back().lines;
  }
  for (size_t i = 0; i < out.runs.size(); ++i) out.runs[i].bytes = out.bytes[i];
  return out;
}

TEST_F(TextSave, LargeFilesHoldTheEncodedLinesInEveryEncoding) {
  const std::vector<std::u16string> lines = MixedLines();
  const LinesAndRuns split = WithAsciiAsBytes(lines);
  for (const auto encoding :
       {TextEncoding::Ansi, TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    std::string expected;
    vokta::platform::EncodeLines(lines.data(), lines.size(), encoding, expected);
    ASSERT_GT(expected.size(), 2 * kPiece);
    ASSERT_TRUE(vokta::platform::SaveTextFile(PathText(File()), lines.data(), lines.size(), encoding));
    EXPECT_TRUE(ReadBytes(File()) == expected);
    ASSERT_TRUE(vokta::platform::SaveTextFile(PathText(File()), split.lines.data(), split.lines.size(),
                                              encoding, split.runs));
    EXPECT_TRUE(ReadBytes(File()) == expected);
  }
}

TEST_F(TextSave, TheLastWriteIsTheOneAfterTheWholePieces) {
  const std::vector<std::u16string> lines = MixedLines();
  std::string bytes;
  vokta::platform::EncodeLines(lines.data(), lines.size(), TextEncoding::Utf8Bom, bytes);
  const int writes = static_cast<int>((bytes.size() + kPiece - 1) / kPiece);
  WriteBytes(File(), "old");
  vokta::platform::SetSaveFaultForTesting(SaveStep::Write, writes);
  EXPECT_FALSE(
      vokta::platform::SaveTextFile(PathText(File()), lines.data(), lines.size(), TextEncoding::Utf8Bom));
  EXPECT_EQ(ReadBytes(File()), "old");
  // One write more than the file needs is never reached.
  vokta::platform::SetSaveFaultForTesting(SaveStep::Write, writes + 1);
  EXPECT_TRUE(
      vokta::platform::SaveTextFile(PathText(File()), lines.data(), lines.size(), TextEncoding::Utf8Bom));
  vokta::platform::SetSaveFaultForTesting(SaveStep::Write, 0);
  EXPECT_TRUE(ReadBytes(File()) == bytes);
}

// A watch hears how far the save has come, up to every line encoded before the file is put in place, and
// stops it at any of those points: the old file stays, and no temporary file is left.
TEST_F(TextSave, WatchFollowsTheSaveAndCanStopIt) {
  const std::vector<std::u16string> lines = MixedLines();
  std::vector<size_t> heard;
  {
    const vokta::platform::SaveWatch watch([&](size_t written, size_t count) {
      EXPECT_EQ(count, lines.size());
      heard.push_back(written);
      return true;
    });
    ASSERT_TRUE(
        vokta::platform::SaveTextFile(PathText(File()), lines.data(), lines.size(), TextEncoding::Utf8Bom));
  }
  ASSERT_GT(heard.size(), 3u);
  EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
  EXPECT_EQ(heard.back(), lines.size());
  for (const size_t stopAt : {size_t{1}, heard.size() / 2, heard.size()}) {
    SCOPED_TRACE(stopAt);
    WriteBytes(File(), "old");
    size_t call = 0;
    const vokta::platform::SaveWatch watch([&](size_t, size_t) { return ++call < stopAt; });
    EXPECT_FALSE(
        vokta::platform::SaveTextFile(PathText(File()), lines.data(), lines.size(), TextEncoding::Ansi));
    EXPECT_EQ(ReadBytes(File()), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
  }
}

}  // namespace
