// Text, number and file helpers shared by the fill tool and the host-exchange library.
// Texts are UTF-16 code units; lengths and positions count code units and positions are 0-based.
// None of these functions keeps state and none throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "PointRules.h"  // when two points are one: part of these helpers

// One corner of a found triangle. `mode` is carried along but never used.
struct T1pField {
  double x = 0.0;
  double y = 0.0;
  int32_t mode = 0;
};

// True for "T", "TR", "TRU", "TRUE", "ON", "1", "１", "○", "真" and "正", in any case; false for anything
// else.
bool TextToBool(std::u16string_view text);
std::u16string BoolToText(bool value);  // "1" or "0"

// The number that `text` spells; 0 for an empty or malformed text (grammar: spaces, sign, decimal digits or
// a "$"/"x"/"X"/"0x"/"0X" prefixed hexadecimal pattern of at most 8 digits, nothing after).
int32_t TextToInt(std::u16string_view text);
std::u16string IntToText(int32_t value);  // decimal digits, "-" before a negative value

// The number that `text` spells; 0 for an empty or malformed text. "." is the decimal point whatever the
// locale.
double TextToReal(std::u16string_view text);
// The same for a text of ASCII bytes, each the character of its value (the lines of numbers of a large file,
// read without widening them).
double TextToReal(std::string_view ascii);
// The length of the plain decimal that `ascii` begins with (a sign, digits with at most one point and no
// exponent) when one exact operation gives its value, `value` then holding what TextToReal gives for it; 0
// when `ascii` begins otherwise. The reader's lines of numbers are read a number at a time by it.
size_t ReadPlainDecimal(std::string_view ascii, double& value);
// Whether TextToReal reads `text` as a number rather than as a malformed text.
bool IsRealText(std::u16string_view text);
// General format with 15 significant digits and the locale's decimal separator.
std::u16string RealToText(double value);
// The same layout with an explicit separator (the writer and tests use it directly).
std::u16string RealToText(double value, char16_t separator);
// Appends RealToText(value, separator) to `out` without a temporary text.
void AppendRealText(std::u16string& out, double value, char16_t separator);
// Writes the same text at `out`, which has room for kRealTextMax code units, and returns its end: the
// writer's hot path, in UTF-16 or as ASCII bytes (for answer lines formatted straight into the file's bytes).
inline constexpr size_t kRealTextMax = 32;
char16_t* PutRealText(char16_t* out, double value, char16_t separator);
char* PutRealText(char* out, double value, char separator);

void SwapValues(double& a, double& b);                             // exchanges the two values
double PointDistance(double x1, double y1, double x2, double y2);  // the Euclidean distance

int32_t TextLength(std::u16string_view text);  // in code units
// The code unit at `position` as a text of one; empty when `position` lies outside the text.
std::u16string CharAt(std::u16string_view text, int32_t position);
// <windows.h> makes FindText a macro for its own FindTextW or FindTextA. The helper is declared with the
// macro out of the way and once more under each name it may turn a call into, so that a tool may include
// <windows.h> before or after this header.
#pragma push_macro("FindText")
#undef FindText
// Where `part` first occurs in `text`; -1 when it does not, or when either is empty.
int32_t FindText(std::u16string_view part, std::u16string_view text);
#ifdef _WIN32
inline int32_t FindTextW(std::u16string_view part, std::u16string_view text) {
  return FindText(part, text);
}
inline int32_t FindTextA(std::u16string_view part, std::u16string_view text) {
  return FindText(part, text);
}
#endif
#pragma pop_macro("FindText")
// The text from `position` on: all of it for a negative position, empty past the end.
std::u16string TextFrom(std::u16string_view text, int32_t position);
// Up to `count` code units from `position`, both clamped into the text (a negative count gives nothing).
std::u16string TextMid(std::u16string_view text, int32_t position, int32_t count);
// The text without its spaces, control characters and ideographic spaces (U+3000), wherever they stand.
std::u16string StripSpaces(std::u16string_view text);
// Whether `text` is one character that a single byte holds in the host's code page: printable ASCII or a
// half-width katakana (U+FF61..U+FF9F).
bool IsSingleByteChar(std::u16string_view text);
// What the first code unit is: 1 a high surrogate, 2 a low surrogate, 0 anything else or an empty text.
int32_t SurrogateKind(std::u16string_view text);

bool FileIsThere(const std::u16string& path);  // whether a file (not a folder) is there, links followed
// Removes the file; false for an empty path or when the system refused (missing, read-only, in use).
bool RemoveFile(const std::u16string& path);
// The folder of `path` with its trailing delimiter ("\\", "/" or a drive's ":" on Windows, "/" elsewhere);
// empty when the path names no folder.
std::u16string FolderOf(std::u16string_view path);
// `path` with the extension of its file name (if it has one) replaced by `extension` (".dat").
std::u16string WithExtension(std::u16string_view path, std::u16string_view extension);
bool EscapePressed();  // whether Esc is held down at this moment (see vokta::platform::EscapeDown)
// red + 256 * green + 65536 * blue, unchecked: the parts are expected in 0..255.
int32_t MakeRGB(int32_t red, int32_t green, int32_t blue);
