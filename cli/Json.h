// The drawing model as a JSON document whose keys are TJGdata's field names.
#pragma once

#include <ostream>

#include "exchange/JwwGaibu.h"

void WriteModelJson(const TJGdata& jg, std::ostream& out);
