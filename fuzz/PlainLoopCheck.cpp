/*
 * Runs the plain triple loop on the same model and compares its count and triangles with the fast
 * search's, in order and bit for bit.
 */
#include "fuzz/PlainLoopCheck.h"

#include "fuzz/FuzzSupport.h"
#include "testing/LiteralSearch.h"

namespace fuzz {

void CheckAgainstPlainLoop(const TJGdata& jg, int32_t pn, const std::vector<TTriangleField>& pz) {
  int32_t expectedN = 0;
  std::vector<TTriangleField> expected;
  literal::FindTriangles(jg, expectedN, expected);
  // The counts are compared first, then both vectors are indexed up to pn.
  FUZZ_CHECK(pn == expectedN);
  for (size_t i = 0; i < static_cast<size_t>(pn); ++i) FUZZ_CHECK(literal::SameBits(pz[i], expected[i]));
}

}  // namespace fuzz
