// Text files as the host and the tool exchange them: decoding by byte-order mark, lines, atomic saving.
// Portable; the OS parts supply reading and the atomic write.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <utility>

#include "platform/LargeFiles.h"
#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace vokta::platform {
namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// Encodes lines a run at a time into one reused buffer and hands the bytes out in pieces of exactly
// kWritePiece (the last one shorter): a large answer never exists whole in memory, the buffer stays in the
// cache, and the writes are the same as for the whole bytes at once.
// A watch that says stop (see SaveWatch) unwinds the save with this.
struct SaveStopped {};

class LinePieces {
 public:
  LinePieces(const std::u16string* lines, size_t count, TextEncoding encoding,
             std::span<const EncodedRun> runs, const SaveWatch::Watch* watch)
      : lines_(lines), count_(count), encoding_(encoding), runs_(runs), total_(count), watch_(watch) {
    for (const EncodedRun& run : runs) total_ += run.lines;
    internal::AppendByteOrderMark(encoding, buffer_);
  }

  std::string_view Next() {
    if (internal::SaveStepFails(SaveStep::Encode)) throw std::bad_alloc();
    if (watch_ != nullptr && !(*watch_)(done_, total_)) throw SaveStopped();
    buffer_.erase(0, handedOut_);
    while (buffer_.size() < internal::kWritePiece && (next_ < count_ || run_ < runs_.size())) EncodeRun();
    handedOut_ = std::min(buffer_.size(), internal::kWritePiece);
    return std::string_view(buffer_).substr(0, handedOut_);
  }

 private:
  // Lines of about kRunUnits code units in all: few calls, and little left over to move after a piece.
  static constexpr size_t kRunUnits = size_t{1} << 16;

  // The next run already encoded, when it is due, or else the lines up to it.
  void EncodeRun() {
    if (run_ < runs_.size() && (runs_[run_].after <= next_ || next_ == count_)) {
      internal::AppendEncodedAscii(runs_[run_].bytes, encoding_, buffer_);
      done_ += runs_[run_++].lines;
      return;
    }
    const size_t stop = run_ < runs_.size() ? runs_[run_].after : count_;
    size_t end = next_;
    for (size_t units = 0; end < stop && units < kRunUnits; ++end) units += lines_[end].size() + 2;
    internal::AppendEncodedLines(lines_ + next_, end - next_, encoding_, buffer_);
    done_ += end - next_;
    next_ = end;
  }

  const std::u16string* lines_;
  size_t count_;
  TextEncoding encoding_;
  std::span<const EncodedRun> runs_;
  size_t total_;          // the lines to encode and those of the runs
  size_t next_ = 0;       // the first line not yet encoded
  size_t run_ = 0;        // the first run not yet taken
  size_t done_ = 0;       // the lines encoded or taken so far
  std::string buffer_;    // encoded bytes not yet written, and the piece handed out last at its start
  size_t handedOut_ = 0;  // the length of that piece
  const SaveWatch::Watch* watch_;
};

// The armed test fault: which step, and how many more times it is reached before it fails.
std::atomic<int> g_faultStep{-1};
std::atomic<int> g_faultCountdown{0};

thread_local const SaveWatch* g_saveWatch = nullptr;

constexpr size_t kTemporaryDigits = 8;

// A well-mixed 64-bit value from `x` (splitmix64's finaliser).
uint64_t Mix(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

TextEncoding EncodingByMark(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return TextEncoding::Utf8Bom;
  if (StartsWith(bytes, "\xFF\xFE")) return TextEncoding::Utf16LE;
  if (StartsWith(bytes, "\xFE\xFF")) return TextEncoding::Utf16BE;
  return TextEncoding::Ansi;
}

// The text of `bytes` in `encoding`, without its byte-order mark.
std::u16string DecodeAfterMark(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      return Utf8ToUtf16(bytes.substr(3));
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      return Utf16BytesToUtf16(bytes.substr(2), encoding == TextEncoding::Utf16BE);
    case TextEncoding::Ansi:
      break;
  }
  return AnsiToUtf16(bytes);
}

// The first CR or LF from `p` on, or `end`.
template <typename Char>
const Char* FindBreak(const Char* p, const Char* end) {
  while (p != end && *p != Char('\r') && *p != Char('\n')) ++p;
  return p;
}

// The same for bytes, eight at a time: in a word, the high bit of each byte that is CR or LF is set.
const char* FindBreak(const char* p, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  const auto zeroBytes = [](uint64_t v) { return ~(((v & kLow7) + kLow7) | v | kLow7); };
  for (; end - p >= 8; p += 8) {
    uint64_t word = 0;
    std::memcpy(&word, p, 8);
    const uint64_t breaks = zeroBytes(word ^ ('\r' * kOnes)) | zeroBytes(word ^ ('\n' * kOnes));
    if (breaks != 0) {
      const int bits =
          std::endian::native == std::endian::little ? std::countr_zero(breaks) : std::countl_zero(breaks);
      return p + bits / 8;
    }
  }
  return FindBreak<char>(p, end);
}

// The line that begins at `at`: it ends before the first CR or LF; a CR LF pair is one break.
template <typename Char>
std::optional<std::basic_string_view<Char>> NextLineOf(std::basic_string_view<Char> text, size_t& at) {
  const size_t size = text.size();
  if (at >= size) return std::nullopt;
  const Char* const begin = text.data() + at;
  const Char* const end = text.data() + size;
  const Char* const p = FindBreak(begin, end);
  const size_t length = static_cast<size_t>(p - begin);
  at += length;
  if (p != end) at += *p == Char('\r') && p + 1 != end && p[1] == Char('\n') ? 2 : 1;
  return std::basic_string_view<Char>(begin, length);
}

// How many lines of `text` from `at` on are at least `length` long.
template <typename Char>
size_t CountLinesOfAtLeast(std::basic_string_view<Char> text, size_t at, size_t length) {
  size_t lines = 0;
  while (const auto line = NextLineOf(text, at)) lines += line->size() >= length;
  return lines;
}

}  // namespace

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
    case FileStatus::Interrupted:
      return "interrupted; the file was left as it was";
    case FileStatus::Other:
      break;
  }
  return result.systemText.empty() ? "system error" : result.systemText;
}

TextFile DecodeTextBytes(std::string_view bytes) {
  TextFile file;
  file.encoding = EncodingByMark(bytes);
  file.text = DecodeAfterMark(bytes, file.encoding);
  return file;
}

std::optional<std::string> ReadFileBytes(const std::u16string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return std::nullopt;
  return bytes;
}

FileResult ReadFileBytes(const std::u16string& path, std::string& bytes) {
  return internal::ReadWholeFile(path, bytes);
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
  return NextLineOf(text, at);
}

std::optional<std::string_view> NextLine(std::string_view bytes, size_t& at) {
  return NextLineOf(bytes, at);
}

TextLineReader::TextLineReader(std::string bytes) : encoding_(EncodingByMark(bytes)) {
  if (encoding_ == TextEncoding::Ansi && bytes.size() >= kByLineFrom) {
    const internal::AnsiLineRules rules = internal::AnsiLines();
    byLine_ = rules.linesAlone;
    widenAscii_ = rules.asciiIsIdentity;
  }
  if (byLine_) {
    bytes_ = std::move(bytes);
  } else {
    text_ = DecodeAfterMark(bytes, encoding_);
  }
}

std::optional<std::u16string_view> TextLineReader::Next() {
  if (!byLine_) {
    const auto line = NextLineOf(std::u16string_view(text_), at_);
    if (line) storedLength_ = line->size();
    return line;
  }
  const auto line = NextLineOf(std::string_view(bytes_), at_);
  if (!line) return std::nullopt;
  storedLength_ = line->size();
  internal::DecodeAnsiLine(*line, widenAscii_, line_);
  return std::u16string_view(line_);
}

size_t TextLineReader::LinesLeftOfAtLeast(size_t length) const {
  return byLine_ ? CountLinesOfAtLeast(std::string_view(bytes_), at_, length)
                 : CountLinesOfAtLeast(std::u16string_view(text_), at_, length);
}

SaveWatch::SaveWatch(Watch watch) : watch_(std::move(watch)), outer_(g_saveWatch) {
  g_saveWatch = this;
}

SaveWatch::~SaveWatch() {
  g_saveWatch = outer_;
}

FileResult SaveTextFile(const std::u16string& path, const std::u16string* lines, size_t count,
                        TextEncoding encoding, std::span<const EncodedRun> runs) {
  LinePieces pieces(lines, count, encoding, runs, g_saveWatch != nullptr ? &g_saveWatch->watch_ : nullptr);
  try {
    return internal::SaveAtomically(path, [&pieces] { return pieces.Next(); });
  } catch (const SaveStopped&) {
    return internal::Failure(FileStatus::Other, "the save was stopped");
  }
}

FileResult SaveBytesAtomically(const std::u16string& path, std::string_view bytes) {
  return internal::SaveAtomically(path, [&bytes] { return std::exchange(bytes, std::string_view()); });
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
}  // namespace vokta::platform
