// The OS part of the platform layer on POSIX systems. Paths are UTF-8 there.
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <malloc.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#include <sys/xattr.h>
#endif
#include <wctype.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/LargeFiles.h"
#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace vokta::platform {
namespace {

// ---- paths and files -----------------------------------------------------------------------------------

std::optional<std::string> NativePath(const std::u16string& path) {
  if (!internal::UsablePath(path)) return std::nullopt;
  return Utf16ToUtf8(path);
}

// Closes a descriptor when the scope ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

FileResult FailureFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return internal::Failure(FileStatus::Missing);
    case EISDIR:
    case ENXIO:
      return internal::Failure(FileStatus::NotAFile);
    case EACCES:
    case EPERM:
      return internal::Failure(FileStatus::AccessDenied);
    case EROFS:
      return internal::Failure(FileStatus::ReadOnly);
    case ETXTBSY:
    case EBUSY:
      return internal::Failure(FileStatus::InUse);
    case ENOSPC:
    case EDQUOT:
      return internal::Failure(FileStatus::DiskFull);
    case ENAMETOOLONG:
      return internal::Failure(FileStatus::NameTooLong);
    case EILSEQ:
      return internal::Failure(FileStatus::BadName);
    default:
      return internal::Failure(FileStatus::Other, std::generic_category().message(error));
  }
}

FileResult LastError() {
  return FailureFromErrno(errno);
}

// True when the test fault armed for `step` strikes now; it fails as an input/output error would.
bool InjectedFault(SaveStep step) {
  if (!internal::SaveStepFails(step)) return false;
  errno = EIO;
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (InjectedFault(SaveStep::Write)) return false;
    const size_t piece = std::min(bytes.size(), internal::kWritePiece);
    const ssize_t written = write(fd, bytes.data(), piece);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// A file with no write permission for anyone is read-only: Vokta neither replaces nor removes it, even as the
// superuser, who may write anything (so it keeps away from it as the system does on Windows).
bool IsReadOnly(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Where a save writes: the folder, open, and the name in it of the file to replace.
struct SavePlace {
  Descriptor folder;
  std::string name;
};

// The file that saving to `path` replaces: `path` itself, or where a symbolic link in its place leads.
// Refused when a link leads nowhere, when something other than a plain file stands there, and when the
// file is read-only.
FileResult FindSaveTarget(std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? FileResult{} : LastError();
  if (S_ISLNK(info.st_mode)) {
    char* const resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return LastError();
    path = resolved;
    free(resolved);
    if (stat(path.c_str(), &info) != 0) return LastError();
  }
  if (!S_ISREG(info.st_mode)) return internal::Failure(FileStatus::NotAFile);
  if (IsReadOnly(info)) return internal::Failure(FileStatus::ReadOnly);
  if (access(path.c_str(), W_OK) != 0) return LastError();
  return {};
}

FileResult OpenSavePlace(const std::string& path, SavePlace& place) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  place.name = slash == std::string::npos ? path : path.substr(slash + 1);
  place.folder.fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return place.folder.fd < 0 ? LastError() : FileResult{};
}

// A save marks its temporary file as its own with an extended attribute that holds the file's name, so that
// the sweep below can tell a leftover of a killed save from a user's file that merely has such a name. Where
// the file system keeps no such attributes (or off Linux) nothing is marked, and such leftovers stay.
constexpr const char* kOwnMark = "user.vokta.save";

void MarkAsOwn([[maybe_unused]] int fd, [[maybe_unused]] const std::string& name) {
#ifdef __linux__
  fsetxattr(fd, kOwnMark, name.data(), name.size(), 0);
#endif
}

void RemoveOwnMark([[maybe_unused]] int fd) {
#ifdef __linux__
  fremovexattr(fd, kOwnMark);
#endif
}

bool MarkedAsOwn([[maybe_unused]] int fd, [[maybe_unused]] std::string_view name) {
#ifdef __linux__
  char mark[64];
  const ssize_t length = fgetxattr(fd, kOwnMark, mark, sizeof mark);
  return length >= 0 && std::string_view(mark, static_cast<size_t>(length)) == name;
#else
  return false;
#endif
}

// A leftover of a killed save, proven so: a plain file of this user with one name only, not read-only,
// carrying the mark of a save under this very name, that no process holds (a save keeps its lock until its
// file is renamed) and that has not been written for a while.
bool IsStaleLeftover(int fd, std::string_view name, time_t staleBefore) {
  struct stat info {};
  return flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
         info.st_nlink == 1 && info.st_uid == geteuid() && !IsReadOnly(info) && info.st_mtime < staleBefore &&
         MarkedAsOwn(fd, name);
}

// Removes what killed saves left in the folder. Whatever fails, or cannot be proven a leftover, is left.
void RemoveStaleTemporaries(int folder) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* const dir = listing < 0 ? nullptr : fdopendir(listing);
  if (dir == nullptr) {
    if (listing >= 0) close(listing);
    return;
  }
  const time_t staleBefore = time(nullptr) - internal::kStaleSeconds;
  while (const dirent* entry = readdir(dir)) {
    if (!internal::IsTemporaryName(entry->d_name)) continue;
    Descriptor file{openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd >= 0 && IsStaleLeftover(file.fd, entry->d_name, staleBefore))
      unlinkat(folder, entry->d_name, 0);
  }
  closedir(dir);
}

// A save's temporary file. Unless the rename has taken it, it goes when the save ends, also when making the
// bytes throws (memory running out while the answer is encoded).
struct Temporary {
  int folder = -1;
  std::string name;  // set once the file is created, cleared once it is renamed
  Descriptor file;
  ~Temporary() {
    if (!name.empty()) unlinkat(folder, name.c_str(), 0);
  }
};

// Creates a new temporary file in the save's folder and locks it as this save's own.
FileResult CreateTemporary(const SavePlace& place, Temporary& temporary) {
  if (InjectedFault(SaveStep::Create)) return LastError();
  temporary.folder = place.folder.fd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = internal::TemporaryName();
    temporary.file.fd = openat(place.folder.fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temporary.file.fd >= 0) {
      flock(temporary.file.fd, LOCK_EX);
      MarkAsOwn(temporary.file.fd, name);
      temporary.name = std::move(name);
      return {};
    }
    if (errno != EEXIST) return LastError();
  }
  return LastError();
}

// Writes and flushes the temporary file; the replaced file's permissions carry over. It stays open, and so
// locked, until it is renamed: a sweep of another save never takes it meanwhile, however slow the disk.
FileResult FillTemporary(Descriptor& file, const SavePlace& place, const internal::NextBytes& next) {
  struct stat old {};
  if (fstatat(place.folder.fd, place.name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode)) {
    fchmod(file.fd, old.st_mode & 07777);
  }
  off_t written = 0;
  for (std::string_view bytes = next(); !bytes.empty(); bytes = next()) {
    if (!WriteAll(file.fd, bytes)) return LastError();
#ifdef __linux__
    // Starts writing each piece to the disk while the next is encoded, so that the fsync below waits only
    // for the last ones.
    sync_file_range(file.fd, written, static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
#endif
    written += static_cast<off_t>(bytes.size());
  }
  if (InjectedFault(SaveStep::Flush) || fsync(file.fd) != 0) return LastError();
  return {};
}

// Creates, fills and renames the temporary file over the target.
FileResult ReplaceAtomically(const SavePlace& place, const internal::NextBytes& next) {
  Temporary temporary;
  FileResult result = CreateTemporary(place, temporary);
  if (result.status == FileStatus::Ok) result = FillTemporary(temporary.file, place, next);
  if (result.status != FileStatus::Ok) return result;
  if (InterruptReceived()) return internal::Failure(FileStatus::Interrupted);
  if (InjectedFault(SaveStep::Rename) ||
      renameat(place.folder.fd, temporary.name.c_str(), place.folder.fd, place.name.c_str()) != 0) {
    return LastError();
  }
  temporary.name.clear();
  RemoveOwnMark(temporary.file.fd);  // the answer in its place is no leftover
  return result;
}

// ---- the ANSI code page --------------------------------------------------------------------------------

constexpr const char* kDefaultCodePage = "CP932";
constexpr const char* kNativeUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// The two iconv descriptors of the code page in use. An iconv descriptor keeps state, so every use holds
// the lock. When not even CP932 opens, the descriptors stay closed and only ASCII converts.
class AnsiConverter {
 public:
  std::unique_lock<std::mutex> Lock() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!opened_) Open();
    return lock;
  }
  void Select(std::string_view name) {
    std::lock_guard<std::mutex> lock(mutex_);
    Close();
    name_ = name;
    ++id_;
  }
  uint32_t id() const { return id_; }
  iconv_t decoder() const { return decoder_; }
  iconv_t encoder() const { return encoder_; }

 private:
  static bool IsOpen(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }
  void Open() {
    opened_ = true;
    const char* variable = std::getenv("VOKTA_ANSI_CODEPAGE");
    const std::string wanted = !name_.empty() ? name_ : variable && *variable ? variable : kDefaultCodePage;
    if (!OpenBoth(wanted)) OpenBoth(kDefaultCodePage);
  }
  bool OpenBoth(const std::string& name) {
    decoder_ = iconv_open(kNativeUtf16, name.c_str());
    encoder_ = iconv_open(name.c_str(), kNativeUtf16);
    if (IsOpen(decoder_) && IsOpen(encoder_)) return true;
    CloseBoth();
    return false;
  }
  void CloseBoth() {
    if (IsOpen(decoder_)) iconv_close(decoder_);
    if (IsOpen(encoder_)) iconv_close(encoder_);
    decoder_ = encoder_ = reinterpret_cast<iconv_t>(-1);
  }
  void Close() {
    CloseBoth();
    opened_ = false;
  }

  std::mutex mutex_;
  std::string name_;             // set by tests; empty: the environment's
  std::atomic<uint32_t> id_{1};  // changes with the code page
  bool opened_ = false;
  iconv_t decoder_ = reinterpret_cast<iconv_t>(-1);
  iconv_t encoder_ = reinterpret_cast<iconv_t>(-1);
};

AnsiConverter& Converter() {
  static AnsiConverter converter;
  return converter;
}

// Runs `cd` over `in` into `out` (whose elements are `Unit`s), growing `out` as needed. At a sequence the
// converter rejects, `onError` appends its replacement and says how many input bytes to skip.
template <typename Unit, typename OnError>
void Convert(iconv_t cd, std::string_view in, std::basic_string<Unit>& out, OnError onError) {
  char* source = const_cast<char*>(in.data());
  size_t sourceLeft = in.size();
  size_t used = 0;
  const auto makeRoom = [&out, &used] {
    if (out.size() - used < 8) out.resize(out.size() * 2 + 16);
  };
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (sourceLeft > 0) {
    makeRoom();
    char* target = reinterpret_cast<char*>(out.data() + used);
    size_t targetLeft = (out.size() - used) * sizeof(Unit);
    const size_t result = iconv(cd, &source, &sourceLeft, &target, &targetLeft);
    used = out.size() - targetLeft / sizeof(Unit);
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    makeRoom();
    const size_t skip = onError(std::string_view(source, sourceLeft), out, used);
    source += skip;
    sourceLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
}

// The UTF-16 unit at index `unit` of native-order bytes; 0 past their end.
uint32_t UnitAt(std::string_view units, size_t unit) {
  char16_t c = 0;
  if (units.size() >= 2 * (unit + 1)) std::memcpy(&c, units.data() + 2 * unit, 2);
  return c;
}

// ---- locale --------------------------------------------------------------------------------------------

// The user's character-type locale, or nothing when none can be made (then only ASCII letters change).
locale_t UserCtypeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  return locale;
}

uint32_t UpperCodePoint(uint32_t c) {
  if (c >= u'a' && c <= u'z') return c - (u'a' - u'A');
  const locale_t locale = UserCtypeLocale();
  if (locale == static_cast<locale_t>(nullptr)) return c;
  const auto upper = static_cast<uint32_t>(towupper_l(static_cast<wint_t>(c), locale));
  return upper > 0x10FFFF || internal::IsHighSurrogate(upper) || internal::IsLowSurrogate(upper) ? c : upper;
}

// ---- keyboard ------------------------------------------------------------------------------------------

volatile std::sig_atomic_t g_interrupted = 0;
std::atomic<EscapeProbe> g_escapeProbe{nullptr};

extern "C" void NoteInterrupt(int) {
  g_interrupted = 1;
}

}  // namespace

char16_t internal::SystemDecimalSeparator() {
  const locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return u'.';
  const std::u16string radix = Utf8ToUtf16(nl_langinfo_l(RADIXCHAR, locale));
  freelocale(locale);
  return radix.size() == 1 ? radix[0] : u'.';
}

std::u16string ExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < buffer.size()) {
      return Utf8ToUtf16(std::string_view(buffer).substr(0, static_cast<size_t>(length)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool FileExists(const std::u16string& path) {
  const auto native = NativePath(path);
  struct stat info {};
  return native && stat(native->c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DeleteFileAt(const std::u16string& path) {
  const auto native = NativePath(path);
  struct stat info {};
  return native && lstat(native->c_str(), &info) == 0 && !IsReadOnly(info) && unlink(native->c_str()) == 0;
}

FileResult internal::ReadWholeFile(const std::u16string& path, std::string& bytes) {
  const auto native = NativePath(path);
  if (!native) return Failure(FileStatus::BadName);
  // Non-blocking, so that a named pipe in place of the file cannot hang the open; such a thing is refused.
  Descriptor file{open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat info {};
  if (file.fd < 0 || fstat(file.fd, &info) != 0) return LastError();
  if (!S_ISREG(info.st_mode)) return Failure(FileStatus::NotAFile);
  // One byte more than the size, so that the read that finds the end needs no new room.
  bytes.assign(static_cast<size_t>(info.st_size) + 1, '\0');
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);  // the file has grown meanwhile
    const ssize_t got = read(file.fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LastError();
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return {};
}

FileResult internal::SaveAtomically(const std::u16string& path, const NextBytes& next) {
  auto target = NativePath(path);
  if (!target) return Failure(FileStatus::BadName);
  FileResult result = FindSaveTarget(*target);
  SavePlace place;
  if (result.status == FileStatus::Ok) result = OpenSavePlace(*target, place);
  if (result.status != FileStatus::Ok) return result;
  RemoveStaleTemporaries(place.folder.fd);
  result = ReplaceAtomically(place, next);
  if (result.status == FileStatus::Ok) fsync(place.folder.fd);  // makes the rename itself durable
  return result;
}

// A byte the code page cannot decode becomes one U+FFFD and decoding goes on with the next byte, so a
// broken double-byte character costs one replacement per byte and a line break behind it survives.
void internal::AnsiToUtf16Into(std::string_view bytes, std::u16string& out) {
  out.resize(bytes.size());
  AnsiConverter& converter = Converter();
  const auto lock = converter.Lock();
  const auto replaceByte = [](std::string_view, std::u16string& text, size_t& used) {
    text[used++] = u'\uFFFD';
    return size_t{1};
  };
  if (converter.decoder() == reinterpret_cast<iconv_t>(-1)) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      out[i] = static_cast<unsigned char>(bytes[i]) < 0x80 ? static_cast<char16_t>(bytes[i]) : u'\uFFFD';
    }
    return;
  }
  Convert(converter.decoder(), bytes, out, replaceByte);
}

std::u16string AnsiToUtf16(std::string_view bytes) {
  std::u16string out;
  internal::AnsiToUtf16Into(bytes, out);
  if (out.capacity() > 2 * out.size() + 64) out.shrink_to_fit();
  return out;
}

internal::AnsiPiece internal::DecodeAnsiAlone(std::string_view bytes, std::u16string& out) {
  out.clear();
  AnsiConverter& converter = Converter();
  const auto lock = converter.Lock();
  const iconv_t cd = converter.decoder();
  if (cd == reinterpret_cast<iconv_t>(-1)) {  // only ASCII converts
    if (static_cast<unsigned char>(bytes[0]) >= 0x80) return AnsiPiece::Invalid;
    if (bytes.size() > 1) return AnsiPiece::Unusual;
    out.push_back(static_cast<char16_t>(bytes[0]));
    return AnsiPiece::Character;
  }
  char16_t units[16];
  char* source = const_cast<char*>(bytes.data());
  size_t sourceLeft = bytes.size();
  char* target = reinterpret_cast<char*>(units);
  size_t targetLeft = sizeof units;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const size_t result = iconv(cd, &source, &sourceLeft, &target, &targetLeft);
  const int error = errno;
  out.assign(units, (sizeof units - targetLeft) / sizeof(char16_t));
  if (result != static_cast<size_t>(-1) && sourceLeft == 0) return AnsiPiece::Character;
  if (result == static_cast<size_t>(-1) && sourceLeft == bytes.size() && out.empty()) {
    if (error == EILSEQ) return AnsiPiece::Invalid;
    if (error == EINVAL) return AnsiPiece::Incomplete;
  }
  return AnsiPiece::Unusual;
}

uint32_t internal::AnsiCodePageId() {
  return Converter().id();
}

// A character the code page lacks, and a lone surrogate, becomes one "?".
std::string Utf16ToAnsi(std::u16string_view text) {
  const std::string_view units(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  std::string out(text.size() * 2, '\0');
  AnsiConverter& converter = Converter();
  const auto lock = converter.Lock();
  const auto replaceCharacter = [](std::string_view rest, std::string& bytes, size_t& used) {
    bytes[used++] = '?';
    const bool pair = internal::IsHighSurrogate(UnitAt(rest, 0)) && internal::IsLowSurrogate(UnitAt(rest, 1));
    return pair ? size_t{4} : size_t{2};
  };
  if (converter.encoder() == reinterpret_cast<iconv_t>(-1)) {
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) out[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return out;
  }
  Convert(converter.encoder(), units, out, replaceCharacter);
  return out;
}

void SetAnsiCodePageForTesting(std::string_view name) {
  Converter().Select(name);
}

std::u16string UpperCase(std::u16string_view text) {
  std::u16string out(2 * text.size(), u'\0');  // room for every unit to become a pair
  char16_t* o = out.data();
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (internal::IsHighSurrogate(c) && i + 1 < text.size() && internal::IsLowSurrogate(text[i + 1])) {
      c = internal::CombineSurrogates(c, text[++i]);
    }
    o = internal::PutCodePoint(UpperCodePoint(c), o);
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

bool EscapeDown() {
  const EscapeProbe probe = g_escapeProbe;
  return probe != nullptr ? probe() : g_interrupted != 0;
}

bool InterruptReceived() {
  return g_interrupted != 0;
}

void SetInterruptForTesting(bool received) {
  g_interrupted = received ? 1 : 0;
}

void SetEscapeProbeForTesting(EscapeProbe probe) {
  g_escapeProbe = probe;
}

void InstallInterruptAsEscape() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second Ctrl+C ends the program as usual
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// ---- memory -------------------------------------------------------------------------------------------

void GiveBackLargeBlocks() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 1 << 20);  // also keeps the C library from raising the bound again
#endif
}

void PreferLargePages(void* data, size_t bytes) {
#ifdef __linux__
  constexpr uintptr_t kLargePage = uintptr_t{1} << 21;
  const auto start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t last = (start + bytes) & ~(kLargePage - 1);
  // Only advice: when the system has no large page to spare, the block takes small ones as before.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace vokta::platform
