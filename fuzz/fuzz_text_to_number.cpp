// TextToInt and TextToReal against their grammar, checked here independently of the library: a valid text
// gives the value std::from_chars gives for its digits, anything else gives 0.
//
// Bytes below 0x80 are taken as the characters they are; the bytes 0x80 to 0xFF become U+FF00 to U+FF7F,
// which holds the full-width digits, signs and letters, and characters whose low byte is an ASCII digit:
// a conversion that looked only at the low byte would take them for digits.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "util/MyFunc.h"

namespace {

std::u16string TextOf(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i < size; ++i) {
    text.push_back(data[i] < 0x80 ? char16_t{data[i]} : static_cast<char16_t>(0xFF00 + data[i] - 0x80));
  }
  return text;
}

// The text after its leading spaces, as ASCII; nothing when no character is left or one is not printable
// ASCII (every form of number is made of those alone, without spaces).
std::optional<std::string> Body(std::u16string_view s) {
  const size_t start = s.find_first_not_of(u' ');
  if (start == std::u16string_view::npos) return std::nullopt;
  std::string body;
  for (const char16_t c : s.substr(start)) {
    if (c <= u' ' || c > u'~') return std::nullopt;
    body.push_back(static_cast<char>(c));
  }
  return body;
}

bool AllOf(std::string_view s, std::string_view allowed) {
  return !s.empty() && s.find_first_not_of(allowed) == std::string_view::npos;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// spaces, sign, then decimal digits within 32 bits, or "$", "x", "X", "0x", "0X" and at most 8 significant
// hexadecimal digits taken as a 32-bit pattern.
std::optional<int32_t> ExpectedInt(std::u16string_view s) {
  std::optional<std::string> body = Body(s);
  if (!body) return std::nullopt;
  std::string_view rest = *body;
  const bool negative = rest[0] == '-';
  if (rest[0] == '-' || rest[0] == '+') rest.remove_prefix(1);
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (rest.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = rest.substr(prefix.size());
    if (!AllOf(digits, "0123456789abcdefABCDEF")) return std::nullopt;
    const std::string_view significant = WithoutLeadingZeros(digits);
    if (significant.size() > 8) return std::nullopt;
    uint32_t pattern = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), pattern, 16);
    return static_cast<int32_t>(negative ? 0U - pattern : pattern);
  }
  if (!AllOf(rest, "0123456789")) return std::nullopt;
  const std::string_view significant = WithoutLeadingZeros(rest);
  if (significant.size() > 10) return std::nullopt;
  int64_t value = 0;
  std::from_chars(significant.data(), significant.data() + significant.size(), value);
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

struct ExpectedReal {
  bool valid = false;
  bool inRange = true;  // beyond a double's range the result is free
  double value = 0.0;
};

// spaces, sign, digits with at most one "." and at least one digit, then optionally "E"/"e", a sign and at
// least one digit.
ExpectedReal ExpectedRealOf(std::u16string_view s) {
  std::optional<std::string> body = Body(s);
  if (!body) return {};
  std::string_view rest = *body;
  std::string number;  // what from_chars reads: no "+" in front
  if (rest[0] == '-' || rest[0] == '+') {
    if (rest[0] == '-') number.push_back('-');
    rest.remove_prefix(1);
  }
  const size_t exponentAt = rest.find_first_of("eE");
  const std::string_view mantissa = rest.substr(0, exponentAt);
  if (!AllOf(mantissa, "0123456789.") || mantissa.find_first_of("0123456789") == std::string_view::npos ||
      mantissa.find('.') != mantissa.rfind('.')) {
    return {};
  }
  if (exponentAt != std::string_view::npos) {
    std::string_view exponent = rest.substr(exponentAt + 1);
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.remove_prefix(1);
    if (!AllOf(exponent, "0123456789")) return {};
  }
  number += rest;
  ExpectedReal expected{true, true, 0.0};
  const auto result = std::from_chars(number.data(), number.data() + number.size(), expected.value);
  FUZZ_CHECK(result.ptr == number.data() + number.size() || result.ec != std::errc());
  expected.inRange = result.ec == std::errc();
  return expected;
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = TextOf(data, size);

  const std::optional<int32_t> integer = ExpectedInt(text);
  FUZZ_CHECK(TextToInt(text) == integer.value_or(0));
  if (integer) FUZZ_CHECK(TextToInt(IntToText(*integer)) == *integer);

  const ExpectedReal real = ExpectedRealOf(text);
  const double read = TextToReal(text);
  // ASCII bytes read as the same characters do, and a plain decimal read whole gives the same value.
  if (std::all_of(data, data + size, [](uint8_t b) { return b < 0x80; })) {
    const std::string_view ascii(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(SameBits(TextToReal(ascii), read));
    double plain = 0;
    if (ReadPlainDecimal(ascii, plain) == size && size > 0) FUZZ_CHECK(SameBits(plain, read));
  }
  if (!real.valid) {
    FUZZ_CHECK(SameBits(read, 0.0));
  } else if (real.inRange) {
    FUZZ_CHECK(SameBits(read, real.value));
  }
  return 0;
}
