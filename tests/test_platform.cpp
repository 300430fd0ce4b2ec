// The platform layer: text encodings, lines, files, atomic saving, locale and keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/LargeFiles.h"
#include "platform/Platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace {

using vokta::platform::FileStatus;
using vokta::platform::TextEncoding;

// Units builds the text from the listed code units exactly as given, which the tests use for
// surrogate sequences.
std::u16string Units(std::initializer_list<char16_t> units) {
  return std::u16string(units);
}

// Runs a test body with the ANSI code page set to `name`, and restores the system's afterwards.
class AnsiCodePage {
 public:
  explicit AnsiCodePage(std::string_view name) { vokta::platform::SetAnsiCodePageForTesting(name); }
  // As a scope guard it resets the page even when an ASSERT ends the test early.
  ~AnsiCodePage() { vokta::platform::SetAnsiCodePageForTesting(""); }
};

// The names in a folder (to see that no temporary file stays behind).
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // Sorting makes the comparison with expected lists independent of the order the directory lists
  // its entries.
  std::sort(names.begin(), names.end());
  return names;
}

// ---- UTF-8 and UTF-16 ----------------------------------------------------------------------------------

TEST(Utf8, DecodesValidTextAndReplacesEachMaximalBadSubpartOnce) {
  const struct {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE8\xA1\xA8", u"\u8868"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})},
      {"\xF4\x8F\xBF\xBF", Units({0xDBFF, 0xDFFF})},
      {"\x80", u"\uFFFD"},
      {"\xBF\x80", u"\uFFFD\uFFFD"},
      {"\xC3", u"\uFFFD"},
      {"\xC3"
       "A",
       u"\uFFFDA"},
      {"\xE3\x81"
       "A",
       u"\uFFFDA"},
      {"\xE3\x81\n", u"\uFFFD\n"},
      {"\xF0\x9F\x98"
       "A",
       u"\uFFFDA"},
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong: E0 needs A0..BF next
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xF5\xFE\xFF", u"\uFFFD\uFFFD\uFFFD"},
      {"a\xE8\xA1"
       "\xE8\xA1\xA8",
       u"a\uFFFD\u8868"},
  };
  // PrintToString shows the input bytes escaped when a row fails.
  for (const auto& c : cases)
    EXPECT_EQ(vokta::platform::Utf8ToUtf16(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

// Each unpaired surrogate becomes the three bytes of U+FFFD; a low unit before a high one is two
// lone surrogates and gives two replacements, while a NUL passes through as one byte.
TEST(Utf8, EncodesAndReplacesLoneSurrogates) {
  const struct {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"a\u00E9\u8868", "a\xC3\xA9\xE8\xA1\xA8"}, {Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
      {Units({0xD83D}), "\xEF\xBF\xBD"},           {Units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {Units({0xD83D, u'x'}), "\xEF\xBF\xBDx"},    {std::u16string(u"\0", 1), std::string("\0", 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(vokta::platform::Utf16ToUtf8(c.text), c.bytes);
}

TEST(Utf8, EveryCodePointRoundTrips) {
  std::u16string all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c < 0x10000) {
      all.push_back(static_cast<char16_t>(c));
    } else {
      // The top ten bits of c - 0x10000 go into the high unit and the low ten into the low one:
      // U+1F600 gives D83D DE00.
      all.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      all.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  // EXPECT_TRUE with == avoids printing a text of over a million units when it fails.
  EXPECT_TRUE(vokta::platform::Utf8ToUtf16(vokta::platform::Utf16ToUtf8(all)) == all);
}

TEST(Utf16Bytes, DecodesBothByteOrdersKeepsLoneSurrogatesAndReplacesAnOddByte) {
  // The second argument true means big-endian. Lone surrogates are kept as they are, unlike in
  // Utf16ToUtf8, and an odd final byte becomes one U+FFFD.
  EXPECT_EQ(vokta::platform::Utf16BytesToUtf16("", false), u"");
  EXPECT_EQ(vokta::platform::Utf16BytesToUtf16(std::string("a\0\x68\x88", 4), false), u"a\u8868");
  EXPECT_EQ(vokta::platform::Utf16BytesToUtf16(std::string("\0a\x88\x68", 4), true), u"a\u8868");
  EXPECT_EQ(vokta::platform::Utf16BytesToUtf16(std::string("\x3D\xD8"
                                                           "a\0",
                                                           4),
                                               false),
            Units({0xD83D, u'a'}));
  EXPECT_EQ(vokta::platform::Utf16BytesToUtf16(std::string("a\0b", 3), false), u"a\uFFFD");
  EXPECT_EQ(vokta::platform::Utf16BytesToUtf16(std::string("\0\0\0", 3), true),
            std::u16string(u"\0\uFFFD", 2));
}

// ---- whole files: byte-order marks ---------------------------------------------------------------------

TEST(DecodeTextBytes, ChoosesTheEncodingByTheByteOrderMarkAndDropsIt) {
  // CP932 is fixed so that rows without a byte-order mark decode the same on every machine.
  const AnsiCodePage cp932("CP932");
  const struct {
    std::string bytes;
    TextEncoding encoding;
    std::u16string text;
  } cases[] = {
      {"", TextEncoding::Ansi, u""},
      {"lg0\r\n", TextEncoding::Ansi, u"lg0\r\n"},
      {"\xEF\xBB\xBF", TextEncoding::Utf8Bom, u""},
      {"\xEF\xBB\xBFly\xE8\xA1\xA8", TextEncoding::Utf8Bom, u"ly\u8868"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF", TextEncoding::Utf8Bom, u"\uFEFF"},  // only the first mark goes
      {"\xFF\xFE", TextEncoding::Utf16LE, u""},
      {std::string("\xFF\xFEh\0k\0", 6), TextEncoding::Utf16LE, u"hk"},
      {std::string("\xFE\xFF\0h\0k", 6), TextEncoding::Utf16BE, u"hk"},
      {std::string("\xFE\xFF\0h\0", 5), TextEncoding::Utf16BE, u"h\uFFFD"},
      {"\xEF\xBB", TextEncoding::Ansi, u"\uFFFD\uFF7B"},      // no whole mark: read in the code page
      {"\xE8\xA1\xA8", TextEncoding::Ansi, u"\u9666\uFF68"},  // UTF-8 without a mark is read as CP932
  };
  for (const auto& c : cases) {
    // DecodeTextBytes gives the encoding chosen and the text with the mark removed.
    const vokta::platform::TextFile file = vokta::platform::DecodeTextBytes(c.bytes);
    EXPECT_EQ(file.encoding, c.encoding) << testing::PrintToString(c.bytes);
    EXPECT_EQ(file.text, c.text) << testing::PrintToString(c.bytes);
  }
}

// ---- the ANSI code page ------------------------------------------------------------------------------

TEST(AnsiCp932, DecodesMicrosoftsTableAndTrailBytesThatLookLikeAscii) {
  const AnsiCodePage cp932("CP932");
  const struct {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"hs 1 2\\", u"hs 1 2\\"},  // 5C is a backslash and 7E a tilde, not yen and overline
      {"~", u"~"},
      {"\x81\x60", u"\uFF5E"},        // Microsoft's full-width tilde, not the wave dash
      {"\x95\x5C", u"\u8868"},        // 表: its trail byte 5C is no backslash
      {"\x83\x5C\x5C", u"\u30BD\\"},  // ソ, then a real backslash
      {"\x95\x5C\"", u"\u8868\""},
      {"\xFB\xFC", u"\u9AD9"},        // 髙, IBM extension
      {"\xEE\xE0", u"\u9AD9"},        // 髙, NEC-selected IBM extension
      {"\xED\x40", u"\u7E8A"},        // 纊
      {"\xFA\xB1", u"\uFA11"},        // 﨑
      {"\x87\x40", u"\u2460"},        // ①, NEC special
      {"\xB1\xDF", u"\uFF71\uFF9F"},  // half-width katakana
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      // Broken input: one U+FFFD per byte that starts no character; what follows survives.
      {"\x82", u"\uFFFD"},
      {"a\x82\r\nb", u"a\uFFFD\r\nb"},
      {"\x81\x20x", u"\uFFFD x"},
      {"\x82\xA0\x82\xA2", u"\u3042\u3044"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(N(vokta::platform::AnsiToUtf16(c.bytes)), N(c.text)) << testing::PrintToString(c.bytes);
  }
}

TEST(AnsiCp932, EncodesAndRoundTripsTheExtensions) {
  const AnsiCodePage cp932("CP932");
  const struct {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"lg0 \\", "lg0 \\"},
      {u"\uFF5E", "\x81\x60"},
      {u"\u8868\u30BD", "\x95\x5C\x83\x5C"},
      {u"\u9AD9\uFA11\u2460", "\xFB\xFC\xFA\xB1\x87\x40"},
      {u"\uFF71", "\xB1"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      // What the code page cannot hold becomes "?".
      {u"\u00E9", "?"},
      {u"a\u0416\u00E9b", "a\x84\x47?b"},
      {Units({u'a', 0xD83D, u'b'}), "a?b"},
      {Units({0xDE00}), "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(vokta::platform::Utf16ToAnsi(c.text), c.bytes) << N(c.text);

  // The round trip mixes extension characters, half-width katakana, the full-width space and the
  // ASCII backslash and tilde.
  const std::u16string text = U("髙﨑①～表示ソフト ｱｲｳ \\~ 全角　空白");
  EXPECT_EQ(vokta::platform::AnsiToUtf16(vokta::platform::Utf16ToAnsi(text)), text);
}

TEST(AnsiCp932, LargeTextsDecodeLikeSmallOnes) {
  // Far beyond the pieces that the conversion works in, with broken bytes among clean lines.
  const AnsiCodePage cp932("CP932");
  std::string bytes;
  std::u16string expected;
  for (int i = 0; i < 200000; ++i) {
    bytes += i % 1000 == 999 ? "\x82\r\n" : "ly \x95\x5C\x83\x5C 12.5\r\n";
    expected += i % 1000 == 999 ? u"\uFFFD\r\n" : u"ly \u8868\u30BD 12.5\r\n";
  }
  // EXPECT_TRUE with == keeps a multi-megabyte text out of the failure message.
  EXPECT_TRUE(vokta::platform::AnsiToUtf16(bytes) == expected);
  std::u16string clean;
  for (int i = 0; i < 200000; ++i) clean += u"ly \u8868\u30BD 12.5\r\n";
  // A clean text must survive encoding and decoding unchanged at this size too.
  EXPECT_TRUE(vokta::platform::AnsiToUtf16(vokta::platform::Utf16ToAnsi(clean)) == clean);
}

TEST(AnsiCodePages, AnotherCodePageCanBeChosen) {
  // A second code page shows that the choice is not fixed to CP932; a CJK character that CP1252
  // lacks becomes "?".
  const AnsiCodePage cp1252("CP1252");
  EXPECT_EQ(vokta::platform::AnsiToUtf16("\x80\xE9"), u"\u20AC\u00E9");
  EXPECT_EQ(vokta::platform::Utf16ToAnsi(u"\u20AC\u00E9\u8868"), "\x80\xE9?");
}

#ifndef _WIN32
TEST(AnsiCodePages, TheEnvironmentNamesTheCodePageAndAnUnknownNameFallsBackToCp932) {
  // Resetting the override with "" after each setenv makes the new variable take effect for the
  // next conversion.
  setenv("VOKTA_ANSI_CODEPAGE", "CP1252", 1);
  vokta::platform::SetAnsiCodePageForTesting("");
  EXPECT_EQ(vokta::platform::AnsiToUtf16("\xE9"), u"\u00E9");
  setenv("VOKTA_ANSI_CODEPAGE", "NO-SUCH-CODEPAGE", 1);
  vokta::platform::SetAnsiCodePageForTesting("");
  // An unknown name falls back to CP932, and so does an unset variable below.
  EXPECT_EQ(vokta::platform::AnsiToUtf16("\x81\x60"), u"\uFF5E");
  unsetenv("VOKTA_ANSI_CODEPAGE");
  vokta::platform::SetAnsiCodePageForTesting("");
  EXPECT_EQ(vokta::platform::AnsiToUtf16("\x81\x60"), u"\uFF5E");
}
#endif

// ---- encoding lines ------------------------------------------------------------------------------------

TEST(EncodeLines, EndsEveryLineWithCrLfInTheChosenEncoding) {
  // A UTF-8 file of zero lines is still the three bytes of the mark.
  const AnsiCodePage cp932("CP932");
  const std::u16string lines[] = {u"lg0", u"", u"\u8868"};
  const struct {
    TextEncoding encoding;
    size_t count;
    std::string bytes;
  } cases[] = {
      {TextEncoding::Ansi, 3, "lg0\r\n\r\n\x95\x5C\r\n"},
      {TextEncoding::Ansi, 0, ""},
      {TextEncoding::Utf8Bom, 3, "\xEF\xBB\xBFlg0\r\n\r\n\xE8\xA1\xA8\r\n"},
      {TextEncoding::Utf8Bom, 0, "\xEF\xBB\xBF"},
      {TextEncoding::Utf16LE, 1,
       std::string("\xFF\xFEl\0g\0"
                   "0\0\r\0\n\0",
                   12)},
      {TextEncoding::Utf16BE, 1,
       std::string("\xFE\xFF\0l\0g\0"
                   "0\0\r\0\n",
                   12)},
  };
  for (const auto& c : cases) {
    std::string out = "kept";
    // EncodeLines takes a pointer and a count, writes only the first count lines, and appends to
    // out instead of replacing it.
    vokta::platform::EncodeLines(lines, c.count, c.encoding, out);
    EXPECT_EQ(out, "kept" + c.bytes) << static_cast<int>(c.encoding) << ' ' << c.count;
  }
}

TEST(EncodeLines, ManyAnsiLinesEncodeLikeOneByOne) {
  const AnsiCodePage cp932("CP932");
  std::vector<std::u16string> lines;
  std::string expected;
  for (int i = 0; i < 30000; ++i) {
    // Every seventh line holds a character CP932 lacks, which becomes "?", and the other lines
    // vary in length through i % 13.
    lines.push_back(i % 7 == 0 ? u"h#\u8868\u00E9" : u"sl 0 0 10 0 0 " + std::u16string(i % 13, u'5'));
    expected += vokta::platform::Utf16ToAnsi(lines.back()) + "\r\n";
  }
  std::string out;
  vokta::platform::EncodeLines(lines.data(), lines.size(), TextEncoding::Ansi, out);
  EXPECT_TRUE(out == expected);
}

// ---- lines ---------------------------------------------------------------------------------------------

TEST(SplitLines, BreaksAtCrLfCrAndLfWithoutAnEmptyLastLine) {
  // A break at the very end makes no empty last line, but an empty line before it stays. CR LF is
  // one break, LF CR is two, and 0x0B is no break.
  const struct {
    std::u16string text;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\n", {u"a"}},
      {u"a\r", {u"a"}},
      {u"a\n", {u"a"}},
      {u"a\r\nb", {u"a", u"b"}},
      {u"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"a\r\r\nb", {u"a", u"", u"b"}},
      {u"\r\n", {u""}},
      {u"\n\n", {u"", u""}},
      {u"a\r\n\r\n", {u"a", u""}},
      {u" \t\r\n\x0B", {u" \t", u"\x0B"}},
      {std::u16string(u"a\0b\nc", 5), {std::u16string(u"a\0b", 3), u"c"}},
      {u"0123456789abcdef\r\n0123456\n01234567\r89", {u"0123456789abcdef", u"0123456", u"01234567", u"89"}},
  };
  for (const auto& c : cases) {
    const auto lines = vokta::platform::SplitLines(c.text);
    EXPECT_EQ(std::vector<std::u16string>(lines.begin(), lines.end()), c.lines) << N(c.text);
    // The same text as bytes breaks at the same places.
    const std::string bytes(c.text.begin(), c.text.end());
    std::vector<std::u16string> byteLines;
    // NextLine advances at past each break and returns an empty optional at the end; declaring at
    // in the for statement keeps it local to the loop.
    for (size_t at = 0; const auto line = vokta::platform::NextLine(std::string_view(bytes), at);)
      byteLines.emplace_back(line->begin(), line->end());
    EXPECT_EQ(byteLines, c.lines) << N(c.text);
  }
  const std::u16string text = u"ab\r\ncd";
  const auto lines = vokta::platform::SplitLines(text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].data(), text.data() + 4);  // views into the text, not copies
}

// ---- reading a file a line at a time -------------------------------------------------------------------

// Lines of padding before `tail` that make a file in the ANSI code page large enough to be read a line at a
// time.
constexpr std::string_view kPaddingLine = "lg0 pad\r\n";
// One line more than kByLineFrom can hold makes the padded file exceed the size at which the
// reader switches to a line at a time.
constexpr size_t kPaddingLines = vokta::platform::TextLineReader::kByLineFrom / kPaddingLine.size() + 1;

std::string Padded(std::string_view tail) {
  std::string bytes;
  for (size_t i = 0; i < kPaddingLines; ++i) bytes += kPaddingLine;
  return bytes.append(tail);
}

// The lines that TextLineReader gives and those of the whole file decoded, from line `first` on.
std::vector<std::u16string> ReadLines(const std::string& bytes, size_t first) {
  // Every line is pulled so the reader reaches the end, but only lines from first on are kept.
  // StoredLength must never be shorter than the decoded line.
  vokta::platform::TextLineReader reader(bytes);
  std::vector<std::u16string> lines;
  for (size_t i = 0; const auto line = reader.Next(); ++i) {
    EXPECT_GE(reader.StoredLength(), line->size());
    if (i >= first) lines.emplace_back(*line);
  }
  return lines;
}
std::vector<std::u16string> WholeLines(const std::string& bytes, size_t first) {
  // Decoding and splitting the whole file is the reference for the reader.
  const vokta::platform::TextFile file = vokta::platform::DecodeTextBytes(bytes);
  const auto lines = vokta::platform::SplitLines(file.text);
  // std::min keeps first from going past the line count when the file is short.
  return std::vector<std::u16string>(lines.begin() + static_cast<ptrdiff_t>(std::min(first, lines.size())),
                                     lines.end());
}

TEST(TextLineReader, GivesTheLinesOfTheWholeDecodedFileInEveryCodePage) {
  const std::string ansi[] = {
      "",
      "hs 1 2\\ ~\r\nlg0",                         // 5C and 7E; no break at the end
      "ly \x95\x5C\x83\x5C 12.5\r\n\x81\x60\r\n",  // trail bytes 5C, the tilde pair
      "a\x82\r\nb\x82\nc\x82\rd\x82",              // a lead byte cut off by each break and the end
      "a\rb\nc\r\n\r\n\n\rd\n\n",                  // bare CR, bare LF, empty lines
      std::string("a\0b\r\n\0", 6),                // NULs
      "\x80\xA0\xFD\xFE\xFF\x81\x20x\x81\r\n",     // bytes that begin no character
      "\xB1\xDF \xE9\xE0 \xA4\xA2\x8E\xA1\r\n",    // katakana; Latin, Hangul, ... elsewhere
      "\xE0\r\n\xE9\n\xE0",                        // a letter that may combine, before a break
      "\x1B$B\x30\x21\r\n\x30\x21\x1B(B\r\n",      // a shift of state across a break
  };
  const std::string marked[] = {
      "\xEF\xBB\xBFlyn\xE8\xA1\xA8\r\nb\xE8\r\n",             // UTF-8, a cut sequence
      std::string("\xFF\xFEl\0y\0\r\0\n\0\x68\x88\r\0", 14),  // UTF-16LE
      std::string("\xFE\xFF\0l\0\n\xD8\x3D", 8),              // UTF-16BE, a lone surrogate
  };
  // Every tail is read under each of these pages.
  std::vector<std::string> codePages = {"CP932", "CP1252", "CP936", "CP949", "CP950", "CP1258"};
#ifndef _WIN32
  // Code pages whose lines cannot all be found in the bytes, or decoded alone: stateful, buffering, wider.
  codePages.insert(codePages.end(), {"SHIFT_JIS", "EUC-JP", "GB18030", "UTF-8", "UTF-16", "ISO-2022-JP",
                                     "CP1255", "BIG5-HKSCS"});
#endif
  for (const std::string& name : codePages) {
    const AnsiCodePage codePage(name);
    for (const std::string& tail : ansi) {
      const std::string bytes = Padded(tail);
      // The padded file takes the line-at-a-time path.
      EXPECT_EQ(ReadLines(bytes, kPaddingLines), WholeLines(bytes, kPaddingLines))
          << name << " " << testing::PrintToString(tail);
      // The bare tail takes the whole-file path.
      EXPECT_EQ(ReadLines(tail, 0), WholeLines(tail, 0)) << name << " " << testing::PrintToString(tail);
    }
    // Files with a byte-order mark do not depend on the code page, so they must give the same
    // lines under every page.
    for (const std::string& bytes : marked) {
      EXPECT_EQ(ReadLines(bytes, 0), WholeLines(bytes, 0)) << name << " " << testing::PrintToString(bytes);
    }
  }
}

TEST(TextLineReader, ReadsAnAnsiFileByItsBytesAndCountsTheLinesLeftAsStored) {
  const AnsiCodePage cp932("CP932");
  vokta::platform::TextLineReader ansi(Padded("\x95\x5C\x83\x5C\r\nabcdef\nab\r\x95\x5C\x83\x5C\x95\x5C"));
  for (size_t i = 0; i < kPaddingLines; ++i) ansi.Next();
  // The lines left store 4, 6, 2 and 6 bytes, so 3 of them have at least 4; after one Next, 6, 2
  // and 6 leave 2 with at least 6.
  EXPECT_EQ(ansi.LinesLeftOfAtLeast(4), 3u);
  EXPECT_EQ(ansi.Next(), U("表ソ"));
  EXPECT_EQ(ansi.StoredLength(), 4u);  // bytes: the file is read a line at a time
  EXPECT_EQ(ansi.LinesLeftOfAtLeast(6), 2u);
  EXPECT_EQ(ansi.Encoding(), TextEncoding::Ansi);

  // In a UTF-8 file lengths are counted in code units of the decoded lines: "表表" is 2 and "abc" is
  // 3, so both reach 2.
  vokta::platform::TextLineReader utf8("\xEF\xBB\xBF\xE8\xA1\xA8\xE8\xA1\xA8\nabc");
  EXPECT_EQ(utf8.LinesLeftOfAtLeast(2), 2u);
  EXPECT_EQ(utf8.Next(), U("表表"));
  EXPECT_EQ(utf8.StoredLength(), 2u);  // code units
  EXPECT_EQ(utf8.Encoding(), TextEncoding::Utf8Bom);
}

// ---- files ---------------------------------------------------------------------------------------------

class Files : public testing::Test {
 protected:
  // Each test gets its own fresh temporary folder.
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override {
    // Clearing the save fault before the folder goes keeps a fault left armed by a failed test
    // from reaching the next.
    vokta::platform::SetSaveFaultForTesting(vokta::platform::SaveStep::Write, 0);
    RemoveTree(dir_);
  }
  // Native gives the system path for the standard library, and Path gives the same path as UTF-16
  // for the platform layer.
  std::string Native(const std::string& name) const { return dir_ + "/" + name; }
  std::u16string Path(const std::string& name) const { return PathText(Native(name)); }
  std::string dir_;
};

TEST_F(Files, FileExistsIsTrueForFilesOnly) {
  WriteBytes(Native("a.txt"), "x");
  std::filesystem::create_directory(Native("folder"));
  EXPECT_TRUE(vokta::platform::FileExists(Path("a.txt")));
  EXPECT_FALSE(vokta::platform::FileExists(Path("folder")));
  EXPECT_FALSE(vokta::platform::FileExists(Path("missing")));
  EXPECT_FALSE(vokta::platform::FileExists(u""));
  // A NUL would cut the path short and name "a.txt".
  EXPECT_FALSE(vokta::platform::FileExists(Path("a.txt") + std::u16string(u"\0x", 2)));
#ifndef _WIN32
  // Links count as what they lead to: a file link is a file, while a folder link and a dangling
  // link are not.
  std::filesystem::create_symlink(Native("a.txt"), Native("link"));
  std::filesystem::create_symlink(Native("folder"), Native("folder-link"));
  std::filesystem::create_symlink(Native("missing"), Native("dangling"));
  EXPECT_TRUE(vokta::platform::FileExists(Path("link")));
  EXPECT_FALSE(vokta::platform::FileExists(Path("folder-link")));
  EXPECT_FALSE(vokta::platform::FileExists(Path("dangling")));
#endif
}

TEST_F(Files, DeleteFileAtRemovesFilesOnly) {
  WriteBytes(Native("a.txt"), "x");
  std::filesystem::create_directory(Native("folder"));
  // A folder, a missing file and a name cut short by a NUL are all refused.
  EXPECT_FALSE(vokta::platform::DeleteFileAt(Path("folder")));
  EXPECT_FALSE(vokta::platform::DeleteFileAt(Path("missing")));
  EXPECT_FALSE(vokta::platform::DeleteFileAt(Path("a.txt") + std::u16string(u"\0x", 2)));
  EXPECT_TRUE(vokta::platform::DeleteFileAt(Path("a.txt")));
  // The listing shows that only the file went.
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"folder"});
}

TEST_F(Files, LoadTextFileReadsTheSamplesInEveryEncoding) {
  const auto cp932 = vokta::platform::LoadTextFile(SamplePath("tin-100-points-cp932.txt"));
  const auto utf8 = vokta::platform::LoadTextFile(SamplePath("tin-100-points-utf8.txt"));
  const auto utf16 = vokta::platform::LoadTextFile(SamplePath("every-kind-utf16le.txt"));
  ASSERT_TRUE(cp932 && utf8 && utf16);
  EXPECT_EQ(cp932->encoding, TextEncoding::Ansi);
  EXPECT_EQ(utf8->encoding, TextEncoding::Utf8Bom);
  EXPECT_EQ(utf16->encoding, TextEncoding::Utf16LE);
  // The CP932 and UTF-8 samples must decode to exactly the same text.
  EXPECT_TRUE(cp932->text == utf8->text);
  EXPECT_GT(vokta::platform::SplitLines(cp932->text).size(), 100u);
  // at(0) throws if there are no lines, which fails the test instead of reading past the end.
  EXPECT_EQ(N(vokta::platform::SplitLines(utf16->text).at(0)).substr(0, 5), "file=");
}

TEST_F(Files, LoadTextFileFailsOnWhatIsNoReadableFileAndSaysWhy) {
  std::filesystem::create_directory(Native("folder"));
  const struct {
    std::u16string path;
    FileStatus why;
  } cases[] = {{Path("missing"), FileStatus::Missing},
               {Path("missing/a.txt"), FileStatus::Missing},
               {Path("folder"), FileStatus::NotAFile},
               {u"", FileStatus::BadName}};
  for (const auto& c : cases) {
    EXPECT_FALSE(vokta::platform::LoadTextFile(c.path)) << N(c.path);
    std::string bytes;
    // ReadFileBytes gives the reason that LoadTextFile only reports as failure; a missing parent
    // folder counts as Missing.
    EXPECT_EQ(vokta::platform::ReadFileBytes(c.path, bytes).status, c.why) << N(c.path);
  }
  WriteBytes(Native("empty"), "");
  // An empty file loads as an empty text rather than failing.
  const auto empty = vokta::platform::LoadTextFile(Path("empty"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text, u"");
}

TEST_F(Files, TextFilesRoundTripInEveryEncodingUnderAJapaneseName) {
  const AnsiCodePage cp932("CP932");
  const std::u16string lines[] = {U("h#髙﨑 表示"), u"", U("lg0 ｱ \\ ～")};
  for (const auto encoding :
       {TextEncoding::Ansi, TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    // The name holds Japanese characters and a space, so the path must pass through unchanged in
    // every encoding.
    const std::u16string path = Path("図面 JWC_TEMP.TXT");
    ASSERT_TRUE(vokta::platform::SaveTextFile(path, lines, 3, encoding));
    const auto file = vokta::platform::LoadTextFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->encoding, encoding);
    const auto read = vokta::platform::SplitLines(file->text);
    EXPECT_EQ(std::vector<std::u16string>(read.begin(), read.end()),
              std::vector<std::u16string>(lines, lines + 3));
  }
  // Four saves under one name leave one file, so no temporary file stays behind.
  EXPECT_EQ(Listing(dir_).size(), 1u);
}

TEST_F(Files, SaveBytesAtomicallyCreatesAndReplaces) {
  ASSERT_TRUE(vokta::platform::SaveBytesAtomically(Path("a.txt"), "first"));
  EXPECT_EQ(ReadBytes(Native("a.txt")), "first");
  // A longer and then an empty save replace the whole content, with nothing of the old content
  // left.
  ASSERT_TRUE(vokta::platform::SaveBytesAtomically(Path("a.txt"), "second, longer"));
  EXPECT_EQ(ReadBytes(Native("a.txt")), "second, longer");
  ASSERT_TRUE(vokta::platform::SaveBytesAtomically(Path("a.txt"), ""));
  EXPECT_EQ(ReadBytes(Native("a.txt")), "");
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"a.txt"});
}

TEST_F(Files, AFailedSaveKeepsTheOldFileLeavesNothingBehindAndSaysWhy) {
  std::filesystem::create_directory(Native("folder"));
  WriteBytes(Native("folder/inside"), "x");
  WriteBytes(Native("a.txt"), "old");
  const struct {
    std::u16string path;
    FileStatus why;
  } cases[] = {{Path("missing/a.txt"), FileStatus::Missing},
               {Path("a.txt/b.txt"), FileStatus::Missing},
               {Path("folder"), FileStatus::NotAFile},
               {Path("a.txt") + std::u16string(u"\0x", 2), FileStatus::BadName},
               {u"", FileStatus::BadName}};
  for (const auto& c : cases) {
    EXPECT_EQ(vokta::platform::SaveBytesAtomically(c.path, "new").status, c.why) << N(c.path);
  }
  EXPECT_TRUE(std::filesystem::is_directory(Native("folder")));
  EXPECT_EQ(ReadBytes(Native("a.txt")), "old");
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"a.txt", "folder"}));
  EXPECT_EQ(Listing(Native("folder")), std::vector<std::string>{"inside"});
}

TEST_F(Files, AFaultAtAnyStepOfTheSaveKeepsTheOldFile) {
  using vokta::platform::SaveStep;
  // 3 MiB and 5 bytes split into several write pieces, so a fault can strike the third write.
  const std::string big(3 * 1024 * 1024 + 5, 'x');  // several write pieces
  const struct {
    SaveStep step;
    int nth;
  } faults[] = {{SaveStep::Create, 1},
                {SaveStep::Write, 1},
                {SaveStep::Write, 3},
                {SaveStep::Flush, 1},
                {SaveStep::Rename, 1}};
  WriteBytes(Native("a.txt"), "old");
  for (const auto& fault : faults) {
    // SetSaveFaultForTesting(step, nth) makes the nth time that step runs fail; each fault must
    // keep the old content and leave no temporary file.
    vokta::platform::SetSaveFaultForTesting(fault.step, fault.nth);
    EXPECT_FALSE(vokta::platform::SaveBytesAtomically(Path("a.txt"), big)) << static_cast<int>(fault.step);
    EXPECT_EQ(ReadBytes(Native("a.txt")), "old");
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"a.txt"});
  }
  // A fault strikes once, at the step and count it was set for.
  vokta::platform::SetSaveFaultForTesting(SaveStep::Rename, 2);
  EXPECT_TRUE(vokta::platform::SaveBytesAtomically(Path("a.txt"), "one"));
  EXPECT_FALSE(vokta::platform::SaveBytesAtomically(Path("a.txt"), "two"));
  EXPECT_TRUE(vokta::platform::SaveBytesAtomically(Path("a.txt"), "three"));
  EXPECT_EQ(ReadBytes(Native("a.txt")), "three");
  // nth 0 disarms an armed fault, so the large save that follows must be written whole.
  vokta::platform::SetSaveFaultForTesting(SaveStep::Write, 9);
  vokta::platform::SetSaveFaultForTesting(SaveStep::Write, 0);
  EXPECT_TRUE(vokta::platform::SaveBytesAtomically(Path("a.txt"), big));
  EXPECT_TRUE(ReadBytes(Native("a.txt")) == big);
}

#ifndef _WIN32
TEST_F(Files, SaveKeepsThePermissionsOfTheReplacedFile) {
  WriteBytes(Native("a.txt"), "old");
  // 0640 differs from the usual default, so keeping it shows that the new file takes the old one's
  // permissions.
  std::filesystem::permissions(Native("a.txt"), std::filesystem::perms(0640));
  ASSERT_TRUE(vokta::platform::SaveBytesAtomically(Path("a.txt"), "new"));
  EXPECT_EQ(std::filesystem::status(Native("a.txt")).permissions(), std::filesystem::perms(0640));
}
#endif

// ---- the save cases that once lost, refused or littered files --------------------------------------------

// Marks a file as last written `minutes` ago.
void Age(const std::string& path, int minutes) {
  const auto now = std::filesystem::file_time_type::clock::now();
  // Earlier saves' temporary files count as stale only after some age; two minutes is old enough,
  // while an unaged file counts as fresh.
  std::filesystem::last_write_time(path, now - std::chrono::minutes(minutes));
}

// Gives a file the mark that a save puts on its temporary file while it writes it; false where the file
// system keeps no such mark.
bool MarkAsSaveTemporary(const std::string& path) {
#ifdef _WIN32
  // Wine accepts the attribute but does not keep it.
  const std::u16string name = PathText(path);
  const auto* wide = reinterpret_cast<const wchar_t*>(name.c_str());
  // The attribute counts only if it reads back after being set, since some systems accept it
  // without keeping it.
  const DWORD kept = SetFileAttributesW(wide, FILE_ATTRIBUTE_TEMPORARY) ? GetFileAttributesW(wide) : 0;
  return kept != INVALID_FILE_ATTRIBUTES && (kept & FILE_ATTRIBUTE_TEMPORARY) != 0;
#elif defined(__linux__)
  const std::string name = path.substr(path.rfind('/') + 1);
  // On Linux the mark is a user attribute that holds the file's own name; setxattr fails where the
  // file system has no user attributes, and then the row is skipped.
  return setxattr(path.c_str(), "user.vokta.save", name.data(), name.size(), 0) == 0;
#else
  return false;
#endif
}

// Holds a file as a running save holds its temporary file: locked on POSIX, open without sharing on Windows.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path) {
#ifdef _WIN32
    // Share mode 0 opens the file without sharing, so no other handle can open it while this one
    // lives.
    handle_ = CreateFileW(reinterpret_cast<const wchar_t*>(PathText(path).c_str()), GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
#else
    fd_ = open(path.c_str(), O_RDWR);
    // An exclusive flock is the lock a running save holds on its temporary file.
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
#endif
  }
  ~HeldFile() {
#ifdef _WIN32
    // Closing releases the hold.
    CloseHandle(handle_);
#else
    close(fd_);
#endif
  }

 private:
#ifdef _WIN32
  HANDLE handle_;
#else
  int fd_;
#endif
};

// The file's content as the platform layer reads it (a path of any length), or "(none)".
std::string Content(const std::string& path) {
  // "(none)" lets EXPECT_EQ print a readable message when the file cannot be read.
  return vokta::platform::ReadFileBytes(PathText(path)).value_or("(none)");
}

TEST_F(Files, SaveCases) {
  // Every row saves the same 256 KiB.
  const std::string saved(256 * 1024, 'n');
  // longName(n) is exactly n characters, n - 4 letters and ".txt"; 255 is accepted and 256 is
  // NameTooLong.
  const auto longName = [](size_t length) { return std::string(length - 4, 'n') + ".txt"; };
  // The optional lets a row take the hold in prepare and drop it in check.
  std::optional<HeldFile> held;
  const struct {
    std::string what;
    std::function<std::string()> prepare;  // sets the scene and names the file to save; "" skips the row
    FileStatus why;
    std::function<void(const std::string& target)> check;
  } rows[] = {
      {"a 250-character name",
       [&] {
         WriteBytes(Native(longName(250)), "old");
         return Native(longName(250));
       },
       FileStatus::Ok,
       [&](const std::string& target) {
         EXPECT_EQ(Content(target), saved);
         EXPECT_EQ(Listing(dir_), std::vector<std::string>{longName(250)});
       }},
      {"a 255-character name", [&] { return Native(longName(255)); }, FileStatus::Ok,
       [&](const std::string& target) {
         EXPECT_EQ(Content(target), saved);
         EXPECT_EQ(Listing(dir_), std::vector<std::string>{longName(255)});
       }},
      {"a 256-character name", [&] { return Native(longName(256)); }, FileStatus::NameTooLong,
       [&](const std::string&) { EXPECT_EQ(Listing(dir_), std::vector<std::string>{}); }},
      {"a path longer than MAX_PATH",
       [&] {
         // Two folders of 100 characters and a name of 100 make the path longer than MAX_PATH.
         const std::string folder = Native(std::string(100, 'a') + "/" + std::string(100, 'b'));
         std::filesystem::create_directories(folder);
         return folder + "/" + longName(100);
       },
       FileStatus::Ok,
       [&](const std::string& target) {
         EXPECT_EQ(Content(target), saved);
         EXPECT_TRUE(vokta::platform::FileExists(PathText(target)));
         EXPECT_EQ(Listing(target.substr(0, target.rfind('/'))), std::vector<std::string>{longName(100)});
         // The file is deleted through the platform layer, which must also handle the long path.
         EXPECT_TRUE(vokta::platform::DeleteFileAt(PathText(target)));
       }},
      {"temporary files of earlier saves",
       [&] {
         // Only the one of a killed save goes, proven by its mark: not a running save's, not a fresh one,
         // not a read-only one, not a user's file of such a name without the mark, not another name.
         for (const char* name : {".vokta-0123abcd.tmp", ".vokta-0123abce.tmp", ".vokta-0123abcf.tmp",
                                  ".vokta-0123abcd.tmp.txt", ".vokta-0123abcg.tmp", ".vokta-0123abc0.tmp"}) {
           WriteBytes(Native(name), "left");
           // If the file system keeps no mark, the row cannot be set up and is skipped.
           if (name != std::string(".vokta-0123abcg.tmp") && !MarkAsSaveTemporary(Native(name)))
             return std::string();
           if (name != std::string(".vokta-0123abce.tmp")) Age(Native(name), 2);
         }
         std::filesystem::permissions(Native(".vokta-0123abc0.tmp"),
                                      std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_write |
                                          std::filesystem::perms::others_write,
                                      std::filesystem::perm_options::remove);
         // The hold on abcf lasts through the save, as a running save's would.
         held.emplace(Native(".vokta-0123abcf.tmp"));
         return Native("a.txt");
       },
       FileStatus::Ok,
       [&](const std::string& target) {
         held.reset();
         EXPECT_EQ(Content(target), saved);
         // The only file marked, aged, unheld, writable and of the exact name pattern,
         // .vokta-0123abcd.tmp, is the one missing from the list.
         EXPECT_EQ(Listing(dir_), (std::vector<std::string>{".vokta-0123abc0.tmp", ".vokta-0123abcd.tmp.txt",
                                                            ".vokta-0123abce.tmp", ".vokta-0123abcf.tmp",
                                                            ".vokta-0123abcg.tmp", "a.txt"}));
         // Write permission comes back so the next row's RemoveTree can delete the file.
         std::filesystem::permissions(Native(".vokta-0123abc0.tmp"), std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::add);
       }},
      {"a read-only file",
       [&] {
         WriteBytes(Native("a.txt"), "old");
         std::filesystem::permissions(Native("a.txt"),
                                      std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_write |
                                          std::filesystem::perms::others_write,
                                      std::filesystem::perm_options::remove);
         return Native("a.txt");
       },
       FileStatus::ReadOnly,
       [&](const std::string& target) {
         // A read-only target gives ReadOnly, keeps its content and leaves no temporary file.
         EXPECT_EQ(Content(target), "old");
         EXPECT_EQ(Listing(dir_), std::vector<std::string>{"a.txt"});
         std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::add);
       }},
      {"a symbolic link",
       [&] {
         std::filesystem::create_directory(Native("real"));
         WriteBytes(Native("real/a.txt"), "old");
         std::error_code error;  // Windows may refuse to make links
         // The relative target resolves from the link's own folder, i.e. to real/a.txt.
         std::filesystem::create_symlink("real/a.txt", Native("link"), error);
         return error ? std::string() : Native("link");
       },
       FileStatus::Ok,
       [&](const std::string& target) {
         // The save writes through to the file the link leads to, and the link stays a link.
         EXPECT_TRUE(std::filesystem::is_symlink(target));
         EXPECT_EQ(Content(Native("real/a.txt")), saved);
         EXPECT_EQ(Listing(Native("real")), std::vector<std::string>{"a.txt"});
         EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"link", "real"}));
       }},
      {"a link that leads nowhere",
       [&] {
         std::error_code error;
         std::filesystem::create_symlink("nowhere", Native("link"), error);
         return error ? std::string() : Native("link");
       },
       FileStatus::Missing,
       [&](const std::string& target) {
         // A link that leads nowhere gives Missing and is left untouched.
         EXPECT_TRUE(std::filesystem::is_symlink(target));
         EXPECT_EQ(Listing(dir_), std::vector<std::string>{"link"});
       }},
#ifndef _WIN32
      {"a full disk",
       [&] {
         std::filesystem::create_directory(Native("small"));
         // Mounting needs privileges; where it is refused the row is skipped.
         if (mount("tmpfs", Native("small").c_str(), "tmpfs", 0, "size=64k") != 0) return std::string();
         WriteBytes(Native("small/a.txt"), "old");
         return Native("small/a.txt");
       },
       FileStatus::DiskFull,
       [&](const std::string& target) {
         // A 64 KiB file system cannot hold 256 KiB, so the save gives DiskFull and the old
         // content stays.
         EXPECT_EQ(Content(target), "old");
         EXPECT_EQ(Listing(Native("small")), std::vector<std::string>{"a.txt"});
         // MNT_DETACH unmounts even if something still has the mount open.
         umount2(Native("small").c_str(), MNT_DETACH);
       }},
#endif
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts in an empty folder, so one row's files cannot affect another.
    RemoveTree(dir_);
    std::filesystem::create_directory(dir_);
    // An empty name from prepare means the scene could not be set up here.
    const std::string target = row.prepare();
    if (target.empty()) {
      std::cout << "skipped: " << row.what << " (not allowed here)\n";
      continue;
    }
    const vokta::platform::FileResult result = vokta::platform::SaveBytesAtomically(PathText(target), saved);
    // FileResultText puts the platform's own account of the result into the failure message.
    EXPECT_EQ(result.status, row.why) << vokta::platform::FileResultText(result);
    row.check(target);
  }
}

TEST(ExecutablePath, NamesThisTestProgram) {
  const std::u16string path = vokta::platform::ExecutablePath();
  EXPECT_TRUE(vokta::platform::FileExists(path)) << N(path);
  // The test program's own path must point to an existing file named after this test.
  EXPECT_NE(N(path).find("test_platform"), std::string::npos) << N(path);
}

// ---- locale and keyboard -------------------------------------------------------------------------------

TEST(Locale, DecimalSeparatorCanBeOverriddenForTests) {
  const char16_t system = vokta::platform::DecimalSeparator();
  // The system separator is read once and must be nonzero.
  EXPECT_NE(system, 0);
  EXPECT_EQ(vokta::platform::DecimalSeparator(), system);  // read once, stable
  vokta::platform::SetDecimalSeparatorForTesting(u',');
  EXPECT_EQ(vokta::platform::DecimalSeparator(), u',');
  // 0 drops the override and gives back the system value.
  vokta::platform::SetDecimalSeparatorForTesting(0);
  EXPECT_EQ(vokta::platform::DecimalSeparator(), system);
}

TEST(Locale, UpperCaseChangesLettersOnly) {
  EXPECT_EQ(vokta::platform::UpperCase(u""), u"");
  // Only letters change; spaces are kept.
  EXPECT_EQ(vokta::platform::UpperCase(u"true On t"), u"TRUE ON T");
  EXPECT_EQ(vokta::platform::UpperCase(U("1１○真 #\\~z")), U("1１○真 #\\~Z"));
  // A surrogate pair and a lone surrogate pass through unchanged around the letters.
  EXPECT_EQ(vokta::platform::UpperCase(Units({u'a', 0xD83D, 0xDE00, u'b', 0xDE00})),
            Units({u'A', 0xD83D, 0xDE00, u'B', 0xDE00}));
#ifdef _WIN32
  // Full-width and accented letters are checked only on Windows.
  EXPECT_EQ(vokta::platform::UpperCase(U("éｔｒｕｅ")), U("ÉＴＲＵＥ"));
#endif
}

TEST(Keyboard, EscapeFollowsTheProbeAndThenTheInterrupt) {
  // A probe answers first; with none installed, EscapeDown is false.
  vokta::platform::SetEscapeProbeForTesting([] { return true; });
  EXPECT_TRUE(vokta::platform::EscapeDown());
  vokta::platform::SetEscapeProbeForTesting(nullptr);
  EXPECT_FALSE(vokta::platform::EscapeDown());
#ifndef _WIN32
  // With the interrupt installed, EscapeDown stays false until SIGINT arrives.
  vokta::platform::InstallInterruptAsEscape();
  EXPECT_FALSE(vokta::platform::EscapeDown());
  std::raise(SIGINT);
  // After raise, the interrupt counts as Escape.
  EXPECT_TRUE(vokta::platform::EscapeDown());
  vokta::platform::SetEscapeProbeForTesting([] { return false; });
  EXPECT_FALSE(vokta::platform::EscapeDown());  // the probe wins
  // nullptr removes the probe so later tests see no Escape from it.
  vokta::platform::SetEscapeProbeForTesting(nullptr);
#endif
}

}  // namespace
