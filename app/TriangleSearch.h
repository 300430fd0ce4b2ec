// The triangle search: every triangle whose three sides are eligible line entities of the model that meet end
// to end, each stored once with its corners counter-clockwise, in the order of the plain triple loop over the
// lines (first side i, second side j, third side k) that defines the result.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

// One found triangle; p1 is the start point of the line that served as first side.
struct TTriangleField {
  T1pField p1;
  T1pField p2;
  T1pField p3;
};
