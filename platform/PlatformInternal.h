// What the OS parts of the platform layer share with its portable part; not for use outside platform/.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Platform.h"
#include "platform/TestHooks.h"

namespace vokta::platform::internal {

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

// SaveAtomically writes in pieces of at most this many bytes (so that "the n-th write" means the same on
// every system).
inline constexpr size_t kWritePiece = size_t{1} << 20;

// The content of a file being saved, handed out in order: each call gives the next bytes, an empty view at
// the end. A view stays valid until the next call.
using NextBytes = std::function<std::string_view()>;

// Replaces the file at `path` atomically with the bytes `next` hands out, as SaveBytesAtomically describes;
// each run of bytes is written in pieces of at most kWritePiece.
FileResult SaveAtomically(const std::u16string& path, const NextBytes& next);
// The whole content of the file at `path` into `bytes`, as ReadFileBytes describes.
FileResult ReadWholeFile(const std::u16string& path, std::string& bytes);

// A new name for a save's temporary file: kTemporaryPrefix, 8 random hexadecimal digits, kTemporarySuffix.
// Short and of fixed length, so that it fits wherever the saved file's name fits.
inline constexpr std::string_view kTemporaryPrefix = ".vokta-";
inline constexpr std::string_view kTemporarySuffix = ".tmp";
std::string TemporaryName();
// True for names that TemporaryName makes.
bool IsTemporaryName(std::string_view name);
// A temporary file that no process holds is left over from a killed save once it has not been written for
// this long; the age also covers the moment between closing a finished temporary file and renaming it.
inline constexpr int kStaleSeconds = 60;

inline FileResult Failure(FileStatus status, std::string systemText = {}) {
  return FileResult{status, std::move(systemText)};
}

// ---- the ANSI code page, a line at a time
// How the ANSI code page's decoder takes `bytes` (not empty) when nothing follows them.
enum class AnsiPiece {
  Character,   // all bytes taken as whole characters; `out` holds what they decode to
  Invalid,     // no byte taken: the first one begins no character that these bytes could complete
  Incomplete,  // no byte taken: a character begins that needs more bytes
  Unusual,     // anything else (some bytes taken, or a code page whose characters the system cannot tell)
};
AnsiPiece DecodeAnsiAlone(std::string_view bytes, std::u16string& out);
// AnsiToUtf16 into `out`, which it replaces.
void AnsiToUtf16Into(std::string_view bytes, std::u16string& out);
// Names the ANSI code page in use: a new value whenever it may have changed; never 0.
uint32_t AnsiCodePageId();

// What the ANSI code page in use allows; AnsiLines learns it once per code page.
struct AnsiLineRules {
  // Decoding each line by itself, split at the bytes CR and LF, gives what decoding the whole file and then
  // splitting it gives, and a line never decodes to more code units than it has bytes.
  bool linesAlone = false;
  // Every byte 00 to 7F decodes to the character of the same number.
  bool asciiIsIdentity = false;
};
AnsiLineRules AnsiLines();
// Decodes one line (without its break) into `out`, which it replaces: as AnsiToUtf16, directly when every
// byte is ASCII and `widenAscii`.
void DecodeAnsiLine(std::string_view line, bool widenAscii, std::u16string& out);

// EncodeLines in two parts, for an encoding done a run of lines at a time: the byte-order mark the
// encoding starts with (none for Ansi), then the lines.
void AppendByteOrderMark(TextEncoding encoding, std::string& out);
void AppendEncodedLines(const std::u16string* lines, size_t count, TextEncoding encoding, std::string& out);
// ASCII bytes in the encoding: the same bytes, except in UTF-16.
void AppendEncodedAscii(std::string_view ascii, TextEncoding encoding, std::string& out);

}  // namespace vokta::platform::internal
