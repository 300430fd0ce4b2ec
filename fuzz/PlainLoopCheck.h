// The transfer-file harness's oracle: the fast triangle search checked against the plain triple loop. It is
// built apart from the harness without coverage tracing: the loop is test code, its branches are no coverage
// for libFuzzer to strive for, and tracing them cost a tenth of each input's time.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "fill/TriangleSearch.h"

namespace fuzz {

// The plain loop stays quick up to this many lines; the fast search runs on every input.
constexpr int32_t kPlainLoopLines = 64;

// Fails the input unless the fast search found what the plain loop finds, triangle for triangle, in the same
// order, bit for bit.
void CheckAgainstPlainLoop(const TJGdata& jg, int32_t pn, const std::vector<TTriangleField>& pz);

}  // namespace fuzz
