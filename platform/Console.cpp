/*
 * Turns the program's arguments into UTF-16 texts and writes UTF-8 text to standard output or
 * error. On Windows, WriteStandard hands a console UTF-16 through WriteConsoleAll, and a file or
 * pipe bytes through WriteAll. Elsewhere the bytes go to the C stream and are flushed.
 */
#include "platform/Console.h"

#include <algorithm>

#include "platform/Platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#endif

namespace vokta::platform {

std::vector<std::u16string> ProgramArguments(int argc, NativeArgChar** argv) {
  std::vector<std::u16string> args;
  // Starts at 1 to skip the program's name.
  for (int i = 1; i < argc; ++i) {
#ifdef _WIN32
    const std::wstring_view arg(argv[i]);
    args.emplace_back(arg.begin(), arg.end());
#else
    args.push_back(Utf8ToUtf16(argv[i]));
#endif
  }
  return args;
}

#ifdef _WIN32

namespace {

bool WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    // A write of zero bytes counts as failure, so the loop cannot spin forever.
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool WriteConsoleAll(HANDLE handle, std::u16string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    size_t chunk = std::min<size_t>(text.size(), 8192);
    // A high surrogate ending a shortened chunk is held back for the next call, so a pair is never
    // split: 9000 units with a high surrogate at index 8191 write 8191 first.
    if (chunk < text.size() && text[chunk - 1] >= 0xD800 && text[chunk - 1] <= 0xDBFF) --chunk;  // keep pairs
    if (!WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.data()), static_cast<DWORD>(chunk),
                       &written, nullptr) ||
        written == 0)
      return false;
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool WriteStandard(StandardStream stream, std::string_view text, bool data) {
  const HANDLE handle = GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console handle.
  if (GetConsoleMode(handle, &mode)) return WriteConsoleAll(handle, Utf8ToUtf16(text));
  return WriteAll(handle, data ? std::string(text) : Utf16ToAnsi(Utf8ToUtf16(text)));
}

#else

bool WriteStandard(StandardStream stream, std::string_view text, bool) {
  std::FILE* file = stream == StandardStream::Output ? stdout : stderr;
  // Flushed so the text leaves at once; false when the write is short or the flush fails.
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

#endif

}  // namespace vokta::platform
