// Arbitrary bytes as the transfer file, read by OpenTempFile as the tool reads it (decoding by byte-order
// mark or the ANSI code page, lines, one token buffer reused from line to line); then what a tool does with
// the model: the triangle search, re-emission of every entity and encoding of the answer in both encodings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "fill/TriangleSearch.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Platform.h"

namespace {

// The search is a triple loop by definition; beyond this many lines an input only measures its cost.
constexpr int32_t kSearchLines = 100;

template <typename T>
void CheckCount(int32_t count, const std::vector<T>& array) {
  FUZZ_CHECK(count >= 0 && static_cast<size_t>(count) <= array.size());
}

// Every count fits its array, the counts add up to the drawing order, and every drawing-order entry names an
// element that exists.
void CheckModel(const TJGdata& jg) {
  CheckCount(jg.EntN, jg.EntNo);
  int64_t total = 0;
  for (int32_t kind = kKindLine; kind <= kKindSolidG; ++kind) {
    VisitKind(jg, kind, [&total](const auto& array, int32_t count) {
      CheckCount(count, array);
      total += count;
    });
  }
  FUZZ_CHECK(total == jg.EntN);
  for (int32_t i = 0; i < jg.EntN; ++i) {
    FUZZ_CHECK(VisitEntity(jg, jg.EntNo[static_cast<size_t>(i)], [](const auto&) {}));
  }
}

// A command line never holds a line break: one would split it into two commands for the host.
void CheckBuffer(const TJGdata& jg) {
  CheckCount(jg.t_MemN, jg.t_Mem);
  for (int32_t i = 0; i < jg.t_MemN; ++i) {
    FUZZ_CHECK(jg.t_Mem[static_cast<size_t>(i)].find_first_of(u"\r\n") == std::u16string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchFolder() + "/JWC_TEMP.TXT";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(path, bytes);
  TJGdata jg;
  FUZZ_CHECK(jg.OpenTempFile(platform::Utf8ToUtf16(path)));
  FUZZ_CHECK(jg.MojiCode == (bytes.substr(0, 3) == "\xEF\xBB\xBF"));
  CheckModel(jg);

  if (jg.EntLineN <= kSearchLines) {
    int32_t pn = 0;
    std::vector<TTriangleField> pz;
    FindTrianglesIn(jg, pn, pz);
    FUZZ_CHECK(pn >= 0 && static_cast<size_t>(pn) <= pz.size());
  }

  jg.S_Init();
  jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  jg.S_EntAllp(3, 4, 5, 2, 1, 6, 2, 255);
  CheckBuffer(jg);
  for (const auto encoding : {platform::TextEncoding::Utf8Bom, platform::TextEncoding::Ansi}) {
    std::string answer;
    platform::EncodeLines(jg.t_Mem.data(), static_cast<size_t>(jg.t_MemN), encoding, answer);
  }
  return 0;
}
