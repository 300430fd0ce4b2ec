#include "cli/TransferFile.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "cli/Cli.h"
#include "cli/Svg.h"
#include "exchange/TransferFileGuard.h"
#include "platform/Platform.h"

namespace {

// Whether anything at all stands at `path`: a file, a folder, a link (even one that leads nowhere).
bool SomethingAt(const std::u16string& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(path), ignored));
}

bool Replaceable(std::string_view bytes, OutputKind kind) {
  if (kind == OutputKind::Picture) return bytes.empty() || IsOwnPicture(bytes);
  return LooksLikeTransferFile(bytes);
}

// The cause to name when the library ran out of memory; empty otherwise (the platform layer's reason then).
std::string_view OutOfMemoryCause(const TJGdata& jg) {
  return jg.RanOutOfMemory() ? "out of memory" : "";
}

}  // namespace

TransferPaths ResolvePaths(const ParsedOptions& options) {
  TransferPaths paths;
  paths.file = options.file.value_or("JWC_TEMP.TXT");
  paths.output = options.Value("output").value_or(paths.file);
  return paths;
}

std::u16string PathText(std::string_view utf8) {
  return platform::Utf8ToUtf16(utf8);
}

namespace {

bool Refuse(const std::string& path, OutputKind kind, std::string_view command, std::ostream& err) {
  const char* what = kind == OutputKind::Answer ? "a transfer file" : "a picture written by vokta-cli";
  Complain(err, command, path + " does not look like " + what + "; it was left untouched");
  return false;
}

// Whether `bytes`, what stands at `path` (nothing when it could not be read), may be replaced; a message when
// not.
bool MayReplace(const std::optional<std::string>& bytes, const std::string& path, OutputKind kind,
                std::string_view command, std::ostream& err) {
  if (bytes ? Replaceable(*bytes, kind) : !SomethingAt(PathText(path))) return true;
  return Refuse(path, kind, command, err);
}

// Whether the plain file at `path` looks like a transfer file, read a piece at a time and only as far as
// needed: a large file of anything else is refused after its first piece, and none is held whole.
bool FileLooksLikeTransferFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  TransferFileJudge judge;
  std::string piece(size_t{1} << 20, '\0');
  while (!judge.Refused() && file) {
    file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    judge.Take(std::string_view(piece.data(), static_cast<size_t>(file.gcount())));
  }
  return !file.bad() && judge.Verdict();
}

// MayReplace for an answer to a file that is not read otherwise.
bool MayReplaceWithAnswer(const std::string& path, std::string_view command, std::ostream& err) {
  const std::u16string native = PathText(path);
  if (!SomethingAt(native)) return true;
  std::error_code failed;  // a plain file only (links followed): opening a pipe could keep the run waiting
  if (std::filesystem::is_regular_file(native, failed) && FileLooksLikeTransferFile(native)) return true;
  return Refuse(path, OutputKind::Answer, command, err);
}

// Loads `file` from `bytes`, read from it already, or from the file itself when there are none.
bool Load(TJGdata& jg, const std::string& file, std::optional<std::string> bytes, std::string_view command,
          std::ostream& err) {
  const std::u16string path = PathText(file);
  if (!platform::FileExists(path)) {
    ComplainAboutFile(err, command, "read", file, "no such file, or not a file");
    return false;
  }
  if (!(bytes ? jg.ReadTempBytes(std::move(*bytes)) : jg.OpenTempFile(path))) {
    ComplainAboutFile(err, command, "read", file, OutOfMemoryCause(jg));
    return false;
  }
  jg.S_Init();
  return true;
}

}  // namespace

bool MayWriteOver(const std::string& path, OutputKind kind, std::string_view command, std::ostream& err) {
  if (kind == OutputKind::Answer) return MayReplaceWithAnswer(path, command, err);
  return MayReplace(platform::ReadFileBytes(PathText(path)), path, kind, command, err);
}

bool LoadTransferFile(TJGdata& jg, const std::string& file, std::string_view command, std::ostream& err) {
  return Load(jg, file, std::nullopt, command, err);
}

bool OpenForAnswer(TJGdata& jg, const TransferPaths& paths, std::string_view command, std::ostream& err) {
  // When the answer goes over the file itself, as it usually does, the file is read once: the bytes that
  // show it may be replaced are the ones loaded. Otherwise the answer's place is judged without holding it.
  if (paths.output != paths.file) {
    return MayWriteOver(paths.output, OutputKind::Answer, command, err) &&
           Load(jg, paths.file, std::nullopt, command, err);
  }
  std::optional<std::string> bytes = platform::ReadFileBytes(PathText(paths.output));
  if (!MayReplace(bytes, paths.output, OutputKind::Answer, command, err)) return false;
  return Load(jg, paths.file, std::move(bytes), command, err);
}

int WriteAnswer(TJGdata& jg, const std::string& output, std::string_view command, std::ostream& err) {
  // A scripter expects an interrupted command to leave its file alone: no answer is written after an
  // interrupt, and a save under way when it comes stops before its rename.
  if (!platform::InterruptReceived() && jg.WriteTempFile(PathText(output))) return kStatusDone;
  if (platform::InterruptReceived()) {
    Complain(err, command, "interrupted; " + output + " was left as it was");
    return kStatusInterrupted;
  }
  ComplainAboutFile(err, command, "write the answer to", output, OutOfMemoryCause(jg));
  return kStatusFailed;
}

bool WritePicture(const std::string& svg, const std::string& output, std::string_view command,
                  std::ostream& err) {
  if (platform::SaveBytesAtomically(PathText(output), svg)) return true;
  ComplainAboutFile(err, command, "write the picture to", output);
  return false;
}

void ComplainAboutFile(std::ostream& err, std::string_view command, std::string_view action,
                       const std::string& path, std::string_view cause) {
  // Without a cause of its own, the reason is the one the platform layer gave for the last load or save.
  const std::string reason =
      cause.empty() ? platform::FileResultText(platform::LastFileResult()) : std::string(cause);
  Complain(err, command, "cannot " + std::string(action) + ' ' + path + ": " + reason);
}
