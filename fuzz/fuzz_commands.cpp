// Arbitrary bytes as a program of library calls: the attribute setters and entity builders of the model, the
// attribute and entity commands, curves, re-emission, single transfer-file lines and the resets, in any order
// and with any values (non-finite numbers, lone surrogates and line breaks in texts included). Afterwards the
// model and the command buffer are sound, and the answer, written to memory in both encodings, reads back.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "exchange/JwwGaibu.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Platform.h"

namespace {

// Enough calls to grow past a first chunk of 1000 entries now and then, few enough to stay quick.
constexpr int kMaxCalls = 2000;

class Args {
 public:
  explicit Args(FuzzedDataProvider& in) : in_(in) {}

  // Mostly small values, where the rules have their edges (-1, 0..15, 10, 101..356); sometimes any.
  int32_t Int() {
    return in_.ConsumeBool() ? in_.ConsumeIntegralInRange<int32_t>(-2, 360) : in_.ConsumeIntegral<int32_t>();
  }
  // Small integers, which make coinciding points, or any bit pattern, NaN and infinities included.
  double Real() {
    if (in_.ConsumeBool()) return in_.ConsumeIntegralInRange<int32_t>(-4, 4);
    return std::bit_cast<double>(in_.ConsumeIntegral<uint64_t>());
  }
  bool Bool() { return in_.ConsumeBool(); }
  int Choice(int n) { return in_.ConsumeIntegralInRange(0, n - 1); }
  // UTF-16 code units two bytes each: control characters, quotation marks and lone surrogates included.
  std::u16string Text() {
    const std::string bytes = in_.ConsumeRandomLengthString(64);
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      text.push_back(
          static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return text;
  }
  TJwwEntAttr Attr() { return TJwwEntAttr{Int(), Int(), Int(), Int(), Int(), Int(), Int()}; }

 private:
  FuzzedDataProvider& in_;
};

using Call = void (*)(TJGdata&, Args&);

// An entity command, or the builder of the same name in either form (from the write state, or with
// attributes of its own), with the same values.
#define ENTITY(name, ...)                \
  switch (a.Choice(3)) {                 \
    case 0:                              \
      g.S_##name(__VA_ARGS__);           \
      break;                             \
    case 1:                              \
      g.A_##name(__VA_ARGS__);           \
      break;                             \
    default:                             \
      g.A_##name(a.Attr(), __VA_ARGS__); \
  }

// An attribute setter of the model or the attribute command of the same name, with the same values.
#define EITHER(name, ...)    \
  if (a.Bool()) {            \
    g.A_##name(__VA_ARGS__); \
  } else {                   \
    g.S_##name(__VA_ARGS__); \
  }

// The arguments of each call are taken in order of the statements, not of the parameters, so that a call
// reads the same bytes on every compiler.
#define R a.Real()
#define I a.Int()

const Call kCalls[] = {
    // attribute setters of the model, or the attribute commands of the same name
    [](TJGdata& g, Args& a) {
      const int32_t lgrp = I;
      EITHER(LGrp, lgrp)
    },
    [](TJGdata& g, Args& a) {
      const int32_t lay = I;
      EITHER(Lay, lay)
    },
    [](TJGdata& g, Args& a) {
      const int32_t c = I, mode = I;
      EITHER(Col, c, mode)
    },
    [](TJGdata& g, Args& a) {
      const int32_t l = I, mode = I;
      EITHER(Ltp, l, mode)
    },
    [](TJGdata& g, Args& a) {
      const int32_t w = I;
      EITHER(Wid, w)
    },
    [](TJGdata& g, Args& a) {
      const int32_t m = I;
      const double w = R, h = R, d = R;
      const int32_t c = I, mode = I;
      EITHER(Mjs, m, w, h, d, c, mode)
    },
    [](TJGdata& g, Args& a) {
      const int32_t mbs = I;
      EITHER(Mbs, mbs)
    },
    [](TJGdata& g, Args& a) {
      const std::u16string font = a.Text();
      EITHER(Font, font)
    },
    [](TJGdata& g, Args& a) {
      const int32_t c = I, mode = I;
      EITHER(PCol, c, mode)
    },
    [](TJGdata& g, Args& a) {
      const int32_t c = I;
      EITHER(SCol, c)
    },
    [](TJGdata& g, Args& a) {
      const int32_t r = I, gr = I, b = I;
      EITHER(SColRGB, r, gr, b)
    },
    [](TJGdata& g, Args& a) {
      const int32_t bits = I;
      EITHER(Attr, bits)
    },
    // entity commands, or the builders of the same name
    [](TJGdata& g, Args& a) {
      const double x1 = R, y1 = R, x2 = R;
      const double y2 = R;
      ENTITY(Line, x1, y1, x2, y2)
    },
    [](TJGdata& g, Args& a) {
      const double x = R;
      const double y = R;
      ENTITY(Ten, x, y)
    },
    [](TJGdata& g, Args& a) {
      const double x = R, y = R, b = R, an = R;
      const int32_t c = I;
      ENTITY(Mark, x, y, b, an, c)
    },
    [](TJGdata& g, Args& a) {
      const double x = R, y = R;
      const double r = R;
      ENTITY(Circle, x, y, r)
    },
    [](TJGdata& g, Args& a) {
      const double x = R, y = R, r = R, s = R, e = R, h = R;
      const double k = R;
      ENTITY(Arc, x, y, r, s, e, h, k)
    },
    [](TJGdata& g, Args& a) {
      const int32_t n = I;
      const double x1 = R, y1 = R, x2 = R, y2 = R;
      const std::u16string t = a.Text();
      ENTITY(Text, n, x1, y1, x2, y2, t)
    },
    [](TJGdata& g, Args& a) {
      const double p = R, q = R, r = R, s = R, t = R, u = R, v = R, w = R;
      const std::u16string m = a.Text();
      ENTITY(Dim, p, q, r, s, t, u, v, w, m)
    },
    [](TJGdata& g, Args& a) {
      const double p = R, q = R, r = R;
      const double s = R;
      ENTITY(Solid2, p, q, r, s)
    },
    [](TJGdata& g, Args& a) {
      const double p = R, q = R, r = R, s = R, t = R;
      const double u = R;
      ENTITY(Solid3, p, q, r, s, t, u)
    },
    [](TJGdata& g, Args& a) {
      const double p = R, q = R, r = R, s = R, t = R, u = R, v = R;
      const double w = R;
      ENTITY(Solid4, p, q, r, s, t, u, v, w)
    },
    [](TJGdata& g, Args& a) {
      const double p = R, q = R, r = R, s = R, t = R, u = R, v = R;
      const int32_t c = I;
      ENTITY(SolidC, p, q, r, s, t, u, v, c)
    },
    [](TJGdata& g, Args& a) {
      const double p = R, q = R, r = R, s = R, t = R, u = R, v = R;
      const int32_t c = I;
      ENTITY(SolidD, p, q, r, s, t, u, v, c)
    },
    [](TJGdata& g, Args& a) {
      const double p = R, q = R, r = R, s = R, t = R, u = R, v = R;
      const double w = R;
      ENTITY(SolidO, p, q, r, s, t, u, v, w)
    },
    [](TJGdata& g, Args& a) {
      const double p = R, q = R, r = R, s = R, t = R, u = R, v = R;
      const double w = R;
      ENTITY(SolidG, p, q, r, s, t, u, v, w)
    },
    // the output buffer and the attribute commands
    [](TJGdata& g, Args&) { g.S_Init(); },
    [](TJGdata& g, Args& a) { g.S_Comment(a.Text()); },
    [](TJGdata& g, Args&) { g.S_Area(); },
    [](TJGdata& g, Args& a) { g.SendMem(a.Text()); },
    [](TJGdata& g, Args& a) {
      const bool p = a.Bool(), q = a.Bool(), r = a.Bool(), s = a.Bool();
      g.S_Attr(p, q, r, s, a.Bool());
    },
    [](TJGdata& g, Args& a) {
      const int32_t p = I, q = I, r = I, s = I;
      g.S_Attr(p, q, r, s, I);
    },
    // curves
    [](TJGdata& g, Args&) { g.S_PLineStart(); },
    [](TJGdata& g, Args&) { g.S_PLineEnd(); },
    [](TJGdata& g, Args& a) {
      const double p = R, q = R, r = R;
      g.S_PLineSet(p, q, r, R);
    },
    [](TJGdata& g, Args&) { g.S_PLine(); },
    [](TJGdata& g, Args&) { g.S_PLineReset(); },
    // re-emission, single transfer-file lines, resets
    [](TJGdata& g, Args& a) {
      const int32_t p = I, q = I, r = I, s = I, t = I, u = I, v = I;
      g.S_EntAll(p, q, r, s, t, u, v, I);
    },
    [](TJGdata& g, Args& a) {
      const int32_t p = I, q = I, r = I, s = I, t = I, u = I, v = I;
      g.S_EntAllp(p, q, r, s, t, u, v, I);
    },
    [](TJGdata& g, Args& a) { g.ParseTempLine(a.Text()); },
    [](TJGdata& g, Args&) { g.StopJwwGaibu(); },
    [](TJGdata& g, Args& a) {
      if (a.Bool() && a.Bool() && a.Bool()) g.DataInit();
    },
};

#undef R
#undef I
#undef ENTITY
#undef EITHER

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [jg, back] = fuzz::RecycledModels();

  FuzzedDataProvider in(data, size);
  Args args(in);
  for (int calls = 0; calls < kMaxCalls && in.remaining_bytes() > 0; ++calls) {
    in.PickValueInArray(kCalls)(jg, args);
  }
  FUZZ_CHECK(!jg.RanOutOfMemory());
  fuzz::CheckModel(jg);
  fuzz::CheckBuffer(jg);
  const auto encoding =
      size % 2 == 0 ? vokta::platform::TextEncoding::Utf8Bom : vokta::platform::TextEncoding::Ansi;
  fuzz::WriteAndReadBack(jg, encoding, back);
  return 0;
}
