// Text files as the host and the tool exchange them: decoding by byte-order mark, lines, atomic saving.
// Portable; the OS parts supply reading and the atomic write.
#include <atomic>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace platform {
namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// The armed test fault: which step, and how many more times it is reached before it fails.
std::atomic<int> g_faultStep{-1};
std::atomic<int> g_faultCountdown{0};

}  // namespace

TextFile DecodeTextBytes(std::string_view bytes) {
  TextFile file;
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    file.encoding = TextEncoding::Utf8Bom;
    file.text = Utf8ToUtf16(bytes.substr(3));
  } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
    const bool bigEndian = bytes[0] == '\xFE';
    file.encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    file.text = Utf16BytesToUtf16(bytes.substr(2), bigEndian);
  } else {
    file.encoding = TextEncoding::Ansi;
    file.text = AnsiToUtf16(bytes);
  }
  return file;
}

std::optional<TextFile> LoadTextFile(const std::u16string& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return DecodeTextBytes(*bytes);
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  const char16_t* const end = text.data() + text.size();
  const char16_t* start = text.data();
  for (const char16_t* p = start; p != end; ++p) {
    if (*p != u'\r' && *p != u'\n') continue;
    lines.emplace_back(start, static_cast<size_t>(p - start));
    if (*p == u'\r' && p + 1 != end && p[1] == u'\n') ++p;
    start = p + 1;
  }
  if (start != end) lines.emplace_back(start, static_cast<size_t>(end - start));
  return lines;
}

bool SaveTextFile(const std::u16string& path, const std::u16string* lines, size_t count,
                  TextEncoding encoding) {
  std::string bytes;
  EncodeLines(lines, count, encoding, bytes);
  return SaveBytesAtomically(path, bytes);
}

void SetSaveFaultForTesting(SaveStep step, int nth) {
  g_faultCountdown = 0;
  g_faultStep = static_cast<int>(step);
  g_faultCountdown = nth;
}

namespace internal {

bool SaveStepFails(SaveStep step) {
  if (g_faultStep != static_cast<int>(step) || g_faultCountdown <= 0) return false;
  return --g_faultCountdown == 0;
}

}  // namespace internal
}  // namespace platform
