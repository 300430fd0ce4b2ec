// The OS part of the platform layer on Windows. Texts are UTF-16 on both sides, so they pass to the API as
// they are.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <string>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace platform {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
wchar_t* Wide(char16_t* text) {
  return reinterpret_cast<wchar_t*>(text);
}

// Closes a handle when the scope ends.
struct Handle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

// ---- files ---------------------------------------------------------------------------------------------

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    if (internal::SaveStepFails(SaveStep::Write)) return false;
    const auto piece = static_cast<DWORD>(std::min(bytes.size(), internal::kWritePiece));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), piece, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Creates a new file beside `target` under a name nobody else uses.
HANDLE CreateTemporaryBeside(const std::u16string& target, std::u16string& name) {
  static std::atomic<unsigned> counter{0};
  if (internal::SaveStepFails(SaveStep::Create)) return INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix =
        ".vokta-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    name = target + std::u16string(suffix.begin(), suffix.end());
    const HANDLE file = CreateFileW(Wide(name.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool FillTemporary(HANDLE handle, const internal::NextBytes& next) {
  Handle file{handle};
  for (std::string_view bytes = next(); !bytes.empty(); bytes = next()) {
    if (!WriteAll(file.handle, bytes)) return false;
  }
  if (internal::SaveStepFails(SaveStep::Flush) || !FlushFileBuffers(file.handle)) return false;
  file.handle = INVALID_HANDLE_VALUE;
  return CloseHandle(handle) != 0;
}

// ---- the ANSI code page --------------------------------------------------------------------------------

constexpr char16_t kReplacement = u'\uFFFD';
constexpr size_t kLargePiece = size_t{1} << 20;
constexpr size_t kSmallPiece = 256;

std::atomic<UINT> g_codePageOverride{0};

UINT AnsiCodePage() {
  const UINT override = g_codePageOverride;
  return override != 0 ? override : GetACP();
}

// Appends `piece` decoded; false, with `out` unchanged, when a byte of it is not part of a valid character.
bool DecodeWhole(UINT codePage, std::string_view piece, std::u16string& out) {
  if (piece.empty()) return true;
  if (piece.size() > INT_MAX / 2) return false;
  const size_t old = out.size();
  const int room = static_cast<int>(piece.size()) + 4;
  out.resize(old + static_cast<size_t>(room));
  const int made = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, piece.data(),
                                       static_cast<int>(piece.size()), Wide(out.data() + old), room);
  out.resize(old + static_cast<size_t>(std::max(made, 0)));
  return made > 0;
}

// Where a piece of at most about `limit` bytes may end: after a byte below 0x40, which is a character of its
// own in every single- and double-byte code page (trail bytes start at 0x40), whatever came before it.
size_t PieceLength(std::string_view bytes, size_t limit) {
  if (bytes.size() <= limit) return bytes.size();
  for (size_t i = limit; i > 0; --i) {
    if (static_cast<unsigned char>(bytes[i - 1]) < 0x40) return i;
  }
  for (size_t i = limit; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) < 0x40) return i + 1;
  }
  return bytes.size();
}

// Character by character; a byte that starts no valid character becomes one U+FFFD.
void DecodeByCharacter(UINT codePage, std::string_view bytes, std::u16string& out) {
  for (size_t i = 0; i < bytes.size();) {
    const bool pair = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size();
    const size_t length = pair ? 2 : 1;
    if (DecodeWhole(codePage, bytes.substr(i, length), out)) {
      i += length;
    } else {
      out.push_back(kReplacement);
      ++i;
    }
  }
}

// Large pieces first; a piece with a bad byte is taken again in smaller pieces, and finally by character,
// so that clean text costs one call per piece.
void DecodePieces(UINT codePage, std::string_view bytes, size_t limit, std::u16string& out) {
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, PieceLength(bytes, limit));
    if (!DecodeWhole(codePage, piece, out)) {
      if (limit > kSmallPiece) {
        DecodePieces(codePage, piece, limit / 64, out);
      } else {
        DecodeByCharacter(codePage, piece, out);
      }
    }
    bytes.remove_prefix(piece.size());
  }
}

// Appends `text` (whole characters, at most kLargePiece units) encoded; a missing character becomes "?".
void EncodePiece(UINT codePage, std::u16string_view text, std::string& out) {
  const auto convert = [&](char* target, int room) {
    return WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, Wide(text.data()),
                               static_cast<int>(text.size()), target, room, "?", nullptr);
  };
  const int length = convert(nullptr, 0);
  if (length <= 0) {  // the system refused the whole piece: drop nothing silently
    out.append(text.size(), '?');
    return;
  }
  const size_t old = out.size();
  out.resize(old + static_cast<size_t>(length));
  out.resize(old + static_cast<size_t>(std::max(convert(out.data() + old, length), 0)));
}

// ---- keyboard ------------------------------------------------------------------------------------------

std::atomic<bool> g_interrupted{false};
std::atomic<EscapeProbe> g_escapeProbe{nullptr};

BOOL WINAPI NoteInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return g_interrupted.exchange(true) ? FALSE : TRUE;  // the second one ends the program
}

}  // namespace

char16_t internal::SystemDecimalSeparator() {
  wchar_t buffer[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8);
  return length == 2 ? static_cast<char16_t>(buffer[0]) : u'.';  // one character and the terminating NUL
}

std::u16string ExecutablePath() {
  std::u16string buffer(MAX_PATH, u'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, Wide(buffer.data()), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool FileExists(const std::u16string& path) {
  if (!internal::UsablePath(path)) return false;
  DWORD attributes = GetFileAttributesW(Wide(path.c_str()));
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {  // a link: what it leads to counts
    const Handle target{CreateFileW(Wide(path.c_str()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    BY_HANDLE_FILE_INFORMATION info{};
    if (target.handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(target.handle, &info))
      return false;
    attributes = info.dwFileAttributes;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DeleteFileAt(const std::u16string& path) {
  return internal::UsablePath(path) && DeleteFileW(Wide(path.c_str())) != 0;
}

std::optional<std::string> ReadFileBytes(const std::u16string& path) {
  if (!internal::UsablePath(path)) return std::nullopt;
  const Handle file{CreateFileW(Wide(path.c_str()), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  LARGE_INTEGER size{};
  // Only a file on disk: a pipe or a device could keep the read waiting.
  if (file.handle == INVALID_HANDLE_VALUE || GetFileType(file.handle) != FILE_TYPE_DISK ||
      !GetFileSizeEx(file.handle, &size)) {
    return std::nullopt;
  }
  // One byte more than the size, so that the read that finds the end needs no new room.
  std::string bytes(static_cast<size_t>(size.QuadPart) + 1, '\0');
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);  // the file has grown meanwhile
    const auto wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, size_t{1} << 30));
    DWORD got = 0;
    if (!ReadFile(file.handle, bytes.data() + filled, wanted, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

namespace {

// What a save's failure means to the user, from the system's error code.
SaveFailure SaveFailureOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return SaveFailure::AccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return SaveFailure::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return SaveFailure::InUse;
    default:
      return SaveFailure::Other;
  }
}

}  // namespace

bool internal::SaveAtomically(const std::u16string& path, const NextBytes& next) {
  SetLastError(ERROR_SUCCESS);  // a test fault leaves no error of the system's
  if (!internal::UsablePath(path)) return internal::SaveFailed(SaveFailure::Other);
  std::u16string temporary;
  const HANDLE file = CreateTemporaryBeside(path, temporary);
  if (file == INVALID_HANDLE_VALUE) return internal::SaveFailed(SaveFailureOf(GetLastError()));
  const bool saved = FillTemporary(file, next) && !internal::SaveStepFails(SaveStep::Rename) &&
                     MoveFileExW(Wide(temporary.c_str()), Wide(path.c_str()),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (saved) return true;
  internal::SaveFailed(SaveFailureOf(GetLastError()));
  DeleteFileW(Wide(temporary.c_str()));
  return false;
}

// A byte that starts no valid character becomes one U+FFFD and decoding goes on with the next byte, so a
// broken double-byte character costs one replacement per byte and a line break behind it survives.
std::u16string AnsiToUtf16(std::string_view bytes) {
  const UINT codePage = AnsiCodePage();
  if (codePage == CP_UTF8) return Utf8ToUtf16(bytes);
  std::u16string out;
  out.reserve(bytes.size() + 4);
  DecodePieces(codePage, bytes, kLargePiece, out);
  return out;
}

// A character the code page lacks becomes "?" (no best-fit look-alikes: what is written reads back as is).
std::string Utf16ToAnsi(std::u16string_view text) {
  const UINT codePage = AnsiCodePage();
  if (codePage == CP_UTF8) return Utf16ToUtf8(text);
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    size_t length = std::min(text.size(), kLargePiece);
    if (length < text.size() && internal::IsHighSurrogate(text[length - 1])) --length;  // keep a pair whole
    EncodePiece(codePage, text.substr(0, length), out);
    text.remove_prefix(length);
  }
  return out;
}

void SetAnsiCodePageForTesting(std::string_view name) {
  UINT number = 0;
  if (name.substr(0, 2) == "CP") {
    const auto digits = name.substr(2);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) number = 0;
  }
  g_codePageOverride = number != 0 && IsValidCodePage(number) ? number : 0;
}

std::u16string UpperCase(std::u16string_view text) {
  constexpr DWORD kFlags = LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING;
  if (text.empty() || text.size() > INT_MAX) return std::u16string(text);
  const int units = static_cast<int>(text.size());
  const int length = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, Wide(text.data()), units, nullptr, 0,
                                   nullptr, nullptr, 0);
  std::u16string out(static_cast<size_t>(std::max(length, 0)), u'\0');
  if (length <= 0 || LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, Wide(text.data()), units,
                                   Wide(out.data()), length, nullptr, nullptr, 0) != length) {
    out.assign(text);  // the system refused: at least the ASCII letters
    for (char16_t& c : out) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  }
  return out;
}

bool EscapeDown() {
  const EscapeProbe probe = g_escapeProbe;
  if (probe != nullptr) return probe();
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0 || g_interrupted;
}

void SetEscapeProbeForTesting(EscapeProbe probe) {
  g_escapeProbe = probe;
}

void InstallInterruptAsEscape() {
  SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

}  // namespace platform
