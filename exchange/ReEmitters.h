// The steps behind S_EntAll and S_EntAllp, inside the library (the tests reach them too, to build the plain
// curve pass that S_EntAllp must match).
#pragma once

#include <cstdint>

#include "exchange/JwwGaibu.h"

namespace reemission {

// The eight overrides of S_EntAll and S_EntAllp, in their order.
struct TEntOverrides {
  int32_t lgrp, lay, col, ltp, wid, mcol, mbs, scol;
};

// Hands one drawing-order entry to the re-emitter of its kind; block inserts, unknown codes and indices that
// name no element are passed over.
void S_EntSend(TJGdata& jg, const TJwwEntNo& entry, const TEntOverrides& o);

// A line inside a curve group: opens the group for a new curve number `crv` (in/out, 0 = none open) and
// closes it unless the entry right after `pos` in the drawing-order list is a line of the same curve.
void S_EntLinep(TJGdata& jg, const TJwwEntLine& e, int32_t pos, int32_t& crv, const TEntOverrides& o);

}  // namespace reemission
