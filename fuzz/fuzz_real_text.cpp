// RealToText and TextToReal together, for every double: what is written reads back as the value rounded to
// 15 significant digits (the double nearest to the printed decimal), writing that again gives the same text,
// and only the decimal separator depends on the locale.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "util/MyFunc.h"

namespace {

// The double nearest to x written with 15 significant digits; nothing when that decimal lies beyond a
// double's range (x within half a unit of the 15th digit below the largest double).
bool RoundedTo15(double x, double& rounded) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
  const auto read = std::from_chars(buffer, written.ptr, rounded);
  return read.ec == std::errc();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t bits = 0;
  std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
  double x = 0.0;
  std::memcpy(&x, &bits, sizeof x);

  const std::u16string text = RealToText(x, u'.');
  std::u16string withComma = text;
  for (char16_t& c : withComma) {
    if (c == u'.') c = u',';
  }
  FUZZ_CHECK(RealToText(x, u',') == withComma);
  if (!std::isfinite(x)) return 0;

  double rounded = 0.0;
  if (!RoundedTo15(x, rounded)) return 0;  // read back as free as any number beyond the range
  const double back = TextToReal(text);
  FUZZ_CHECK(back == rounded);
  FUZZ_CHECK(RealToText(back, u'.') == text);
  return 0;
}
