// The grammar of the lines a host writes into its transfer file and a tool writes back, checked on the bytes.
// Every keyword and number is ASCII, and in the encodings of such files (UTF-8, UTF-16, the double-byte ANSI
// code pages) no byte of another character is a space, a tab, a quotation mark or an equals sign, so the
// reader's tokens can be told without decoding: what follows a quotation mark or an equals sign is one token.
#include "exchange/TransferFileGuard.h"

#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "exchange/JwwGaibu.h"

namespace {

using namespace std::string_view_literals;

constexpr size_t kMostTokens = 400;  // as many as the reader keeps

// The tokens of one line, split as the reader splits them.
struct Tokens {
  std::array<std::string_view, kMostTokens> token;
  size_t count = 0;
  std::string literal;  // the line's last token when it holds a quotation mark, which the reader drops
};

void Split(std::string_view line, Tokens& t) {
  t.count = 0;
  size_t i = 0;
  while (i < line.size() && t.count < kMostTokens) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) {
      if (t.count > 0) t.token[t.count++] = {};  // a separator after the last token makes one more, empty
      return;
    }
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"' && line[i] != '=') ++i;
    if (i < line.size() && (line[i] == '"' || line[i] == '=')) {  // literal to the end of the line
      t.literal.assign(line.substr(start, i - start));
      t.literal.append(line.substr(line[i] == '"' ? i + 1 : i));
      t.token[t.count++] = t.literal;
      return;
    }
    t.token[t.count++] = line.substr(start, i - start);
  }
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal number as the reader reads one: sign, digits with a full stop, an exponent.
bool IsNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t first = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == first) return false;
  }
  return i == s.size();
}

bool IsInteger(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  for (const char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// Tokens from `first` on are numbers; the last may be the empty one of a trailing separator.
bool NumbersFrom(const Tokens& t, size_t first) {
  for (size_t k = first; k < t.count; ++k) {
    if (!IsNumber(t.token[k]) && !(k + 1 == t.count && t.token[k].empty())) return false;
  }
  return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool OneOf(std::string_view s, std::initializer_list<std::string_view> words) {
  for (const std::string_view w : words)
    if (s == w) return true;
  return false;
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "lg" and "ly" carry one hexadecimal digit, the state behind it.
bool GroupOrLayerLine(const Tokens& t) {
  const std::string_view t0 = t.token[0];
  return t0.size() <= 3 && (t0.size() == 2 || IsHexDigit(t0[2])) && t.count <= 2 && NumbersFrom(t, 1);
}

// Header lines and the answer's own lines.
bool HeaderLine(const Tokens& t) {
  const std::string_view t0 = t.token[0];
  const size_t n = t.count;
  if (StartsWith(t0, "file="sv) || StartsWith(t0, "h#"sv)) return true;
  if (n == 1 && OneOf(t0, {"bz"sv, "hq"sv, "pl"sv, "msg"sv, "#"sv, "z1"sv, "z2"sv, "z3"sv, "z4"sv, "z5"sv}))
    return true;
  struct Least {
    std::string_view keyword;
    size_t tokens;
  };
  static constexpr Least kHeaders[] = {{"hk", 2},   {"hs", 17},  {"hzs", 3}, {"hcw", 11}, {"hch", 11},
                                       {"hcd", 11}, {"hcc", 11}, {"hn", 5},  {"hrgb", 9}};
  for (const Least& h : kHeaders)
    if (t0 == h.keyword) return n >= h.tokens && NumbersFrom(t, 1);
  return false;
}

// Attribute lines: a keyword with its value written behind it.
bool AttributeLine(const Tokens& t) {
  const std::string_view t0 = t.token[0];
  if (StartsWith(t0, "lgn"sv) || StartsWith(t0, "lyn"sv) || StartsWith(t0, "cn$"sv)) return true;  // names
  if (StartsWith(t0, "lg"sv) || StartsWith(t0, "ly"sv)) return GroupOrLayerLine(t);
  for (const std::string_view keyword : {"lc"sv, "lt"sv, "lw"sv, "cn"sv, "cc"sv, "pn"sv}) {
    if (StartsWith(t0, keyword)) return IsInteger(t0.substr(2)) && NumbersFrom(t, 1);
  }
  if (StartsWith(t0, "hhp"sv)) return true;
  if (StartsWith(t0, "hp"sv)) return t.count >= 3 && NumbersFrom(t, 1);
  return false;
}

// Tokens 1 to `last` are numbers.
bool NumbersUpTo(const Tokens& t, size_t last) {
  for (size_t k = 1; k <= last && k < t.count; ++k)
    if (!IsNumber(t.token[k])) return false;
  return t.count > last;
}

bool EntityLine(const Tokens& t) {
  const std::string_view t0 = t.token[0];
  const size_t n = t.count;
  if (t0 == "ci"sv) return (n == 4 || n >= 8) && NumbersFrom(t, 1);
  if (t0 == "pt"sv) return (n == 3 || n >= 6) && NumbersFrom(t, 1);
  if (t0 == "sl"sv) return (n == 5 || n == 7 || n >= 9) && NumbersFrom(t, 1);
  if (OneOf(t0, {"sc"sv, "se"sv, "so"sv, "sg"sv})) return n >= 9 && NumbersUpTo(t, 8);
  if (OneOf(t0, {"ch"sv, "cv"sv, "cs"sv, "cr"sv, "co"sv, "cp"sv, "ct"sv, "ck"sv, "cz"sv, "c2"sv}))
    return n >= 6 && NumbersUpTo(t, 4);
  if (t0 == "BL"sv) return n >= 4 && NumbersUpTo(t, 2);
  return n == 4 && IsNumber(t0) && NumbersFrom(t, 1);
}

enum class LineKind { Blank, Transfer, Foreign };

bool IsControl(char c) {
  return static_cast<unsigned char>(c) < 0x20;
}

// The first byte below 0x20 (a break, a tab, another control character) from `at` on, or the end of `bytes`;
// eight bytes at a time: the 1,000,000-line surface is judged in 12 ms instead of 44, its 30 MB answer in 11
// instead of 30 (a fill with -o judges that twice).
size_t FindControl(std::string_view bytes, size_t at) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  for (; bytes.size() - at >= 8; at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    // The high bit of the first byte below 0x20 is set (those after it may be set by its borrow).
    const uint64_t below = (word - 0x20 * kOnes) & ~word & kHighBits;
    if (below != 0) {
      const int bits =
          std::endian::native == std::endian::little ? std::countr_zero(below) : std::countl_zero(below);
      return at + static_cast<size_t>(bits / 8);
    }
  }
  while (at < bytes.size() && !IsControl(bytes[at])) ++at;
  return at;
}

// Most lines of a large file are four numbers: told in one pass, without the token table. False for anything
// else, which the whole grammar then judges.
bool FourNumbers(std::string_view line) {
  size_t tokens = 0;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return tokens == 4;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (++tokens > 4 || !IsNumber(line.substr(start, i - start))) return false;
  }
}

// What starts a line of the transfer format (`line` from its first byte that is no space or tab on): a
// number, or a keyword with what may be written behind it ("lg0", "lc10", "cn$font", "file=…", "h#…").
bool StartsLikeATransferLine(std::string_view line) {
  // A number is told by its first character, before the token's end is looked for.
  const char c = line[0];
  if (IsDigit(c) || c == '-' || c == '+' || c == '.' || c == '"') return true;
  size_t end = 0;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '"') ++end;
  const std::string_view word = line.substr(0, end);
  const auto any = [word](std::initializer_list<std::string_view> words) { return OneOf(word, words); };
  const auto starts = [word](std::string_view prefix) { return StartsWith(word, prefix); };
  switch (c) {
    case 'f':
      return starts("file=");
    case 'h':
      return starts("h#") || starts("hp") || starts("hhp") ||
             any({"hk", "hs", "hzs", "hcw", "hch", "hcd", "hcc", "hn", "hrgb", "hq"});
    case 'l':
      return starts("lg") || starts("ly") || starts("lc") || starts("lt") || starts("lw");
    case 'c':
      return starts("cn") || starts("cc") ||
             any({"ci", "ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"});
    case 'p':
      return starts("pn") || any({"pl", "pt"});
    case 's':
      return any({"sl", "sc", "se", "so", "sg"});
    case 'z':
      return any({"z1", "z2", "z3", "z4", "z5"});
    default:
      return any({"bz", "msg", "#", "BL"});
  }
}

// The kind of a line without control characters: by the whole grammar in the file's opening; past it by the
// line's first token alone (a transfer file never holds a line that starts otherwise), so that the bulk of a
// large file is judged at about the speed of reading it.
LineKind Judge(std::string_view line, bool wholeGrammar) {
  if (!wholeGrammar) {
    size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
    if (first == line.size()) return LineKind::Blank;
    return StartsLikeATransferLine(line.substr(first)) ? LineKind::Transfer : LineKind::Foreign;
  }
  if (FourNumbers(line)) return LineKind::Transfer;
  thread_local Tokens t;
  Split(line, t);
  if (t.count == 0) return LineKind::Blank;
  return HeaderLine(t) || AttributeLine(t) || EntityLine(t) ? LineKind::Transfer : LineKind::Foreign;
}

}  // namespace

void vokta::TransferFileJudge::Take(std::string_view piece) {
  if (refused_) return;
  empty_ = empty_ && piece.empty();
  if (encoding_ == Encoding::Unknown) {
    const size_t wanted = std::min(piece.size(), 3 - opening_.size());
    opening_.append(piece.substr(0, wanted));
    piece.remove_prefix(wanted);
    if (opening_.size() < 3) return;  // told once three bytes are there, or at the verdict
    TellEncoding();
  }
  TakeInEncoding(piece);
}

// The byte-order mark decides, as when the file is read; the bytes after it are the file's first.
void vokta::TransferFileJudge::TellEncoding() {
  const std::string_view opening = opening_;
  size_t mark = 0;
  encoding_ = Encoding::Bytes;
  if (StartsWith(opening, "\xEF\xBB\xBF"sv)) {
    mark = 3;
  } else if (StartsWith(opening, "\xFF\xFE"sv)) {
    encoding_ = Encoding::Utf16LE;
    mark = 2;
  } else if (StartsWith(opening, "\xFE\xFF"sv)) {
    encoding_ = Encoding::Utf16BE;
    mark = 2;
  }
  const std::string rest(opening.substr(mark));
  opening_.clear();
  TakeInEncoding(rest);
}

void vokta::TransferFileJudge::TakeInEncoding(std::string_view piece) {
  if (encoding_ == Encoding::Bytes) {
    TakeBytes(piece);
    return;
  }
  // Units of ASCII as their byte, others as 0x80 (no keyword or number holds one), a few thousand at a time.
  std::array<char, 4096> narrow;
  size_t used = 0;
  const bool big = encoding_ == Encoding::Utf16BE;
  for (const char byte : piece) {
    if (refused_) return;
    if (oddByte_ < 0) {
      oddByte_ = static_cast<unsigned char>(byte);
      continue;
    }
    const auto second = static_cast<unsigned char>(byte);
    const unsigned unit = big ? (static_cast<unsigned>(oddByte_) << 8) | second
                              : (static_cast<unsigned>(second) << 8) | static_cast<unsigned>(oddByte_);
    oddByte_ = -1;
    narrow[used++] = unit < 0x80 ? static_cast<char>(unit) : '\x80';
    if (used == narrow.size()) {
      TakeBytes(std::string_view(narrow.data(), used));
      used = 0;
    }
  }
  TakeBytes(std::string_view(narrow.data(), used));
}

// Splits at CR LF, lone CR and lone LF, as the reader does. A line that ends in this piece is judged where it
// stands; one cut by the piece's end waits in line_ for the rest. The scan stops only at bytes below 0x20.
void vokta::TransferFileJudge::TakeBytes(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size() && !refused_) {
    if (afterCr_ && bytes[at] == '\n') ++at;
    afterCr_ = false;
    size_t end = at;
    for (;; ++end) {
      end = FindControl(bytes, end);
      if (end == bytes.size() || bytes[end] == '\r' || bytes[end] == '\n') break;
      if (bytes[end] == '\0') {
        refused_ = true;  // no transfer file or answer holds a NUL character
        return;
      }
      if (bytes[end] != '\t') lineHoldsControl_ = true;
    }
    const std::string_view part = bytes.substr(at, end - at);
    if (end == bytes.size()) {
      Keep(part);
      return;
    }
    afterCr_ = bytes[end] == '\r';
    if (line_.empty() && !lineTooLong_) {
      EndLine(part);
    } else {
      Keep(part);
      EndLine(line_);
    }
    at = end + 1;
  }
}

void vokta::TransferFileJudge::Keep(std::string_view part) {
  if (line_.size() + part.size() > kLongestLine) {
    lineTooLong_ = true;
  } else {
    line_.append(part);
  }
}

void vokta::TransferFileJudge::EndLine(std::string_view line) {
  const bool whole = judgedBytes_ < kWholeGrammarBytes;
  judgedBytes_ += line.size() + 1;
  const bool tooLong = lineTooLong_ || line.size() > kLongestLine;
  const LineKind kind = tooLong || lineHoldsControl_ ? LineKind::Foreign : Judge(line, whole);
  line_.clear();
  lineTooLong_ = false;
  lineHoldsControl_ = false;
  if (kind == LineKind::Blank) return;
  // A file that opens with something else is no transfer file, whatever follows.
  if (kind == LineKind::Foreign && lines_ == 0) refused_ = true;
  ++lines_;
  if (kind == LineKind::Foreign) ++foreign_;
}

bool vokta::TransferFileJudge::Verdict() {
  if (encoding_ == Encoding::Unknown && !refused_) TellEncoding();
  if (oddByte_ >= 0) {  // an odd last byte of UTF-16 is a character of its own
    oddByte_ = -1;
    Keep("\x80"sv);
  }
  if (!line_.empty() || lineTooLong_) EndLine(line_);
  // An empty file may be replaced; one of blank lines only is neither the host's nor an answer ("hq").
  return !refused_ && (empty_ || lines_ > 0) && foreign_ * 100 <= lines_;
}

bool vokta::LooksLikeTransferFile(std::string_view bytes) {
  vokta::TransferFileJudge judge;
  judge.Take(bytes);
  return judge.Verdict();
}

vokta::TFileVerdict vokta::JudgeFile(const std::u16string& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  if (!file) return vokta::TFileVerdict::Unreadable;
  vokta::TransferFileJudge judge;
  std::string piece(size_t{1} << 20, '\0');
  while (!judge.Refused() && file) {
    file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    judge.Take(std::string_view(piece.data(), static_cast<size_t>(file.gcount())));
  }
  if (file.bad()) return vokta::TFileVerdict::Unreadable;
  return judge.Verdict() ? vokta::TFileVerdict::TransferFile : vokta::TFileVerdict::Foreign;
}

bool vokta::FileLooksLikeTransferFile(const std::u16string& path) {
  return vokta::JudgeFile(path) == vokta::TFileVerdict::TransferFile;
}
