// Building one command line of the answer: a keyword, then fields separated by single spaces, numbers in
// the locale's format. Shared by the attribute and entity commands.
//
// The line is assembled in one reused scratch text, so formatting allocates nothing; the buffer then takes an
// exact-size copy. Only one CommandLine may be alive at a time.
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

class CommandLine {
 public:
  explicit CommandLine(std::u16string_view keyword) : line_(Scratch()) { line_.assign(keyword); }
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // Decimal digits right behind what is there ("lc" + 5).
  CommandLine& Dec(int32_t v) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    for (const char* p = digits; p != end; ++p) line_.push_back(static_cast<char16_t>(*p));
    return *this;
  }

  // Uppercase hexadecimal digits of v taken as an unsigned 32-bit number ("ly" + B; -1 gives FFFFFFFF).
  CommandLine& Hex(int32_t v) {
    char digits[9];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(v), 16).ptr;
    for (const char* p = digits; p != end; ++p) {
      line_.push_back(static_cast<char16_t>(*p >= 'a' ? *p - 'a' + 'A' : *p));
    }
    return *this;
  }

  // Each value as one field: a space before it unless it opens the line (a line entity has no keyword).
  CommandLine& Nums(std::initializer_list<double> values) {
    for (double v : values) {
      if (!line_.empty()) line_.push_back(u' ');
      AppendRealText(line_, v, separator_);
    }
    return *this;
  }

  CommandLine& DecField(int32_t v) {
    line_.push_back(u' ');
    return Dec(v);
  }

  // A caller's text right behind what is there, without line breaks.
  CommandLine& Text(std::u16string_view text) {
    AppendWithoutBreaks(line_, text);
    return *this;
  }

  // A space, a double quote and the text: the reader takes the rest of the line, spaces included, as one
  // field.
  CommandLine& QuotedText(std::u16string_view text) {
    line_ += u" \"";
    return Text(text);
  }

  std::u16string_view view() const { return line_; }

 private:
  static std::u16string& Scratch() {
    thread_local std::u16string scratch;
    return scratch;
  }

  std::u16string& line_;
  char16_t separator_ = vokta::platform::DecimalSeparator();
};

// Appends a line built by the writer itself, known to hold no line break, to the command buffer; when memory
// runs out the whole buffer is discarded and stays so (CommandBuffer.cpp).
void PutLine(TJGdata& jg, std::u16string_view line);
