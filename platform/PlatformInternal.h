// What the OS parts of the platform layer share with its portable part; not for use outside platform/.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace platform::internal {

// True when `path` can be handed to the system: not empty and without a NUL, which would cut it short
// and name another file.
inline bool UsablePath(const std::u16string& path) {
  return !path.empty() && path.find(u'\0') == std::u16string::npos;
}

inline bool IsHighSurrogate(uint32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(uint32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
inline uint32_t CombineSurrogates(uint32_t high, uint32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Writes code point `code` at `out` as one or two units; returns the position after it.
inline char16_t* PutCodePoint(uint32_t code, char16_t* out) {
  if (code < 0x10000) {
    *out++ = static_cast<char16_t>(code);
  } else {
    *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
  }
  return out;
}

// The user's decimal separator as the system gives it ("." when it gives none or more than one character).
char16_t SystemDecimalSeparator();

// SaveBytesAtomically asks this before each step; true when the fault armed by SetSaveFaultForTesting
// strikes now.
bool SaveStepFails(SaveStep step);

// SaveBytesAtomically writes in pieces of at most this many bytes (so that "the n-th write" means the same
// on every system).
inline constexpr size_t kWritePiece = size_t{1} << 20;

}  // namespace platform::internal
