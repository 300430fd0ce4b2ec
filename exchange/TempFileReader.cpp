// Reading JWC_TEMP.TXT: loading, the tokenizer, and the header, name, attribute, mode and indicated-point
// lines. The lines that create entities are read in EntityReader.cpp.
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/Acceptance.h"
#include "exchange/CommandLine.h"
#include "exchange/FileOutcome.h"
#include "exchange/FourNumberLines.h"
#include "exchange/JwwGaibu.h"
#include "exchange/LineTokens.h"
#include "platform/LargeFiles.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

// Keywords as sized views: the reader compares every line's first token with several of them, and a plain
// literal would be measured anew each time.
using namespace std::string_view_literals;

namespace {

constexpr size_t kNoPosition = std::u16string_view::npos;
constexpr std::u16string_view kKeywordInitials = u"hblczpm#";

bool StartsWith(std::u16string_view token, std::u16string_view key) {
  return token.substr(0, key.size()) == key;
}

// The token without its first n characters (empty when it is shorter).
std::u16string_view After(std::u16string_view token, size_t n) {
  return n < token.size() ? token.substr(n) : std::u16string_view();
}

template <typename T>
void StoreAt(std::vector<T>& array, int64_t index, T value) {
  if (index >= 0 && index < static_cast<int64_t>(array.size()))
    array[static_cast<size_t>(index)] = std::move(value);
}

// The first value of an attribute in the file is the host's current one.
void TakeFirst(bool& pending, int32_t& current, int32_t value) {
  if (!pending) return;
  current = value;
  pending = false;
}

// Layer groups and layers are one hexadecimal digit, the third character of the keyword; anything else is 0.
int32_t HexDigitOf(std::u16string_view t0) {
  if (t0.size() < 3) return 0;
  const char16_t text[2] = {u'$', t0[2]};
  const int32_t value = TextToInt(std::u16string_view(text, 2));
  return value >= 0 && value <= 15 ? value : 0;
}

// The cc value of a text: the third character of the keyword, a decimal digit 0 to 8, else 0.
int32_t CcDigitOf(std::u16string_view t0) {
  return acceptance::CcInRange(TextToInt(After(t0, 2).substr(0, 1)));
}

// A name written behind its keyword, followed by the further tokens of the line, each after one space.
std::u16string JoinName(const TLineTokens& t) {
  std::u16string name(After(t[0], 3));
  for (int32_t j = 1; j < t.Count(); ++j) {
    name += u' ';
    name += t[j];
  }
  return name;
}

// The four values of a text kind of its own (number 0): width, height, spacing, colour.
void ReadOwnTextKind(const TLineTokens& t, double& w, double& h, double& d, int32_t& c) {
  w = t.Real(1);
  h = t.Real(2);
  d = t.Real(3);
  c = t.Int(4);
}

// "hp": the point number with an optional suffix that says how the point was given. Each suffix found cuts
// the number text off where it starts, a later one in the list overriding an earlier one.
struct PointKey {
  std::u16string_view number;
  int32_t sta = 0;
};

PointKey ReadPointKey(std::u16string_view t0) {
  static constexpr std::u16string_view kSuffixes[] = {u"-", u"ln", u"ci", u"ch"};
  PointKey key{After(t0, 2), 0};
  for (int32_t i = 0; i < 4; ++i) {
    const size_t p = t0.find(kSuffixes[i]);
    if (p != kNoPosition && p >= 2) key = PointKey{t0.substr(2, p - 2), i + 1};
  }
  return key;
}

// "hhp": the number between the keyword and an optional suffix "ln", "ci" or "ch".
int32_t ReadEntityPointNumber(std::u16string_view t0) {
  size_t length = t0.size();
  for (std::u16string_view suffix : {u"ln", u"ci", u"ch"}) {
    const size_t p = t0.find(suffix);
    if (p != kNoPosition && p >= 3) length = p - 3;
  }
  return TextToInt(t0.substr(3, length));
}

// No shorter line makes an entity: a point ("pt", two coordinates) or a line of four tokens, the last one
// empty after a trailing separator, both need six characters (and so six stored bytes or code units).
constexpr size_t kShortestEntityLine = 6;

}  // namespace

// ---- tokenizer -----------------------------------------------------------------------------------------

void TLineTokens::Split(std::u16string_view line) {
  // A token never holds more characters than its line, so the buffer is sized once and written by index.
  if (chars_.size() < line.size()) chars_.resize(line.size());
  char16_t* const out = chars_.data();
  size_t n = 0;
  size_t tokenStart = 0;
  int32_t slot = 0;
  bool literal = false;
  const auto append = [&](char16_t c) {
    if (slot < kSlots) out[n++] = c;
  };
  // Only spaces, tabs, quotation marks, equals signs and control characters are special; every other code
  // unit, surrogates included, is copied unchanged, so a surrogate pair stays together.
  const auto ordinary = [](char16_t c) { return c > u'"' && c != u'='; };
  const char16_t* p = line.data();
  const char16_t* const end = p + line.size();
  while (p != end) {
    if (!literal && slot < kSlots) {
      while (p != end && ordinary(*p)) out[n++] = *p++;  // the run of a token at once
      if (p == end) break;
    }
    const char16_t c = *p++;
    if (c < u' ') {
      if (c == u'\t' && !literal && n > tokenStart) {
        ends_[slot++] = n;
        tokenStart = n;
      }
      continue;  // other control characters, and a tab inside a literal, are dropped
    }
    if (!literal) {
      if (c == u' ') {
        if (n > tokenStart) {
          ends_[slot++] = n;
          tokenStart = n;
        }
        continue;
      }
      if (c == u'"') {
        literal = true;
        continue;
      }
      if (c == u'=') literal = true;
    }
    append(c);
  }
  if (slot < kSlots) {
    ends_[slot] = n;
    count_ = slot == 0 && n == 0 ? 0 : slot + 1;
  } else {
    count_ = kSlots;
  }
}

// ---- loading and dispatch ------------------------------------------------------------------------------

bool TJGdata::OpenTempFile(const std::u16string& fn) {
  const vokta::TExchangeResult read = ReadTransferFile(fn);
  return read || read.status == vokta::TExchangeStatus::NotATransferFile;
}

vokta::TExchangeResult TJGdata::ReadTransferFile(const std::u16string& path) {
  MojiCode = false;
  try {
    std::string bytes;
    const vokta::platform::FileResult opened = vokta::platform::ReadFileBytes(path, bytes);
    if (!opened) return ExchangeResultOf(opened);
    vokta::TExchangeResult read = ReadTempBytes(std::move(bytes));
    lastRead_.path = path;
    return read;
  } catch (const std::bad_alloc&) {
    ForgetAfterOutOfMemory();
    return ExchangeResultOf(vokta::TExchangeStatus::OutOfMemory);
  }
}

namespace {

// Where the line that `lines` gives next begins in the file, when its position counts bytes of the file.
int64_t ByteOffset(const vokta::platform::TextLineReader& lines) {
  const auto at = static_cast<int64_t>(lines.Position());
  if (lines.DecodesByLine()) return at;
  const vokta::platform::TextEncoding encoding = lines.Encoding();
  if (encoding == vokta::platform::TextEncoding::Utf16LE ||
      encoding == vokta::platform::TextEncoding::Utf16BE)
    return 2 + 2 * at;  // after the byte-order mark, two bytes a code unit
  return 0;             // decoded whole from UTF-8 or the code page: not known
}

}  // namespace

vokta::TExchangeResult TJGdata::ReadTempBytes(std::string bytes) {
  MojiCode = false;
  lastRead_ = TReadVerdict{};
  vokta::TExchangeResult read;
  try {
    lastRead_.foreign = !vokta::LooksLikeTransferFile(bytes);
    if (lastRead_.foreign) read.status = vokta::TExchangeStatus::NotATransferFile;
    vokta::platform::TextLineReader lines(std::move(bytes));
    MojiCode = lines.Encoding() == vokta::platform::TextEncoding::Utf8Bom;
    TLineTokens tokens;
    // On a large file the lines of four numbers are read from its bytes, never split into tokens (a fifth of
    // the read of the 1,000,000-line surface), those of its second half on a second thread meanwhile.
    TFourNumberLines ahead(lines.AsciiLineBytes());
    // Line by line: a file of many short lines costs no list of them. Once the model holds a chunk of
    // entities, the lines left that may make one are counted, before any array can outgrow its first chunk.
    bool roomCounted = false;
    while (true) {
      ++read.line;
      read.byte = ByteOffset(lines);
      if (const TFourNumbers* four = ahead.Take(lines.Position())) {
        lines.Skip(four->length, four->breakLength);
        ReadLine(four->value[0], four->value[1], four->value[2], four->value[3]);
      } else if (const auto line = lines.Next()) {
        ParseTempLine(*line, tokens);
      } else {
        break;
      }
      if (roomCounted && lines.StoredLength() >= kShortestEntityLine) --readRoom_;
      if (!roomCounted && EntN >= 1000) {
        readRoom_ = lines.LinesLeftOfAtLeast(kShortestEntityLine);
        roomCounted = true;
      }
    }
    readRoom_ = 0;
    read.line = read.byte = 0;  // read to the end
    return read;
  } catch (const std::bad_alloc&) {
    ForgetAfterOutOfMemory();
    read.status = vokta::TExchangeStatus::OutOfMemory;
    return read;
  }
}

void TJGdata::ParseTempLine(std::u16string_view line) {
  try {
    TLineTokens tokens;
    ParseTempLine(line, tokens);
  } catch (const std::bad_alloc&) {
    ForgetAfterOutOfMemory();
  }
}

TJGdata::TLineUse TJGdata::ParseTempLine(std::u16string_view line, TLineTokens& tokens) {
  tokens.Split(line);
  if (tokens.Count() == 0) return TLineUse::None;
  // The groups keep the host's order of tests: a keyword that begins another ("lgn" and "lg", "cn$" and "cn")
  // is tried first, and a keyword line whose token count does not fit may still be a line of four numbers.
  // Every keyword but "file=" begins with one of kKeywordInitials, so the many lines of numbers skip the
  // rest.
  if (ReadHeaderLine(tokens)) return TLineUse::Keyword;
  if (kKeywordInitials.find(tokens[0][0]) != kNoPosition &&
      (ReadNameLine(tokens) || ReadAttributeLine(tokens) || ReadModeLine(tokens) ||
       ReadIndicatedPoint(tokens))) {
    return TLineUse::Keyword;
  }
  return ReadEntityLine(tokens);
}

// ---- header --------------------------------------------------------------------------------------------

bool TJGdata::ReadHeaderLine(const TLineTokens& t) {
  const std::u16string_view t0 = t[0];
  const int32_t n = t.Count();
  const auto readKinds = [this, &t](double TJwwMojisyu::*field) {
    for (int32_t k = 1; k <= 10; ++k) Mojisyu[k].*field = t.Real(k);
  };
  if (t0.find(u"file="sv) != kNoPosition) {
    ZumenFile = After(t0, 5);  // a literal: the path runs to the end of the line
  } else if (t0 == u"hk"sv && n >= 2) {
    Jikukaku = t.Real(1);
  } else if (t0 == u"hs"sv && n >= 17) {
    for (int32_t g = 0; g < 16; ++g) LGrpScale[g] = t.Real(g + 1);
  } else if (t0 == u"hzs"sv && n >= 3) {
    ZumenXsize = t.Real(1);
    ZumenYsize = t.Real(2);
  } else if (t0 == u"hcw"sv && n >= 11) {
    readKinds(&TJwwMojisyu::MjsW);
  } else if (t0 == u"hch"sv && n >= 11) {
    readKinds(&TJwwMojisyu::MjsH);
  } else if (t0 == u"hcd"sv && n >= 11) {
    readKinds(&TJwwMojisyu::MjsD);
  } else if (t0 == u"hcc"sv && n >= 11) {
    for (int32_t k = 1; k <= 10; ++k) Mojisyu[k].MjsC = t.Int(k);
  } else if (t0 == u"bz"sv) {
    Zusun = true;
  } else if (t0 == u"hn"sv && n >= 5) {
    AreaX1 = t.Real(1);
    AreaY1 = t.Real(2);
    AreaX2 = t.Real(3);
    AreaY2 = t.Real(4);
  } else if (t0 == u"hrgb"sv && n >= 9) {
    for (int32_t j = 1; j < n && j <= 356; ++j) RGB[j - 1] = t.Int(j);
  } else {
    return false;
  }
  return true;
}

// ---- names and attributes ------------------------------------------------------------------------------

bool TJGdata::ReadNameLine(const TLineTokens& t) {
  const std::u16string_view t0 = t[0];
  if (StartsWith(t0, u"lgn"sv)) {
    StoreAt(LGrpName, w_LGrp, JoinName(t));
  } else if (StartsWith(t0, u"lyn"sv)) {
    StoreAt(LayName, int64_t{w_LGrp} * 16 + w_Lay, JoinName(t));
  } else {
    return false;
  }
  return true;
}

bool TJGdata::ReadAttributeLine(const TLineTokens& t) {
  const std::u16string_view t0 = t[0];
  static constexpr std::u16string_view kBits[] = {u"z1", u"z2", u"z3", u"z4", u"z5"};
  for (int32_t i = 0; i < 5; ++i) {
    if (t0 == kBits[i]) {
      w_Attr |= 1 << i;  // an attribute line leaves a curve open
      return true;
    }
  }
  const int32_t value = TextToInt(After(t0, 2));
  if (StartsWith(t0, u"lg"sv)) {
    const int32_t g = HexDigitOf(t0);
    TakeFirst(w_FlgLGrp, CurLGrp, g);
    w_LGrp = g;
    if (t.Count() >= 2) StoreAt(LGrpStat, g, t.Int(1));
  } else if (StartsWith(t0, u"ly"sv)) {
    const int32_t lay = HexDigitOf(t0);
    TakeFirst(w_FlgLay, CurLay, lay);
    w_Lay = lay;
    if (t.Count() >= 2) StoreAt(LayStat, int64_t{w_LGrp} * 16 + w_Lay, t.Int(1));
  } else if (StartsWith(t0, u"lc"sv)) {
    TakeFirst(w_FlgCol, CurCol, value);
    w_Col = value;
    if (value == acceptance::kSolidColor && t.Count() >= 2) w_SlCol = t.Int(1);  // the RGB colour of solids
  } else if (StartsWith(t0, u"lt"sv)) {
    TakeFirst(w_FlgLtp, CurLtp, value);
    w_Ltp = value;
  } else if (StartsWith(t0, u"lw"sv)) {
    TakeFirst(w_FlgWid, CurWid, value);
    w_Wid = value;
    WidF = true;
  } else if (StartsWith(t0, u"cn$"sv)) {
    w_Font = After(t0, 3);
    if (CurFont.empty()) CurFont = w_Font;
  } else if (StartsWith(t0, u"cn"sv)) {
    const bool ownKind = value == 0 && t.Count() >= 5;
    if (w_FlgMjs) {
      CurMjs = value;
      if (ownKind) ReadOwnTextKind(t, CurMjsW, CurMjsH, CurMjsD, CurMjsC);
      w_FlgMjs = false;
    }
    w_Mjs = value;
    if (ownKind) ReadOwnTextKind(t, w_MjsW, w_MjsH, w_MjsD, w_MjsC);
  } else if (StartsWith(t0, u"cc"sv)) {
    w_Mbs = CcDigitOf(t0);
  } else if (StartsWith(t0, u"pn"sv)) {
    w_PtCol = value;
  } else {
    return false;
  }
  w_CrvFl = false;  // any other attribute line ends a curve
  return true;
}

// ---- modes and indicated points ------------------------------------------------------------------------

bool TJGdata::ReadModeLine(const TLineTokens& t) {
  const std::u16string_view t0 = t[0];
  if (t0 == u"pl"sv) {
    ++w_CrvNo;
    w_CrvFl = true;
    w_DimFl = false;
  } else if (t0 == u"msg"sv) {
    w_DimFl = true;
    w_CrvFl = false;
  } else if (t0 == u"#"sv) {
    w_CrvFl = false;
    w_DimFl = false;
  } else {
    return false;
  }
  return true;
}

bool TJGdata::ReadIndicatedPoint(const TLineTokens& t) {
  const std::u16string_view t0 = t[0];
  if (StartsWith(t0, u"hp"sv) && t.Count() >= 3) {
    const PointKey key = ReadPointKey(t0);
    const int32_t number = TextToInt(key.number);
    if (number >= 1 && number <= 99 && static_cast<size_t>(number) < IPoints.size()) {
      IPoints[static_cast<size_t>(number)] = TJwwIndPoint{true, t.Real(1), t.Real(2), key.sta};
      ++IPointN;
    }
  } else if (StartsWith(t0, u"hhp"sv)) {
    w_IPNo = ReadEntityPointNumber(t0);
  } else {
    return false;
  }
  return true;
}
