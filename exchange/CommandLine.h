// Building one command line of the answer: a keyword, then fields separated by single spaces, numbers in
// the locale's format. Shared by the attribute and entity commands.
//
// The line is assembled in one reused scratch text per thread, so formatting allocates nothing; the buffer
// then takes an exact-size copy. Only one CommandLine of each width may be alive at a time on a thread.
#pragma once

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

// The lines of an answer that the host reads but never writes itself: a comment to show the user, and the
// whole answer when there is nothing to do.
inline constexpr std::u16string_view kCommentKeyword = u"h#";
inline constexpr std::u16string_view kEmptyAnswerLine = u"hq";

// Appends `s` without its CR and LF characters: a caller's text must never split its command into several
// lines of the file (which would let it inject commands of its own).
inline void AppendWithoutBreaks(std::u16string& out, std::u16string_view s) {
  for (char16_t c : s) {
    if (c != u'\r' && c != u'\n') out.push_back(c);
  }
}

// Char is char16_t for the command buffer's lines, or char for lines formatted straight into the answer's
// bytes (EncodedSolids.h), whose numbers and keywords are ASCII.
template <typename Char>
class BasicCommandLine {
 public:
  explicit BasicCommandLine(std::basic_string_view<Char> keyword, Char separator = DecimalSeparator())
      : line_(Scratch()), separator_(separator) {
    line_.assign(keyword);
  }
  // The line built at the end of `out`, behind what it holds (lines of bytes are built in place).
  BasicCommandLine(std::basic_string<Char>& out, std::basic_string_view<Char> keyword, Char separator)
      : line_(out), start_(out.size()), separator_(separator) {
    line_.append(keyword);
  }
  BasicCommandLine(const BasicCommandLine&) = delete;
  BasicCommandLine& operator=(const BasicCommandLine&) = delete;

  // Decimal digits right behind what is there ("lc" + 5).
  BasicCommandLine& Dec(int32_t v) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    for (const char* p = digits; p != end; ++p) line_.push_back(static_cast<Char>(*p));
    return *this;
  }

  // Uppercase hexadecimal digits of v taken as an unsigned 32-bit number ("ly" + B; -1 gives FFFFFFFF).
  BasicCommandLine& Hex(int32_t v) {
    char digits[9];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(v), 16).ptr;
    for (const char* p = digits; p != end; ++p) {
      line_.push_back(static_cast<Char>(*p >= 'a' ? *p - 'a' + 'A' : *p));
    }
    return *this;
  }

  // Each value as one field: a space before it unless it opens the line (a line entity has no keyword).
  // The fields are laid out a few at a time in a local buffer and appended together: the fill formats
  // millions of them.
  BasicCommandLine& Nums(std::initializer_list<double> values) {
    constexpr size_t kAtOnce = 8;
    Char fields[kAtOnce * (1 + kRealTextMax)];
    for (auto v = values.begin(); v != values.end();) {
      Char* end = fields;
      for (size_t n = 0; n < kAtOnce && v != values.end(); ++n, ++v) {
        if (line_.size() > start_ || end != fields) *end++ = Char(' ');
        end = PutRealText(end, *v, separator_);
      }
      line_.append(fields, static_cast<size_t>(end - fields));
    }
    return *this;
  }

  BasicCommandLine& DecField(int32_t v) {
    line_.push_back(Char(' '));
    return Dec(v);
  }

  // A caller's text right behind what is there, without line breaks.
  BasicCommandLine& Text(std::u16string_view text) {
    AppendWithoutBreaks(line_, text);
    return *this;
  }

  // A space, a double quote and the text: the reader takes the rest of the line, spaces included, as one
  // field.
  BasicCommandLine& QuotedText(std::u16string_view text) {
    line_ += u" \"";
    return Text(text);
  }

  std::basic_string_view<Char> view() const { return std::basic_string_view<Char>(line_).substr(start_); }

 private:
  static Char DecimalSeparator() { return static_cast<Char>(vokta::platform::DecimalSeparator()); }

  static std::basic_string<Char>& Scratch() {
    thread_local std::basic_string<Char> scratch;
    return scratch;
  }

  std::basic_string<Char>& line_;
  size_t start_ = 0;  // where the line begins in line_
  Char separator_;
};

using CommandLine = BasicCommandLine<char16_t>;

// Appends a line built by the writer itself, known to hold no line break, to the command buffer; when memory
// runs out the whole buffer is discarded and stays so (CommandBuffer.cpp).
void PutLine(TJGdata& jg, std::u16string_view line);
