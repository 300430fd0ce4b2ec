// The OS part of the platform layer on Windows. Texts are UTF-16 on both sides, so they pass to the API as
// they are.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/LargeFiles.h"
#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace vokta::platform {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
wchar_t* Wide(char16_t* text) {
  return reinterpret_cast<wchar_t*>(text);
}

std::u16string Ascii(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

// Closes a handle when the scope ends.
struct Handle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

// ---- files ---------------------------------------------------------------------------------------------

FileResult FailureFromCode(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return internal::Failure(FileStatus::Missing);
    case ERROR_DIRECTORY:
      return internal::Failure(FileStatus::NotAFile);
    case ERROR_ACCESS_DENIED:
      return internal::Failure(FileStatus::AccessDenied);
    case ERROR_WRITE_PROTECT:
      return internal::Failure(FileStatus::ReadOnly);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return internal::Failure(FileStatus::InUse);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return internal::Failure(FileStatus::DiskFull);
    case ERROR_FILENAME_EXCED_RANGE:
      return internal::Failure(FileStatus::NameTooLong);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return internal::Failure(FileStatus::BadName);
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message =
      Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), text == nullptr ? 0 : length));
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  if (message.empty()) message = "system error " + std::to_string(code);
  return internal::Failure(FileStatus::Other, message);
}

FileResult LastError() {
  return FailureFromCode(GetLastError());
}

// True when the test fault armed for `step` strikes now; it fails as an input/output error would.
bool InjectedFault(SaveStep step) {
  if (!internal::SaveStepFails(step)) return false;
  SetLastError(ERROR_IO_DEVICE);
  return true;
}

constexpr size_t kLongestName = 255;
constexpr std::u16string_view kLongPrefix = u"\\\\?\\";

// The full path of `path` as the system resolves it ("." and ".." gone, slashes made backslashes); `path`
// itself when the system cannot say.
std::u16string FullPath(const std::u16string& path) {
  const DWORD needed = GetFullPathNameW(Wide(path.c_str()), 0, nullptr, nullptr);
  std::u16string full(needed, u'\0');
  const DWORD length =
      needed == 0 ? 0 : GetFullPathNameW(Wide(path.c_str()), needed, Wide(full.data()), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

// The form of `path` to hand to the system: as it is, or, when its full path is too long for the classic
// limit of MAX_PATH, the full path in the long form ("\\?\C:\..." or "\\?\UNC\server\...") that the system
// takes without the limit. The long form is used as it is (no "." or ".." resolved, no "/" taken as a
// separator), hence made from the full path.
std::u16string SystemPath(const std::u16string& path) {
  if (path.starts_with(kLongPrefix)) return path;
  const std::u16string full = FullPath(path);
  if (full.size() < MAX_PATH || full.starts_with(u"\\\\.\\")) return path;
  if (full.starts_with(u"\\\\")) return std::u16string(kLongPrefix) + u"UNC" + full.substr(1);
  return std::u16string(kLongPrefix) + full;
}

// The attributes of what stands at `path` (a system path), links followed; INVALID_FILE_ATTRIBUTES with the
// error set when there is nothing, or a link leads nowhere.
DWORD AttributesFollowingLinks(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path.c_str()));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return attributes;
  const Handle target{CreateFileW(Wide(path.c_str()), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  BY_HANDLE_FILE_INFORMATION info{};
  if (target.handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(target.handle, &info))
    return INVALID_FILE_ATTRIBUTES;
  return info.dwFileAttributes;
}

// The full path of the file that a link at `path` leads to, in the long form.
FileResult ResolveLink(std::u16string& path) {
  const Handle target{CreateFileW(Wide(SystemPath(path).c_str()), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  if (target.handle == INVALID_HANDLE_VALUE) return LastError();
  const DWORD needed = GetFinalPathNameByHandleW(target.handle, nullptr, 0, FILE_NAME_NORMALIZED);
  std::u16string final(needed, u'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(target.handle, Wide(final.data()), needed, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= needed) return LastError();
  final.resize(length);
  path = final;
  return {};
}

// The file that saving to the full path `path` replaces: `path` itself, or where a symbolic link in its
// place leads. Refused when a link leads nowhere, when a folder or a device stands there, and when the file
// is read-only.
FileResult FindSaveTarget(std::u16string& path) {
  // Every file system of Windows holds names of at most 255 units; a longer one is not even looked up.
  if (path.size() - path.find_last_of(u"\\/") - 1 > kLongestName)
    return internal::Failure(FileStatus::NameTooLong);
  DWORD attributes = GetFileAttributesW(Wide(SystemPath(path).c_str()));
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? FileResult{} : FailureFromCode(error);
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    const FileResult resolved = ResolveLink(path);
    if (resolved.status != FileStatus::Ok) return resolved;
    attributes = GetFileAttributesW(Wide(SystemPath(path).c_str()));
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  }
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
    return internal::Failure(FileStatus::NotAFile);
  if (attributes & FILE_ATTRIBUTE_READONLY) return internal::Failure(FileStatus::ReadOnly);
  return {};
}

// The folder that holds a full or system path, as a path of its own: without the last separator, "." when
// there is none. (util's FolderOf keeps the separator, for a file name to follow.)
std::u16string ContainingFolder(const std::u16string& path) {
  const size_t separator = path.find_last_of(u"\\/");
  return separator == std::u16string::npos ? u"." : path.substr(0, separator);
}

// A save creates its temporary file with the temporary attribute, which marks it as its own, and clears it
// once the file is written, before it is closed and renamed. So the sweep below takes only a file that a
// save made and never finished: a user's file that merely has such a name carries no such attribute, and a
// finished one waiting for its rename no longer does.
constexpr DWORD kOwnMark = FILE_ATTRIBUTE_TEMPORARY;

// Removes what killed saves left in `folder`: marked temporary files, not read-only, that no process holds
// (a save keeps its own open without sharing until it is closed, so the system refuses to delete it) and
// that have not been written for a while. Whatever fails is left.
void RemoveStaleTemporaries(const std::u16string& folder) {
  WIN32_FIND_DATAW found{};
  const std::u16string pattern =
      u"\\" + Ascii(internal::kTemporaryPrefix) + u"*" + Ascii(internal::kTemporarySuffix);
  const Handle search{FindFirstFileW(Wide(SystemPath(folder + pattern).c_str()), &found)};
  if (search.handle == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& time) {
    return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  };
  const uint64_t staleBefore = ticks(now) - uint64_t{internal::kStaleSeconds} * 10'000'000;
  constexpr DWORD kNeverTaken =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
  do {
    const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
    if (internal::IsTemporaryName(Utf16ToUtf8(name)) && ticks(found.ftLastWriteTime) < staleBefore &&
        (found.dwFileAttributes & kOwnMark) != 0 && (found.dwFileAttributes & kNeverTaken) == 0) {
      DeleteFileW(Wide(SystemPath(folder + u"\\" + name).c_str()));
    }
  } while (FindNextFileW(search.handle, &found));
  FindClose(search.handle);
}

// Why renaming over `target` failed. The system answers "access denied" also when another program holds the
// target open; then a probe for the right to remove it meets a sharing violation.
FileResult WhyReplaceFailed(const std::u16string& target) {
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED) {
    const Handle probe{CreateFileW(Wide(SystemPath(target).c_str()), DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (probe.handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION)
      return internal::Failure(FileStatus::InUse);
  }
  return FailureFromCode(error);
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    if (InjectedFault(SaveStep::Write)) return false;
    const auto piece = static_cast<DWORD>(std::min(bytes.size(), internal::kWritePiece));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), piece, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// A save's temporary file. Unless the rename has taken it, it goes when the save ends, also when making the
// bytes throws (memory running out while the answer is encoded).
struct Temporary {
  std::u16string name;  // set once the file is created, cleared once it is renamed
  Handle file;
  ~Temporary() {
    if (name.empty()) return;
    if (file.handle != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(file.handle, INVALID_HANDLE_VALUE));
    DeleteFileW(Wide(SystemPath(name).c_str()));
  }
};

// Creates a new temporary file in `folder`, open without sharing: no other process can remove it meanwhile.
FileResult CreateTemporary(const std::u16string& folder, Temporary& temporary) {
  if (InjectedFault(SaveStep::Create)) return LastError();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::u16string name = folder + u"\\" + Ascii(internal::TemporaryName());
    temporary.file.handle =
        CreateFileW(Wide(SystemPath(name).c_str()), GENERIC_WRITE, 0, nullptr, CREATE_NEW, kOwnMark, nullptr);
    if (temporary.file.handle != INVALID_HANDLE_VALUE) {
      temporary.name = std::move(name);
      return {};
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return LastError();
  }
  return LastError();
}

FileResult FillTemporary(Handle& file, const internal::NextBytes& next) {
  for (std::string_view bytes = next(); !bytes.empty(); bytes = next()) {
    if (!WriteAll(file.handle, bytes)) return LastError();
  }
  if (InjectedFault(SaveStep::Flush) || !FlushFileBuffers(file.handle)) return LastError();
  FILE_BASIC_INFO basic{};  // times left as they are
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(file.handle, FileBasicInfo, &basic, sizeof basic)) return LastError();
  return CloseHandle(std::exchange(file.handle, INVALID_HANDLE_VALUE)) ? FileResult{} : LastError();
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
  const DWORD attributes = AttributesFollowingLinks(SystemPath(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DeleteFileAt(const std::u16string& path) {
  return internal::UsablePath(path) && DeleteFileW(Wide(SystemPath(path).c_str())) != 0;
}

FileResult internal::ReadWholeFile(const std::u16string& path, std::string& bytes) {
  if (!internal::UsablePath(path)) return Failure(FileStatus::BadName);
  const std::u16string systemPath = SystemPath(path);
  const Handle file{CreateFileW(Wide(systemPath.c_str()), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();  // a folder is refused as access denied: say what it is
    const DWORD attributes = AttributesFollowingLinks(systemPath);
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return folder ? Failure(FileStatus::NotAFile) : FailureFromCode(error);
  }
  // Only a file on disk: a pipe or a device could keep the read waiting.
  if (GetFileType(file.handle) != FILE_TYPE_DISK) return Failure(FileStatus::NotAFile);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.handle, &size)) return LastError();
  // One byte more than the size, so that the read that finds the end needs no new room.
  bytes.assign(static_cast<size_t>(size.QuadPart) + 1, '\0');
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);  // the file has grown meanwhile
    const auto wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, size_t{1} << 30));
    DWORD got = 0;
    if (!ReadFile(file.handle, bytes.data() + filled, wanted, &got, nullptr)) return LastError();
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return {};
}

FileResult internal::SaveAtomically(const std::u16string& path, const NextBytes& next) {
  if (!internal::UsablePath(path)) return Failure(FileStatus::BadName);
  std::u16string target = FullPath(path);
  FileResult result = FindSaveTarget(target);
  if (result.status != FileStatus::Ok) return result;
  const std::u16string folder = ContainingFolder(target);
  RemoveStaleTemporaries(folder);
  Temporary temporary;
  result = CreateTemporary(folder, temporary);
  if (result.status == FileStatus::Ok) result = FillTemporary(temporary.file, next);
  if (result.status != FileStatus::Ok) return result;
  if (InterruptReceived()) return Failure(FileStatus::Interrupted);
  if (InjectedFault(SaveStep::Rename) ||
      !MoveFileExW(Wide(SystemPath(temporary.name).c_str()), Wide(SystemPath(target).c_str()),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return WhyReplaceFailed(target);
  }
  temporary.name.clear();
  return result;
}

// A byte that starts no valid character becomes one U+FFFD and decoding goes on with the next byte, so a
// broken double-byte character costs one replacement per byte and a line break behind it survives.
void internal::AnsiToUtf16Into(std::string_view bytes, std::u16string& out) {
  const UINT codePage = AnsiCodePage();
  if (codePage == CP_UTF8) {
    out = Utf8ToUtf16(bytes);
    return;
  }
  out.clear();
  out.reserve(bytes.size() + 4);
  DecodePieces(codePage, bytes, kLargePiece, out);
}

std::u16string AnsiToUtf16(std::string_view bytes) {
  std::u16string out;
  internal::AnsiToUtf16Into(bytes, out);
  return out;
}

// The system tells the lead bytes of double-byte code pages only; a code page with longer characters (and
// UTF-8, decoded here by Utf8ToUtf16) is Unusual.
internal::AnsiPiece internal::DecodeAnsiAlone(std::string_view bytes, std::u16string& out) {
  out.clear();
  const UINT codePage = AnsiCodePage();
  CPINFO info{};
  if (codePage == CP_UTF8 || !GetCPInfo(codePage, &info) || info.MaxCharSize > 2) return AnsiPiece::Unusual;
  if (DecodeWhole(codePage, bytes, out)) return AnsiPiece::Character;
  const bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[0]));
  return bytes.size() == 1 && lead ? AnsiPiece::Incomplete : AnsiPiece::Invalid;
}

uint32_t internal::AnsiCodePageId() {
  return AnsiCodePage();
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

bool InterruptReceived() {
  return g_interrupted;
}

void SetInterruptForTesting(bool received) {
  g_interrupted = received;
}

void InstallInterruptAsEscape() {
  SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

// ---- memory -------------------------------------------------------------------------------------------

// The system's heap gives large blocks back by itself.
void GiveBackLargeBlocks() {}

// Large pages need a privilege that a tool does not hold.
void PreferLargePages(void*, size_t) {}

}  // namespace vokta::platform
