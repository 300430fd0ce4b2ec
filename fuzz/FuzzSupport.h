// What the harnesses share: checking a property beyond "no crash", and a scratch folder for the harnesses
// that hand their input to the code under test as a file.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

// When the property does not hold, the input is reported as a failure (libFuzzer keeps it as a crash).
#define FUZZ_CHECK(condition)                                                                      \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                                \
    }                                                                                              \
  } while (false)

namespace fuzz {

// A fresh folder for this process, removed when it ends. In memory (/dev/shm) where there is one: every input
// is written there, and the saves under test flush to disk.
inline const std::string& ScratchFolder() {
  // Never destroyed: the exit handler that removes the folder runs after the static destructors.
  static const std::string& folder = *[] {
    char inMemory[] = "/dev/shm/vokta-fuzz-XXXXXX";
    char onDisk[] = "/tmp/vokta-fuzz-XXXXXX";
    const char* name = mkdtemp(inMemory);
    if (name == nullptr) name = mkdtemp(onDisk);
    if (name == nullptr) std::abort();
    return new std::string(name);
  }();
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ignored;
                                      std::filesystem::remove_all(ScratchFolder(), ignored);
                                    }) == 0;
  (void)removedAtExit;
  return folder;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  FUZZ_CHECK(std::fclose(file) == 0);
}

}  // namespace fuzz
