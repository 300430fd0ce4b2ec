// Text, number and file helpers shared by the fill tool and the host-exchange library.
// Texts are UTF-16 code units; lengths and positions count code units and positions are 0-based.
// None of these functions keeps state and none throws.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

// One corner of a found triangle. `mode` is carried along but never used.
struct T1pField {
  double x = 0.0;
  double y = 0.0;
  int32_t mode = 0;
};

bool TextToBool(std::u16string_view s);
std::u16string BoolToText(bool b);

// 0 for an empty or malformed text (grammar: spaces, sign, decimal digits or a "$"/"x"/"X"/"0x"/"0X"
// prefixed hexadecimal pattern of at most 8 digits, nothing after).
int32_t TextToInt(std::u16string_view s);
std::u16string IntToText(int32_t n);

// 0 for an empty or malformed text; "." is the decimal point whatever the locale.
double TextToReal(std::u16string_view s);
// Whether TextToReal reads `s` as a number rather than as a malformed text.
bool IsRealText(std::u16string_view s);
// General format with 15 significant digits and the locale's decimal separator.
std::u16string RealToText(double x);
// The same layout with an explicit separator (the writer and tests use it directly).
std::u16string RealToText(double x, char16_t separator);
// Appends RealToText(x, separator) to `out` without a temporary text: the writer's hot path.
void AppendRealText(std::u16string& out, double x, char16_t separator);

void SwapValues(double& a, double& b);
double PointDistance(double x1, double y1, double x2, double y2);
// Both coordinates differ by at most kPointTolerance, each axis on its own, inclusive. Inline: the triangle
// search asks it in its innermost loops.
inline constexpr double kPointTolerance = 1e-10;
inline bool SamePoint(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= kPointTolerance && std::fabs(y1 - y2) <= kPointTolerance;
}

int32_t TextLength(std::u16string_view s);
std::u16string CharAt(std::u16string_view s, int32_t i);
// <windows.h> makes FindText a macro for its own FindTextW or FindTextA. The helper is declared with the
// macro out of the way and once more under each name it may turn a call into, so that a tool may include
// <windows.h> before or after this header.
#pragma push_macro("FindText")
#undef FindText
int32_t FindText(std::u16string_view sub, std::u16string_view s);
#ifdef _WIN32
inline int32_t FindTextW(std::u16string_view sub, std::u16string_view s) {
  return FindText(sub, s);
}
inline int32_t FindTextA(std::u16string_view sub, std::u16string_view s) {
  return FindText(sub, s);
}
#endif
#pragma pop_macro("FindText")
std::u16string TextFrom(std::u16string_view s, int32_t i);
std::u16string TextMid(std::u16string_view s, int32_t i, int32_t n);
std::u16string StripSpaces(std::u16string_view s);
bool IsSingleByteChar(std::u16string_view s);
int32_t SurrogateKind(std::u16string_view s);

bool FileIsThere(const std::u16string& name);
bool RemoveFile(const std::u16string& name);
// The folder of `path` with its trailing delimiter ("\\", "/" or a drive's ":" on Windows, "/" elsewhere);
// empty when the path names no folder.
std::u16string FolderOf(std::u16string_view path);
// `path` with the extension of its file name (if it has one) replaced by `extension` (".dat").
std::u16string WithExtension(std::u16string_view path, std::u16string_view extension);
bool EscapePressed();
int32_t MakeRGB(int32_t r, int32_t g, int32_t b);
