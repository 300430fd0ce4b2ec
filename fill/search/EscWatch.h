// Esc, asked for as seldom as a prompt answer allows.
#pragma once

#include <atomic>
#include <cstdint>

#include "util/MyFunc.h"

namespace search {

// Asks for Esc at once and then after every kWorkPerPoll lines or stored triangles looked at, so that a
// held key ends any search, however many lines meet at one point, within a fraction of a millisecond.
// Each thread of a search has a watch of its own; the key seen by one stops the others at their next poll.
class TEscWatch {
 public:
  explicit TEscWatch(std::atomic<bool>& held) : held_(held) {}

  bool Pressed(int64_t work = 1) {
    if (stopped_) return true;
    budget_ -= work;
    if (budget_ > 0) return false;
    budget_ = kWorkPerPoll;
    stopped_ = held_.load(std::memory_order_relaxed) || EscapePressed();
    if (stopped_) held_.store(true, std::memory_order_relaxed);
    return stopped_;
  }
  bool Stopped() const { return stopped_; }

 private:
  static constexpr int64_t kWorkPerPoll = 4096;
  std::atomic<bool>& held_;
  int64_t budget_ = 0;
  bool stopped_ = false;
};

}  // namespace search
