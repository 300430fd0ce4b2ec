// What a console program needs beyond files: its arguments as texts, and standard output and error written
// so that they read right where they land (a Windows console shows UTF-16, a file or pipe gets bytes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vokta::platform {

#ifdef _WIN32
using NativeArgChar = wchar_t;  // wmain's arguments, UTF-16
#else
using NativeArgChar = char;  // main's arguments, UTF-8
#endif

// The arguments after the program's name.
std::vector<std::u16string> ProgramArguments(int argc, NativeArgChar** argv);

enum class StandardStream { Output, Error };

// Writes the UTF-8 `text` to standard output or error. On a Windows console it goes as wide characters
// (WriteConsoleW), whatever the console's code page; into a file or pipe as it is when it is `data` (JSON,
// SVG: UTF-8 by their own rules), else in the ANSI code page on Windows, as other programs' messages are.
// Elsewhere the bytes go as they are. False when the stream refused them.
bool WriteStandard(StandardStream stream, std::string_view text, bool data);

}  // namespace vokta::platform
