// Two jobs at once, on the calling thread and a second one.
#pragma once

#include <exception>
#include <system_error>
#include <thread>

// Runs `aside` on a thread of its own while the calling thread runs `here`, or both on the calling thread,
// one after the other, when `together` is false or no thread can be started. Gives whether both returned
// true; an exception of either is thrown once both have ended.
template <class Aside, class Here>
bool AtOnce(bool together, Aside&& aside, Here&& here) {
  if (together) {
    bool asideOk = false;
    std::exception_ptr failure;
    std::thread thread;
    try {
      thread = std::thread([&] {
        try {
          asideOk = aside();
        } catch (...) {
          failure = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      return AtOnce(false, aside, here);
    }
    bool ok = false;
    try {
      ok = here();
    } catch (...) {
      thread.join();
      throw;
    }
    thread.join();
    if (failure) std::rethrow_exception(failure);
    return ok && asideOk;
  }
  return here() && aside();
}
