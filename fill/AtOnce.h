// Jobs at once, on the calling thread and threads of their own.
#pragma once

#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

// Runs job(0) .. job(count - 1): job(0) on the calling thread and each other one on a thread of its own
// meanwhile, or all on the calling thread in turn when `together` is false (the jobs a thread could not be
// started for run there as well). An exception of a job is thrown once all have ended.
template <class Job>
void AllAtOnce(bool together, int count, Job&& job) {
  std::vector<std::exception_ptr> failures(static_cast<size_t>(count > 0 ? count : 0));
  const auto run = [&](int i) {
    try {
      job(i);
    } catch (...) {
      failures[static_cast<size_t>(i)] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  try {
    if (together) threads.reserve(static_cast<size_t>(count > 1 ? count - 1 : 0));
    for (int i = 1; together && i < count; ++i) threads.emplace_back(run, i);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  run(0);
  for (int i = 1 + static_cast<int>(threads.size()); i < count; ++i) run(i);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// Runs `aside` on a thread of its own while the calling thread runs `here`, or both on the calling thread,
// one after the other, when `together` is false or no thread can be started. Gives whether both returned
// true; an exception of either is thrown once both have ended.
template <class Aside, class Here>
bool AtOnce(bool together, Aside&& aside, Here&& here) {
  bool ok[2] = {false, false};
  AllAtOnce(together, 2, [&](int i) { ok[i] = i == 0 ? here() : aside(); });
  return ok[0] && ok[1];
}
