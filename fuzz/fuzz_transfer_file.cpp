// Arbitrary bytes as the transfer file, read from memory as OpenTempFile reads the file (decoding by
// byte-order mark or the ANSI code page, lines, one token buffer reused from line to line); then what the
// tool and a re-emitting tool do with the model: the triangle search (checked against the plain triple loop
// on small models), the fill answer, re-emission of every entity (as it is or with attributes given), and the
// answer written to memory (in UTF-8 or the ANSI code page) and read back. The overwrite guard judges the
// bytes too, whole and in pieces.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/ModelInternals.h"
#include "exchange/TransferFileGuard.h"
#include "fill/FillJob.h"
#include "fill/TriangleSearch.h"
#include "fill/search/Thresholds.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PlainLoopCheck.h"
#include "platform/Platform.h"

namespace {

// The dialog's choices, taken from the input's length so that the bytes stay the file's alone.
TFillChoice ChoiceFor(size_t size) {
  TFillChoice choice;
  choice.col = static_cast<int32_t>(size % 267) - 1;
  choice.sc1 = static_cast<int32_t>(size / 267 % 2);
  choice.sc2 = static_cast<int32_t>(size * 2654435761u % 0x1000000);
  choice.curve = size / 534 % 2 == 1;
  return choice;
}

int32_t SolidLines(const TJGdata& jg) {
  int32_t n = 0;
  TJGdataInternals::ForEachAnswerLine(jg, [&n](std::u16string_view line) { n += line.starts_with(u"sl "); });
  return n;
}

// The overwrite guard's verdict does not depend on where the file is cut into pieces.
void CheckGuard(std::string_view bytes) {
  const bool whole = vokta::LooksLikeTransferFile(bytes);
  vokta::TransferFileJudge judge;
  const size_t piece = bytes.size() % 13 + 1;
  for (size_t at = 0; at < bytes.size(); at += piece) judge.Take(bytes.substr(at, piece));
  FUZZ_CHECK(judge.Verdict() == whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [jg, back] = fuzz::RecycledModels();

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckGuard(bytes);
  // Any bytes are read to the end; only what they look like may differ.
  const vokta::TExchangeStatus read = jg.ReadTempBytes(std::string(bytes)).status;
  FUZZ_CHECK(read == vokta::TExchangeStatus::Ok || read == vokta::TExchangeStatus::NotATransferFile);
  FUZZ_CHECK(jg.MojiCode == bytes.starts_with("\xEF\xBB\xBF"));
  FUZZ_CHECK(!jg.RanOutOfMemory());
  fuzz::CheckModel(jg);

  jg.S_Init();
  int32_t pn = 0;
  std::vector<TTriangleField> pz;
  // The cells are hashed with a key taken from the input, so that a finding repeats when its input is run
  // again, and different inputs still meet different keys.
  const TSearchThresholds search{.cellKey = std::hash<std::string_view>{}(bytes) | 1};
  if (FindTrianglesIn(jg, pn, pz, search) && pn > 0) QueueFillAnswer(jg, ChoiceFor(size), pn, pz);
  FUZZ_CHECK(pn >= 0 && static_cast<size_t>(pn) <= pz.size());
  if (jg.EntLineN <= fuzz::kPlainLoopLines) fuzz::CheckAgainstPlainLoop(jg, pn, pz);

  // One form of re-emission and one encoding per input, and every pairing of the two over the run: the answer
  // and its reading back are the bulk of an input's time.
  if (size / 2 % 2 == 0) {
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  } else {
    jg.S_EntAllp(3, 4, 5, 2, 1, 6, 2, 255);
  }
  fuzz::CheckBuffer(jg);
  const auto encoding =
      size % 2 == 0 ? vokta::platform::TextEncoding::Utf8Bom : vokta::platform::TextEncoding::Ansi;
  fuzz::WriteAndReadBack(jg, encoding, back);
  // Each solid line of the answer comes back as one solid.
  FUZZ_CHECK(back.EntSld2N + back.EntSld3N + back.EntSld4N == SolidLines(jg));
  return 0;
}
