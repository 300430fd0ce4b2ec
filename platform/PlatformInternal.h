// What the OS parts of the platform layer share with its portable part; not for use outside platform/.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

// Records `why` as the reason of the save that is failing, for LastSaveFailure; returns false.
bool SaveFailed(SaveFailure why);

// SaveAtomically writes in pieces of at most this many bytes (so that "the n-th write" means the same on
// every system).
inline constexpr size_t kWritePiece = size_t{1} << 20;

// The content of a file being saved, handed out in order: each call gives the next bytes, an empty view at
// the end. A view stays valid until the next call.
using NextBytes = std::function<std::string_view()>;

// Replaces the file at `path` atomically with the bytes `next` hands out, as SaveBytesAtomically describes;
// each run of bytes is written in pieces of at most kWritePiece.
bool SaveAtomically(const std::u16string& path, const NextBytes& next);

// EncodeLines in two parts, for an encoding done a run of lines at a time: the byte-order mark the
// encoding starts with (none for Ansi), then the lines.
void AppendByteOrderMark(TextEncoding encoding, std::string& out);
void AppendEncodedLines(const std::u16string* lines, size_t count, TextEncoding encoding, std::string& out);

}  // namespace platform::internal
