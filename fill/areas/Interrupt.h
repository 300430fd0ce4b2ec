// Esc, asked every so much work so that a held key stops the area fill within a fraction of a millisecond
// however the work is spread, yet asked rarely enough to cost nothing.
#pragma once

#include <cstdint>

#include "../../util/MyFunc.h"

namespace areas {

class TInterrupt {
 public:
  bool Pressed(int64_t work = 1) {
    if (stopped_) return true;
    budget_ -= work;
    if (budget_ > 0) return false;
    budget_ = kWorkPerPoll;
    stopped_ = EscapePressed();
    return stopped_;
  }

 private:
  static constexpr int64_t kWorkPerPoll = 1 << 14;
  int64_t budget_ = 0;
  bool stopped_ = false;
};

}  // namespace areas
