// The operating-system services that the rest of Vokta needs. This is the only code that touches the OS;
// PlatformWin32.cpp and PlatformPosix.cpp implement it, TextCodec.cpp holds the portable conversions.
// Paths are UTF-16 texts on every system (wchar_t on Windows, UTF-8 bytes on POSIX).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vokta::platform {

// How a text file was (or is to be) encoded.
enum class TextEncoding { Utf8Bom, Utf16LE, Utf16BE, Ansi };

struct TextFile {
  std::u16string text;  // the whole file decoded, byte-order mark removed
  TextEncoding encoding = TextEncoding::Ansi;
};

// ---- files -------------------------------------------------------------------------------------------
// Why a file could not be read or saved.
enum class FileStatus {
  Ok,
  Missing,       // no such file, a folder on the way is missing, or a link leads nowhere
  NotAFile,      // a folder, a device or a pipe stands there
  AccessDenied,  // the system refuses this user
  ReadOnly,      // the file is marked read-only, or the disk is mounted read-only
  InUse,         // another program holds the file
  DiskFull,      // no room left on the disk, or the user's quota is spent
  NameTooLong,   // the name, or the whole path, is longer than the system allows
  BadName,       // empty, with a NUL, or with characters the system does not allow in names
  Interrupted,   // a save stopped before its rename, the old file untouched: an interrupt was received
  Other,         // anything else; systemText says what
};
// What a read or a save returns: true when it succeeded, else why not.
struct FileResult {
  FileStatus status = FileStatus::Ok;
  std::string systemText;  // for Other: the system's own description of the error (UTF-8)

  explicit operator bool() const { return status == FileStatus::Ok; }
};
// The reason in English, to follow "cannot read NAME: " or "cannot write NAME: ".
std::string FileResultText(const FileResult& result);

std::u16string ExecutablePath();  // the running program's full path; empty when the system cannot tell
// True when a file (not a folder) exists at `path`, links followed.
bool FileExists(const std::u16string& path);
// Removes the file at `path` (a link itself, not what it leads to); a read-only file stays, on every system.
bool DeleteFileAt(const std::u16string& path);
// The whole content of the file at `path`; nothing when it is missing, a folder, not a plain file or
// unreadable.
std::optional<std::string> ReadFileBytes(const std::u16string& path);
// The same, saying why it failed: `bytes` holds the content when the result is true.
FileResult ReadFileBytes(const std::u16string& path, std::string& bytes);
// Reads the whole file and decodes it by its byte-order mark (EF BB BF, FF FE, FE FF), else in the ANSI
// code page. Undecodable input becomes U+FFFD. Nothing on failure.
std::optional<TextFile> LoadTextFile(const std::u16string& path);
// Views of the lines of `text`: breaks at CR LF, lone CR and lone LF; a final break adds no empty line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);
// The same lines one at a time: the line that begins at `at`, after which `at` is past its break; nothing
// once the text is used up.
std::optional<std::u16string_view> NextLine(std::u16string_view text, size_t& at);
// The same for bytes: breaks at the bytes CR LF, CR and LF.
std::optional<std::string_view> NextLine(std::string_view bytes, size_t& at);

// Lines of a text to save that are its bytes already: `lines` lines of ASCII text, each ending in CR LF,
// which follow the first `after` of the lines to encode (runs in the order of `after`; a run past the last
// line follows it). ASCII is the same bytes in UTF-8 and every ANSI code page; UTF-16 widens them.
struct EncodedRun {
  size_t after = 0;
  size_t lines = 0;
  std::string_view bytes;
};

// Writes `lines`, each followed by CR LF, as UTF-8 with a byte-order mark (Utf8Bom) or in the ANSI code page
// without one (Ansi), as EncodeLines does. The file is replaced atomically: written to a temporary file
// beside it, flushed and renamed over it. On failure whatever was written is removed and the old file, if
// any, is untouched. The same rules hold on every system:
// - a read-only file is refused (ReadOnly) and left as it is;
// - a symbolic link is followed and the file it leads to is replaced, so the link stays a link; a link that
//   leads nowhere is refused (Missing);
// - the temporary file has a short name of fixed length (".vokta-" 8 hex digits ".tmp"), so every name that
//   the folder can hold can be saved; such files that a killed save left in the folder are removed by the
//   next save there once no process holds them, they are a minute old, and they carry the mark that a
//   save puts on its temporary file while it writes it (a user's file of such a name is never removed);
// - on Windows, paths longer than MAX_PATH are handed to the system in their long form;
// - once an interrupt has been received (InterruptReceived), no save renames its file into place
//   (Interrupted): an interrupted command leaves the file it was to replace as it was.
// `runs`, when given, are lines already encoded, saved between the others as they say.
FileResult SaveTextFile(const std::u16string& path, const std::u16string* lines, size_t count,
                        TextEncoding encoding, std::span<const EncodedRun> runs = {});
// Watches every SaveTextFile made on this thread while it lives (one at a time; the innermost counts):
// before each piece is written, and once more when all are written but the file is not yet renamed into
// place, it is told how many of the lines (those of the runs included) have been encoded so far, and how many
// there are.
// When it answers false the save stops there and fails (FileStatus::Other) as any failed save does: its
// temporary file is removed and the old file stays as it was.
class SaveWatch {
 public:
  using Watch = std::function<bool(size_t written, size_t count)>;
  explicit SaveWatch(Watch watch);
  ~SaveWatch();
  SaveWatch(const SaveWatch&) = delete;
  SaveWatch& operator=(const SaveWatch&) = delete;

 private:
  Watch watch_;
  const SaveWatch* outer_;
  friend FileResult SaveTextFile(const std::u16string&, const std::u16string*, size_t, TextEncoding,
                                 std::span<const EncodedRun>);
};
// The same for bytes already encoded (used by SaveTextFile and by callers that build the bytes themselves).
FileResult SaveBytesAtomically(const std::u16string& path, std::string_view bytes);

// ---- text conversions -------------------------------------------------------------------------------
// Decodes a whole file's bytes as LoadTextFile does (byte-order mark, else the ANSI code page).
TextFile DecodeTextBytes(std::string_view bytes);
std::u16string Utf8ToUtf16(std::string_view bytes);  // invalid sequences become U+FFFD
std::string Utf16ToUtf8(std::u16string_view text);   // lone surrogates become U+FFFD
// UTF-16 in either byte order: an odd last byte becomes U+FFFD, lone surrogates are kept as they are.
std::u16string Utf16BytesToUtf16(std::string_view bytes, bool bigEndian);
// The ANSI code page: the system's on Windows (CP_ACP); elsewhere the iconv encoding named by the
// environment variable VOKTA_ANSI_CODEPAGE, default CP932 (a name iconv does not know falls back to CP932).
std::u16string AnsiToUtf16(std::string_view bytes);  // undecodable bytes become U+FFFD
std::string Utf16ToAnsi(std::u16string_view text);   // characters the code page lacks become "?"
// Encodes `lines` with CR LF after each, appending to `out`: UTF-8 or UTF-16 with the byte-order mark, or
// the ANSI code page without one.
void EncodeLines(const std::u16string* lines, size_t count, TextEncoding encoding, std::string& out);

// ---- locale -----------------------------------------------------------------------------------------
// The user's decimal separator, read once; "." where the system offers none.
char16_t DecimalSeparator();
// `text` in upper case: by the user's locale on Windows, by Unicode's case table elsewhere.
std::u16string UpperCase(std::u16string_view text);

// ---- keyboard ---------------------------------------------------------------------------------------
// Whether Esc is down at this moment (Windows: GetAsyncKeyState; elsewhere: an interrupt was received).
bool EscapeDown();
// Makes an interrupt (Ctrl+C or a request to end: SIGINT or SIGTERM, or the console's Ctrl+C on Windows)
// count as a held Esc from then on, for the command-line tool; a second interrupt ends the process as usual.
// The library never calls it.
void InstallInterruptAsEscape();
// True once such an interrupt has been received.
bool InterruptReceived();

}  // namespace vokta::platform
