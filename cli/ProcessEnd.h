// What a command builds for its one run, left to the end of the process where the process ends right after.
#pragma once

#include <memory>

// From now on, objects made by MakeForTheRun stay until the process ends. vokta-cli's entry turns this on:
// the program ends right after its one command, and the system takes a process's memory back at once, where
// freeing a million-line model and its answer piece by piece took 20-50 ms. Runs within a longer-lived
// process (the tests) leave it off, and the objects are freed as usual.
void LeaveObjectsToProcessEnd();

namespace process_end {
void Keep(std::shared_ptr<void> object);
}

template <class T>
std::shared_ptr<T> MakeForTheRun() {
  auto object = std::make_shared<T>();
  process_end::Keep(object);
  return object;
}
