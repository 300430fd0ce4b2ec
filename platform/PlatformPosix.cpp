// The OS part of the platform layer on POSIX systems. Paths are UTF-8 there.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace platform {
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

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (internal::SaveStepFails(SaveStep::Write)) return false;
    const size_t piece = std::min(bytes.size(), internal::kWritePiece);
    const ssize_t written = write(fd, bytes.data(), piece);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Creates a new file beside `target` under a name nobody else uses; -1 when that is impossible.
int CreateTemporaryBeside(const std::string& target, std::string& name) {
  static std::atomic<unsigned> counter{0};
  if (internal::SaveStepFails(SaveStep::Create)) return -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target + ".vokta-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes the rename itself durable; a folder that cannot be synchronised changes nothing for the caller.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  Descriptor dir{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) fsync(dir.fd);
}

// Writes, flushes and closes the temporary file; the replaced file's permissions carry over.
bool FillTemporary(int fd, const std::string& target, const internal::NextBytes& next) {
  Descriptor file{fd};
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(file.fd, old.st_mode & 07777);
  for (std::string_view bytes = next(); !bytes.empty(); bytes = next()) {
    if (!WriteAll(file.fd, bytes)) return false;
  }
  if (internal::SaveStepFails(SaveStep::Flush) || fsync(file.fd) != 0) return false;
  file.fd = -1;
  return close(fd) == 0;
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
  }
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
  std::string name_;  // set by tests; empty: the environment's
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
  return native && unlink(native->c_str()) == 0;
}

std::optional<std::string> ReadFileBytes(const std::u16string& path) {
  const auto native = NativePath(path);
  if (!native) return std::nullopt;
  // Non-blocking, so that a named pipe in place of the file cannot hang the open; such a thing is refused.
  Descriptor file{open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat info {};
  if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // One byte more than the size, so that the read that finds the end needs no new room.
  std::string bytes(static_cast<size_t>(info.st_size) + 1, '\0');
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);  // the file has grown meanwhile
    const ssize_t got = read(file.fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

namespace {

// What a save's failure means to the user, from errno.
SaveFailure SaveFailureOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return SaveFailure::AccessDenied;
    case ENOSPC:
    case EDQUOT:
      return SaveFailure::DiskFull;
    case ETXTBSY:
    case EBUSY:
      return SaveFailure::InUse;
    default:
      return SaveFailure::Other;
  }
}

}  // namespace

bool internal::SaveAtomically(const std::u16string& path, const NextBytes& next) {
  errno = 0;  // a test fault leaves no error of the system's
  const auto target = NativePath(path);
  if (!target) return internal::SaveFailed(SaveFailure::Other);
  std::string temporary;
  const int fd = CreateTemporaryBeside(*target, temporary);
  if (fd < 0) return internal::SaveFailed(SaveFailureOf(errno));
  const bool saved = FillTemporary(fd, *target, next) && !internal::SaveStepFails(SaveStep::Rename) &&
                     rename(temporary.c_str(), target->c_str()) == 0;
  if (!saved) {
    internal::SaveFailed(SaveFailureOf(errno));
    unlink(temporary.c_str());
    return false;
  }
  SyncFolderOf(*target);
  return true;
}

// A byte the code page cannot decode becomes one U+FFFD and decoding goes on with the next byte, so a
// broken double-byte character costs one replacement per byte and a line break behind it survives.
std::u16string AnsiToUtf16(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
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
    return out;
  }
  Convert(converter.decoder(), bytes, out, replaceByte);
  if (out.capacity() > 2 * out.size() + 64) out.shrink_to_fit();
  return out;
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

void SetEscapeProbeForTesting(EscapeProbe probe) {
  g_escapeProbe = probe;
}

void InstallInterruptAsEscape() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second Ctrl+C ends the program as usual
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace platform
