// Text files as the host and the tool exchange them: decoding by byte-order mark, lines, atomic saving.
// Portable; the OS parts supply reading and the atomic write.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace platform {
namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// Encodes lines a run at a time into one reused buffer and hands the bytes out in pieces of exactly
// kWritePiece (the last one shorter): a large answer never exists whole in memory, the buffer stays in the
// cache, and the writes are the same as for the whole bytes at once.
class LinePieces {
 public:
  LinePieces(const std::u16string* lines, size_t count, TextEncoding encoding)
      : lines_(lines), count_(count), encoding_(encoding) {
    internal::AppendByteOrderMark(encoding, buffer_);
  }

  std::string_view Next() {
    buffer_.erase(0, handedOut_);
    while (buffer_.size() < internal::kWritePiece && next_ < count_) EncodeRun();
    handedOut_ = std::min(buffer_.size(), internal::kWritePiece);
    return std::string_view(buffer_).substr(0, handedOut_);
  }

 private:
  // Lines of about kRunUnits code units in all: few calls, and little left over to move after a piece.
  static constexpr size_t kRunUnits = size_t{1} << 16;

  void EncodeRun() {
    size_t end = next_;
    for (size_t units = 0; end < count_ && units < kRunUnits; ++end) units += lines_[end].size() + 2;
    internal::AppendEncodedLines(lines_ + next_, end - next_, encoding_, buffer_);
    next_ = end;
  }

  const std::u16string* lines_;
  size_t count_;
  TextEncoding encoding_;
  size_t next_ = 0;       // the first line not yet encoded
  std::string buffer_;    // encoded bytes not yet written, and the piece handed out last at its start
  size_t handedOut_ = 0;  // the length of that piece
};

// The armed test fault: which step, and how many more times it is reached before it fails.
std::atomic<int> g_faultStep{-1};
std::atomic<int> g_faultCountdown{0};

thread_local FileResult g_lastResult;

// Keeps `result` as this thread's last outcome; true when it is a success.
bool Record(FileResult result) {
  g_lastResult = std::move(result);
  return g_lastResult.status == FileStatus::Ok;
}

constexpr size_t kTemporaryDigits = 8;

// A well-mixed 64-bit value from `x` (splitmix64's finaliser).
uint64_t Mix(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

}  // namespace

FileResult LastFileResult() {
  return g_lastResult;
}

std::string FileResultText(const FileResult& result) {
  switch (result.status) {
    case FileStatus::Ok:
      return "no error";
    case FileStatus::Missing:
      return "no such file or folder";
    case FileStatus::NotAFile:
      return "not a plain file (a folder or a device)";
    case FileStatus::AccessDenied:
      return "access denied";
    case FileStatus::ReadOnly:
      return "read-only";
    case FileStatus::InUse:
      return "in use by another program";
    case FileStatus::DiskFull:
      return "the disk is full";
    case FileStatus::NameTooLong:
      return "the name is too long";
    case FileStatus::BadName:
      return "not a valid file name";
    case FileStatus::Other:
      break;
  }
  return result.systemText.empty() ? "system error" : result.systemText;
}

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

std::optional<std::string> ReadFileBytes(const std::u16string& path) {
  std::string bytes;
  if (!Record(internal::ReadWholeFile(path, bytes))) return std::nullopt;
  return bytes;
}

std::optional<TextFile> LoadTextFile(const std::u16string& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return DecodeTextBytes(*bytes);
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  for (size_t at = 0; const auto line = NextLine(text, at);) lines.push_back(*line);
  return lines;
}

std::optional<std::u16string_view> NextLine(std::u16string_view text, size_t& at) {
  const size_t size = text.size();
  if (at >= size) return std::nullopt;
  const size_t start = at;
  size_t end = start;
  while (end != size && text[end] != u'\r' && text[end] != u'\n') ++end;
  at = end == size ? size : end + (text[end] == u'\r' && end + 1 != size && text[end + 1] == u'\n' ? 2 : 1);
  return text.substr(start, end - start);
}

bool SaveTextFile(const std::u16string& path, const std::u16string* lines, size_t count,
                  TextEncoding encoding) {
  LinePieces pieces(lines, count, encoding);
  return Record(internal::SaveAtomically(path, [&pieces] { return pieces.Next(); }));
}

bool SaveBytesAtomically(const std::u16string& path, std::string_view bytes) {
  return Record(
      internal::SaveAtomically(path, [&bytes] { return std::exchange(bytes, std::string_view()); }));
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

// Random per process (the clock and the address of a local), then a counter: names of concurrent saves in
// one folder, from this process or another, differ.
std::string TemporaryName() {
  static const uint64_t seed = [] {
    const int local = 0;
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return Mix(static_cast<uint64_t>(now) ^ Mix(reinterpret_cast<uintptr_t>(&local)));
  }();
  static std::atomic<uint64_t> counter{0};
  const uint64_t value = Mix(seed + counter++);
  std::string name(internal::kTemporaryPrefix);
  for (size_t i = 0; i < kTemporaryDigits; ++i) name += "0123456789abcdef"[(value >> (4 * i)) & 15];
  return name.append(internal::kTemporarySuffix);
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() !=
          internal::kTemporaryPrefix.size() + kTemporaryDigits + internal::kTemporarySuffix.size() ||
      !name.starts_with(internal::kTemporaryPrefix) || !name.ends_with(internal::kTemporarySuffix)) {
    return false;
  }
  const std::string_view digits = name.substr(internal::kTemporaryPrefix.size(), kTemporaryDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace internal
}  // namespace platform
