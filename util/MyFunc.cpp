#include "util/MyFunc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Platform.h"

namespace {

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

template <typename Char>
size_t SkipSpaces(std::basic_string_view<Char> s) {
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  return i;
}

// Hexadecimal digits s[i..] as a 32-bit pattern; at most 8 significant digits.
bool ParseHexPattern(std::u16string_view s, size_t i, uint32_t& value) {
  if (i >= s.size()) return false;
  uint64_t v = 0;
  int significant = 0;
  for (; i < s.size(); ++i) {
    const int d = HexValue(s[i]);
    if (d < 0) return false;
    if (v != 0 || d != 0) ++significant;
    if (significant > 8) return false;
    v = v * 16 + static_cast<uint64_t>(d);
  }
  value = static_cast<uint32_t>(v);
  return true;
}

size_t HexPrefixLength(std::u16string_view s, size_t i) {
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) return 1;
  if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) return 2;
  return 0;
}

// Decimal digits s[i..] within the 32-bit range once the sign is applied.
bool ParseDecimal(std::u16string_view s, size_t i, bool negative, int32_t& value) {
  if (i >= s.size()) return false;
  const uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + static_cast<uint64_t>(s[i] - u'0');
    if (v > limit) return false;
  }
  value = static_cast<int32_t>(negative ? static_cast<uint32_t>(0U - static_cast<uint32_t>(v))
                                        : static_cast<uint32_t>(v));
  return true;
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::array<uint64_t, 16> kIntegerPowersOfTen = [] {
  std::array<uint64_t, 16> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// A number text that passed the grammar of TextToReal: its sign, where it starts behind the spaces and the
// sign, and, when it has at most 19 digits, its value as mantissa x 10^exponent.
struct RealText {
  bool negative = false;
  size_t start = 0;
  bool fits = false;  // the mantissa holds every digit
  uint64_t mantissa = 0;
  int exponent = 0;
};

// Reads the decimal digits of s from i on into `mantissa` (which wraps beyond 19 digits) and returns where
// they end; `count` is how many there are, at most a million.
template <typename Char>
size_t ScanDigits(std::basic_string_view<Char> s, size_t i, uint64_t& mantissa, int& count) {
  const size_t first = i;
  for (; i < s.size() && IsDigit(s[i]); ++i) mantissa = mantissa * 10 + static_cast<uint64_t>(s[i] - u'0');
  count = static_cast<int>(std::min<size_t>(i - first, 1000000));
  return i;
}

// The sign and the decimal digits with at most one point from i on, gathered into `r` (not its exponent):
// where they end, and how many digits lie behind the point; npos when there is no digit.
template <typename Char>
size_t ScanMantissa(std::basic_string_view<Char> s, size_t i, RealText& r, int& fractionDigits) {
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) r.negative = s[i++] == u'-';
  r.start = i;
  int integerDigits = 0;
  i = ScanDigits(s, i, r.mantissa, integerDigits);
  fractionDigits = 0;
  if (i < s.size() && s[i] == u'.') i = ScanDigits(s, i + 1, r.mantissa, fractionDigits);
  if (integerDigits + fractionDigits == 0) return std::basic_string_view<Char>::npos;
  r.fits = integerDigits + fractionDigits <= 19;
  return i;
}

// Checks the number grammar of TextToReal and gathers the number's parts; the same for the ASCII bytes of a
// text, which the reader's lines of numbers are.
template <typename Char>
bool ScanReal(std::basic_string_view<Char> s, RealText& r) {
  int fractionDigits = 0;
  size_t i = ScanMantissa(s, SkipSpaces(s), r, fractionDigits);
  if (i == std::basic_string_view<Char>::npos) return false;
  int exponent = 0;
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    const size_t first = i;
    for (; i < s.size() && IsDigit(s[i]); ++i) exponent = std::min(exponent * 10 + (s[i] - u'0'), 1000000);
    if (i == first) return false;
    if (negative) exponent = -exponent;
  }
  r.exponent = exponent - fractionDigits;
  return i == s.size();
}

// The value when a mantissa of at most 53 bits times or divided by an exact power of ten gives it: one
// correctly rounded operation.
bool ExactValue(const RealText& r, double& value) {
  if (!r.fits || r.mantissa > (uint64_t{1} << 53) || r.exponent < -kMaxExactPower ||
      r.exponent > kMaxExactPower)
    return false;
  const auto mantissa = static_cast<double>(r.mantissa);
  value =
      r.exponent >= 0 ? mantissa * kExactPowersOfTen[r.exponent] : mantissa / kExactPowersOfTen[-r.exponent];
  if (r.negative) value = -value;
  return true;
}

// The double nearest to the text's value: exact when ExactValue gives it, else by the exact conversion.
template <typename Char>
bool NearestDouble(std::basic_string_view<Char> s, const RealText& r, double& value) {
  if (ExactValue(r, value)) return true;
  std::string ascii;
  if (r.negative) ascii.push_back('-');
  for (size_t i = r.start; i < s.size(); ++i) ascii.push_back(static_cast<char>(s[i]));
  auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
  return result.ec == std::errc();
}

// The value rounded to 15 significant digits: the digit string without trailing zeros and the decimal
// exponent E with value = 0.d1d2... x 10^E.
struct Digits15 {
  std::array<char, 17> digits{};
  int count = 0;
  int exponent = 0;
};

void TrimAndStore(const char* first, const char* last, int scientificExponent, Digits15& out) {
  // A local count stays in a register; out.count would be reloaded after every digit (a char may alias it).
  int count = 0;
  for (; first != last; ++first) {
    if (*first != '.') out.digits[static_cast<size_t>(count++)] = *first;
  }
  while (count > 1 && out.digits[static_cast<size_t>(count - 1)] == '0') --count;
  out.count = count;
  out.exponent = scientificExponent + 1;
}

int ParseExponent(const char* e, const char* end) {
  int sign = 1;
  ++e;  // 'e'
  if (*e == '-') sign = -1;
  if (*e == '-' || *e == '+') ++e;
  int v = 0;
  for (; e != end; ++e) v = v * 10 + (*e - '0');
  return sign * v;
}

// |x| rounded to 15 significant digits by exact formatting.
Digits15 ExactDigits15(double x) {
  Digits15 out;
  char buffer[64];
  auto exact = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
  const char* e = static_cast<const char*>(std::memchr(buffer, 'e', static_cast<size_t>(exact.ptr - buffer)));
  TrimAndStore(buffer, e, ParseExponent(e, exact.ptr), out);
  return out;
}

// Rounds |x| (finite, non-zero) to 15 significant digits. For a normal double the shortest round-trip form
// gives the same digits whenever it has at most 15 of them (half an ulp is below half a unit of the 15th
// digit), or when its digits beyond the 15th are not exactly a half (then no 15-digit rounding boundary can
// lie between it and the exact value); that tie, and the subnormals, whose ulp is far coarser, need exact
// formatting.
Digits15 RoundTo15(double x) {
  if (x < std::numeric_limits<double>::min()) return ExactDigits15(x);
  Digits15 out;
  char buffer[64];
  auto shortest = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  // One pass up to the 'e' that the scientific form always holds.
  const char* e = buffer;
  char mantissa[20];
  int n = 0;
  for (; *e != 'e'; ++e) {
    if (*e != '.') mantissa[n++] = *e;
  }
  int exponent = ParseExponent(e, shortest.ptr);
  if (n <= 15) {
    TrimAndStore(mantissa, mantissa + n, exponent, out);
    return out;
  }
  const bool exactHalf =
      mantissa[15] == '5' && std::all_of(mantissa + 16, mantissa + n, [](char c) { return c == '0'; });
  if (exactHalf) return ExactDigits15(x);
  // Round the 15 leading digits half up by the 16th.
  if (mantissa[15] >= '5') {
    int i = 14;
    while (i >= 0 && mantissa[i] == '9') mantissa[i--] = '0';
    if (i >= 0) {
      ++mantissa[i];
    } else {
      mantissa[0] = '1';
      ++exponent;
    }
  }
  TrimAndStore(mantissa, mantissa + 15, exponent, out);
  return out;
}

// A decimal of at most 15 significant digits: digits / 10^scale, `count` digits, no trailing zero behind
// the point.
struct ShortDecimal {
  uint64_t digits = 0;
  int scale = 0;
  int count = 0;
};

// A value in the fixed-notation range that is the double nearest to a decimal D of at most 15 significant
// digits (every coordinate a user typed): D is then what rounding the value to 15 digits gives, since the
// value lies within half an ulp, less than 0.12 units of the 15th digit, of D, and D lies on the grid of
// 15-digit decimals (a value just below a power of ten, where the grid gets finer, can only be near D when D
// is that power). At the scale k that gives the value 15 integer digits, D x 10^k is an integer of at most
// 15 digits, within 0.2 of value x 10^k, so the nearest integer is the candidate; one division
// proves it, being one correctly rounded operation on exact operands. False when there is no such D (or the
// product rounds across 10^15): the value needs the general rounding.
bool FindShortDecimal(double x, ShortDecimal& d) {
  if (!(x >= 1e-4 && x < 1e15)) return false;
  // floor(log10 x) is floor(e2 x log10 2) or one more, e2 being the binary exponent (1233 / 4096 is log10 2
  // closely enough for these exponents); the scale is corrected by the product.
  const int binaryExponent = static_cast<int>(std::bit_cast<uint64_t>(x) >> 52) - 1023;
  int k = 14 - ((binaryExponent * 1233) >> 12);
  double scaled = x * kExactPowersOfTen[k];
  if (scaled >= 1e15) scaled = x * kExactPowersOfTen[--k];
  if (scaled < 1e14) scaled = x * kExactPowersOfTen[++k];
  if (!(scaled >= 1e14 && scaled < 1e15)) return false;
  // 10^14 <= scaled < 10^15: the candidate has 15 digits unless it rounds up to 10^15, which no value passes
  // (the powers of ten are exact down to 1, and the doubles nearest to 0.1 to 0.0001 lie above them).
  auto candidate = static_cast<uint64_t>(static_cast<int64_t>(scaled + 0.5));
  if (candidate >= kIntegerPowersOfTen[15] || static_cast<double>(candidate) / kExactPowersOfTen[k] != x) {
    return false;
  }
  int count = 15;
  // Drops the trailing zeros behind the point, 8, 4, 2 and 1 at a time (there are fewer than 16).
  for (const int step : {8, 4, 2, 1}) {
    const uint64_t power = kIntegerPowersOfTen[static_cast<size_t>(step)];
    if (k >= step && candidate % power == 0) {
      candidate /= power;
      k -= step;
      count -= step;
    }
  }
  d = {candidate, k, count};
  return true;
}

// Lays out the decimal in fixed notation, from the last digit back, two digits at a time where it can.
template <typename Char>
Char* PutShortDecimal(ShortDecimal d, Char separator, Char* p) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const int integerDigits = std::max(d.count - d.scale, 1);
  Char* const end = p + integerDigits + (d.scale > 0 ? 1 + d.scale : 0);
  Char* q = end;
  const auto putDigits = [&q, &d](int n) {
    for (; n >= 2; n -= 2) {
      const char* pair = kPairs + 2 * (d.digits % 100);
      *--q = static_cast<Char>(pair[1]);
      *--q = static_cast<Char>(pair[0]);
      d.digits /= 100;
    }
    if (n == 1) {
      *--q = static_cast<Char>('0' + d.digits % 10);
      d.digits /= 10;
    }
  };
  putDigits(d.scale);
  if (d.scale > 0) *--q = separator;
  putDigits(integerDigits);
  return end;
}

void AppendAscii(std::u16string& out, const char* first, const char* last) {
  for (; first != last; ++first) out.push_back(static_cast<char16_t>(*first));
}

}  // namespace

// ---- booleans and integers -------------------------------------------------------------------------

bool TextToBool(std::u16string_view s) {
  static constexpr std::u16string_view kTrue[] = {u"T",      u"TR",     u"TRU", u"TRUE",   u"1",
                                                  u"\uFF11", u"\u25CB", u"ON",  u"\u771F", u"\u6B63"};
  const std::u16string upper = vokta::platform::UpperCase(s);
  for (auto accepted : kTrue) {
    if (upper == accepted) return true;
  }
  return false;
}

std::u16string BoolToText(bool b) {
  return b ? u"1" : u"0";
}

int32_t TextToInt(std::u16string_view s) {
  size_t i = SkipSpaces(s);
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  if (const size_t prefix = HexPrefixLength(s, i); prefix > 0) {
    uint32_t pattern = 0;
    if (!ParseHexPattern(s, i + prefix, pattern)) return 0;
    return static_cast<int32_t>(negative ? 0U - pattern : pattern);
  }
  int32_t value = 0;
  return ParseDecimal(s, i, negative, value) ? value : 0;
}

std::u16string IntToText(int32_t n) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  std::u16string out;
  AppendAscii(out, buffer, result.ptr);
  return out;
}

// ---- reals --------------------------------------------------------------------------------------------

namespace {

template <typename Char>
double RealOfText(std::basic_string_view<Char> s) {
  RealText parts;
  double value = 0.0;
  // Beyond the range of a double the text reads as 0, like a malformed one.
  if (!ScanReal(s, parts) || !NearestDouble(s, parts, value)) return 0.0;
  return value;
}

}  // namespace

double TextToReal(std::u16string_view s) {
  return RealOfText(s);
}

double TextToReal(std::string_view ascii) {
  return RealOfText(ascii);
}

size_t ReadPlainDecimal(std::string_view ascii, double& value) {
  RealText parts;
  int fractionDigits = 0;
  const size_t end = ScanMantissa(ascii, 0, parts, fractionDigits);
  parts.exponent = -fractionDigits;
  return end != std::string_view::npos && ExactValue(parts, value) ? end : 0;
}

bool IsRealText(std::u16string_view s) {
  RealText parts;
  return ScanReal(s, parts);
}

namespace {

// PutRealText for either width of text: the digits are the same bytes in both.
template <typename Char>
Char* PutRealTextOf(Char* p, double x, Char separator) {
  const auto putAscii = [&p](std::string_view ascii) {
    for (const char c : ascii) *p++ = static_cast<Char>(c);
    return p;
  };
  if (std::isnan(x)) return putAscii("NAN");
  if (std::isinf(x)) return putAscii(x < 0 ? "-INF" : "INF");
  if (x == 0.0) return putAscii("0");
  if (x < 0) *p++ = Char('-');
  if (ShortDecimal d; FindShortDecimal(std::fabs(x), d)) return PutShortDecimal(d, separator, p);
  const Digits15 r = RoundTo15(std::fabs(x));
  const auto digit = [&r](int i) { return static_cast<Char>(r.digits[static_cast<size_t>(i)]); };
  const int e = r.exponent;
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      *p++ = Char('0');
      *p++ = separator;
      for (int i = e; i < 0; ++i) *p++ = Char('0');
      for (int i = 0; i < r.count; ++i) *p++ = digit(i);
    } else {
      for (int i = 0; i < e; ++i) *p++ = i < r.count ? digit(i) : Char('0');
      if (r.count > e) {
        *p++ = separator;
        for (int i = e; i < r.count; ++i) *p++ = digit(i);
      }
    }
  } else {
    *p++ = digit(0);
    if (r.count > 1) {
      *p++ = separator;
      for (int i = 1; i < r.count; ++i) *p++ = digit(i);
    }
    *p++ = Char('E');
    char buffer[8];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, e - 1);
    for (const char* c = buffer; c != result.ptr; ++c) *p++ = static_cast<Char>(*c);
  }
  return p;
}

}  // namespace

char16_t* PutRealText(char16_t* out, double x, char16_t separator) {
  return PutRealTextOf(out, x, separator);
}

char* PutRealText(char* out, double x, char separator) {
  return PutRealTextOf(out, x, separator);
}

void AppendRealText(std::u16string& out, double x, char16_t separator) {
  // The text is laid out in a local buffer and appended once: the writer formats millions of numbers.
  char16_t text[kRealTextMax];
  out.append(text, static_cast<size_t>(PutRealText(text, x, separator) - text));
}

std::u16string RealToText(double x, char16_t separator) {
  std::u16string out;
  AppendRealText(out, x, separator);
  return out;
}

std::u16string RealToText(double x) {
  return RealToText(x, vokta::platform::DecimalSeparator());
}

// ---- geometry -----------------------------------------------------------------------------------------

void SwapValues(double& a, double& b) {
  const double t = a;
  a = b;
  b = t;
}

double PointDistance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

// ---- texts --------------------------------------------------------------------------------------------

int32_t TextLength(std::u16string_view s) {
  return static_cast<int32_t>(s.size());
}

std::u16string CharAt(std::u16string_view s, int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= s.size()) return {};
  return std::u16string(1, s[static_cast<size_t>(i)]);
}

int32_t FindText(std::u16string_view sub, std::u16string_view s) {
  if (sub.empty() || s.empty()) return -1;
  const size_t p = s.find(sub);
  return p == std::u16string_view::npos ? -1 : static_cast<int32_t>(p);
}

std::u16string TextFrom(std::u16string_view s, int32_t i) {
  if (i < 0) return std::u16string(s);
  if (static_cast<size_t>(i) > s.size()) return {};
  return std::u16string(s.substr(static_cast<size_t>(i)));
}

std::u16string TextMid(std::u16string_view s, int32_t i, int32_t n) {
  const size_t length = s.size();
  const size_t start = i < 0 ? 0 : std::min(static_cast<size_t>(i), length);
  const size_t count = n < 0 ? 0 : std::min(static_cast<size_t>(n), length - start);
  return std::u16string(s.substr(start, count));
}

std::u16string StripSpaces(std::u16string_view s) {
  std::u16string out;
  for (char16_t c : s) {
    if (c != u'\u3000' && c > u' ') out.push_back(c);
  }
  return out;
}

bool IsSingleByteChar(std::u16string_view s) {
  if (s.size() != 1) return false;
  const char16_t c = s[0];
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F);
}

int32_t SurrogateKind(std::u16string_view s) {
  if (s.empty()) return 0;
  const char16_t c = s[0];
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

// ---- files, keyboard, colours ----------------------------------------------------------------------

bool FileIsThere(const std::u16string& name) {
  return !name.empty() && vokta::platform::FileExists(name);
}

bool RemoveFile(const std::u16string& name) {
  return !name.empty() && vokta::platform::DeleteFileAt(name);
}

#ifdef _WIN32
constexpr std::u16string_view kPathDelimiters = u"\\/:";
#else
constexpr std::u16string_view kPathDelimiters = u"/";
#endif

std::u16string FolderOf(std::u16string_view path) {
  const size_t delimiter = path.find_last_of(kPathDelimiters);
  return std::u16string(delimiter == std::u16string_view::npos ? std::u16string_view()
                                                               : path.substr(0, delimiter + 1));
}

std::u16string WithExtension(std::u16string_view path, std::u16string_view extension) {
  const size_t dot = path.find_last_of(u'.');
  const size_t delimiter = path.find_last_of(kPathDelimiters);
  const bool hasExtension =
      dot != std::u16string_view::npos && (delimiter == std::u16string_view::npos || dot > delimiter);
  return std::u16string(path.substr(0, hasExtension ? dot : path.size())) + std::u16string(extension);
}

bool EscapePressed() {
  return vokta::platform::EscapeDown();
}

int32_t MakeRGB(int32_t r, int32_t g, int32_t b) {
  // Plain arithmetic without masking; wraps like the 32-bit integer it is.
  return static_cast<int32_t>(static_cast<uint32_t>(r) + 256U * static_cast<uint32_t>(g) +
                              65536U * static_cast<uint32_t>(b));
}
