#include "fuzz/PlainLoopCheck.h"

#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "tests/LiteralSearch.h"

namespace fuzz {
namespace {

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameCorner(const T1pField& a, const T1pField& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && a.mode == b.mode;
}

}  // namespace

void CheckAgainstPlainLoop(const TJGdata& jg, int32_t pn, const std::vector<TTriangleField>& pz) {
  int32_t expectedN = 0;
  std::vector<TTriangleField> expected;
  literal::FindTriangles(jg, expectedN, expected);
  FUZZ_CHECK(pn == expectedN);
  for (size_t i = 0; i < static_cast<size_t>(pn); ++i) {
    FUZZ_CHECK(SameCorner(pz[i].p1, expected[i].p1));
    FUZZ_CHECK(SameCorner(pz[i].p2, expected[i].p2));
    FUZZ_CHECK(SameCorner(pz[i].p3, expected[i].p3));
  }
}

}  // namespace fuzz
