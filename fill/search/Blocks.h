// The blocks of first sides that threads search at once, settled in the loop's order.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "fill/search/EscWatch.h"
#include "fill/search/Finder.h"

namespace search {

// The first sides are searched in blocks of consecutive lines. Blocks are found by the calling thread and,
// on a large model, by worker threads at once, each into a slot of a ring a few blocks long; the calling
// thread settles them (the duplicate test and the storing) one after the other in block order, so the
// triangles are tested and stored in the loop's order: exactly what one thread searching line after line
// would do. A block is found only while its slot is free, which bounds the memory to a few blocks' triangles,
// and a slot holds at most a finder's `full` triangles: a finder that has that many hands them to be settled
// when its block's turn comes, and waits, before it goes on.
// The ring holds several blocks per thread: the calling thread settles as well as finds, and with only one
// slot ahead per worker a worker waited for it about a tenth of the search. With two slots per thread
// instead of eight, the 1,000,000-line fill took 1.07 times the wall time (the doubled one 1.04) and 12 MiB
// less memory.
class TBlocks {
 public:
  TBlocks(int32_t lines, int32_t perBlock, int threads)
      : perBlock_(std::max(perBlock, 1)),
        count_((static_cast<int64_t>(std::max(lines, 0)) + perBlock_ - 1) / perBlock_),
        lines_(lines),
        // One thread finds a block and settles it.
        slot_(static_cast<size_t>(kSlotsPerThread * threads - 1)) {}

  size_t Slots() const { return slot_.size(); }

  // Gives every slot room for `closures` found triangles at once, on the calling thread. Grown by the
  // threads that find into them, the slots' arrays took memory of those threads' own heaps, beside the room
  // that building the index left free on the calling thread's: the 1,000,000-line fill, on 15 threads,
  // peaked 1.1 MiB higher (180.1 instead of 179.0 MiB).
  void Reserve(size_t closures) {
    for (TSlot& slot : slot_) slot.closures.reserve(closures);
  }

  // Finds every block on `threads` threads (the caller one of them), each with a finder of its own made by
  // newFinder(), and runs settle(closures, blockDone, esc) for each in order on the calling thread (a block
  // found in parts part after part, blockDone only with its last); false when Esc was held or settle said
  // stop.
  template <class NewFinder, class Settle>
  bool Run(int threads, std::atomic<bool>& escHeld, NewFinder&& newFinder, Settle&& settle) {
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(threads));  // a thread that runs is never dropped by a growing vector
    try {
      for (int w = 1; w < threads; ++w) workers.emplace_back([&] { Work(escHeld, newFinder); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for find the blocks all the same.
    }
    TEscWatch esc(escHeld);
    bool ok = true;
    try {
      TFinder finder = newFinder();
      ok = Coordinate(esc, finder, settle);
    } catch (...) {
      Stop();
      for (std::thread& w : workers) w.join();
      throw;
    }
    Stop();
    for (std::thread& w : workers) w.join();
    if (failure_) std::rethrow_exception(failure_);
    return ok && !stopped_;
  }

 private:
  struct TSlot {
    std::vector<TClosure> closures;
    bool found = false;
    bool part = false;  // the closures are a part of the block's; its finder waits to go on
    std::condition_variable drained;
  };

  template <class Settle>
  bool Coordinate(TEscWatch& esc, TFinder& finder, Settle& settle) {
    std::unique_lock lock(mutex_);
    while (settled_ < count_ && !stopped_) {
      if (SlotOf(settled_).found) {
        if (!SettleNext(lock, esc, settle)) return false;
      } else if (Claimable()) {
        // A part of this block is settled here once the blocks before it are.
        const int64_t b = claimed_;
        FindNext(lock, esc, finder, [&](std::vector<TClosure>& part) {
          lock.lock();
          bool ok = true;
          while (ok && settled_ < b && !stopped_) {
            if (SlotOf(settled_).found) {
              ok = SettleNext(lock, esc, settle);
            } else {
              found_.wait(lock);
            }
          }
          ok = ok && !stopped_;
          lock.unlock();
          ok = ok && settle(part, false, esc);
          part.clear();
          return ok;
        });
      } else {
        found_.wait(lock);
      }
    }
    return true;
  }

  // Settles the found closures of the next block, the lock released meanwhile; false when Esc was held.
  template <class Settle>
  bool SettleNext(std::unique_lock<std::mutex>& lock, TEscWatch& esc, Settle& settle) {
    TSlot& next = SlotOf(settled_);
    lock.unlock();
    const bool ok = settle(next.closures, !next.part, esc);
    lock.lock();
    if (!ok) return false;
    next.found = false;
    if (next.part) {
      next.part = false;
      next.drained.notify_one();  // its finder goes on with the block
    } else {
      ++settled_;
      freed_.notify_one();
    }
    return true;
  }

  template <class NewFinder>
  void Work(std::atomic<bool>& escHeld, NewFinder& newFinder) {
    try {
      TEscWatch esc(escHeld);
      TFinder finder = newFinder();
      std::unique_lock lock(mutex_);
      while (true) {
        freed_.wait(lock, [&] { return stopped_ || claimed_ >= count_ || Claimable(); });
        if (stopped_ || claimed_ >= count_) return;
        TSlot& slot = SlotOf(claimed_);
        // A full part is handed to the calling thread, which settles it in its turn and frees the slot.
        FindNext(lock, esc, finder, [&](std::vector<TClosure>& part) {
          lock.lock();
          slot.found = slot.part = true;
          found_.notify_one();
          slot.drained.wait(lock, [&] { return stopped_ || !slot.found; });
          const bool ok = !stopped_;
          lock.unlock();
          part.clear();
          return ok;
        });
      }
    } catch (...) {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      StopAll();
    }
  }

  // Finds the next block into its slot, the lock released meanwhile (drain takes it as it needs it).
  void FindNext(std::unique_lock<std::mutex>& lock, TEscWatch& esc, TFinder& finder, const TDrain& drain) {
    const int64_t b = claimed_++;
    TSlot& slot = SlotOf(b);
    lock.unlock();
    slot.closures.clear();
    const int32_t from = static_cast<int32_t>(b * perBlock_);
    const auto to = static_cast<int32_t>(std::min<int64_t>(from + int64_t{perBlock_}, lines_));
    const bool ok = finder.Find(from, to, slot.closures, esc, drain);
    lock.lock();
    slot.found = ok;
    if (ok) {
      found_.notify_one();
    } else {
      StopAll();
    }
  }

  bool Claimable() const {
    return claimed_ < count_ && claimed_ < settled_ + static_cast<int64_t>(slot_.size());
  }
  TSlot& SlotOf(int64_t b) { return slot_[static_cast<size_t>(b) % slot_.size()]; }

  void Stop() {
    const std::lock_guard lock(mutex_);
    if (settled_ < count_) {
      StopAll();
    } else {
      freed_.notify_all();  // the workers wait for a block that will never come
    }
  }

  // With the lock held.
  void StopAll() {
    stopped_ = true;
    found_.notify_all();
    freed_.notify_all();
    for (TSlot& slot : slot_) slot.drained.notify_all();
  }

  static constexpr int kSlotsPerThread = 8;

  const int32_t perBlock_;
  const int64_t count_;
  const int32_t lines_;
  std::vector<TSlot> slot_;
  std::mutex mutex_;
  std::condition_variable found_;  // a slot was found, whole or in part (the calling thread waits)
  std::condition_variable freed_;  // a block became claimable (the workers wait)
  int64_t claimed_ = 0;            // blocks handed out to be found
  int64_t settled_ = 0;            // blocks settled
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace search
