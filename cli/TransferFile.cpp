#include "cli/TransferFile.h"

#include <filesystem>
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
  return vokta::LooksLikeTransferFile(bytes);
}

}  // namespace

TransferPaths ResolvePaths(const ParsedOptions& options) {
  TransferPaths paths;
  paths.file = options.file.value_or("JWC_TEMP.TXT");
  paths.output = options.Value("output").value_or(paths.file);
  return paths;
}

std::u16string PathText(std::string_view utf8) {
  return vokta::platform::Utf8ToUtf16(utf8);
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

// MayReplace for an answer to a file that is not read otherwise.
bool MayReplaceWithAnswer(const std::string& path, std::string_view command, std::ostream& err) {
  const std::u16string native = PathText(path);
  if (!SomethingAt(native)) return true;
  std::error_code failed;  // a plain file only (links followed): opening a pipe could keep the run waiting
  if (std::filesystem::is_regular_file(native, failed) && vokta::FileLooksLikeTransferFile(native))
    return true;
  return Refuse(path, OutputKind::Answer, command, err);
}

// Loads `file`; a file that is no transfer file is read as well (only an answer is refused over it).
bool Load(TJGdata& jg, const std::string& file, std::string_view command, std::ostream& err) {
  const vokta::TExchangeResult read = jg.ReadTransferFile(PathText(file));
  if (!read && read.status != vokta::TExchangeStatus::NotATransferFile) {
    ComplainAboutFile(err, command, "read", file, read.description());
    return false;
  }
  jg.S_Init();
  return true;
}

}  // namespace

bool MayWriteOver(const std::string& path, OutputKind kind, std::string_view command, std::ostream& err) {
  if (kind == OutputKind::Answer) return MayReplaceWithAnswer(path, command, err);
  return MayReplace(vokta::platform::ReadFileBytes(PathText(path)), path, kind, command, err);
}

bool LoadTransferFile(TJGdata& jg, const std::string& file, std::string_view command, std::ostream& err) {
  return Load(jg, file, command, err);
}

bool OpenForAnswer(TJGdata& jg, const TransferPaths& paths, std::string_view command, std::ostream& err) {
  // Both refusals come before the command's work. When the answer goes over the file itself, as it usually
  // does, the library judged the bytes it read; another place is judged without holding it.
  if (paths.output != paths.file) {
    return MayWriteOver(paths.output, OutputKind::Answer, command, err) && Load(jg, paths.file, command, err);
  }
  const std::u16string native = PathText(paths.file);
  if (SomethingAt(native) && !vokta::platform::FileExists(native))
    return Refuse(paths.file, OutputKind::Answer, command, err);
  if (!Load(jg, paths.file, command, err)) return false;
  return jg.MayAnswerOver(native) || Refuse(paths.output, OutputKind::Answer, command, err);
}

int WriteAnswer(TJGdata& jg, const std::string& output, std::string_view command, std::ostream& err) {
  // A scripter expects an interrupted command to leave its file alone: no answer is written after an
  // interrupt, and a save under way when it comes stops before its rename.
  const auto interrupted = [&] {
    Complain(err, command, "interrupted; " + output + " was left as it was");
    return kStatusInterrupted;
  };
  if (vokta::platform::InterruptReceived()) return interrupted();
  const vokta::TExchangeResult written = jg.WriteTempFile(PathText(output));
  if (written) return kStatusDone;
  if (written.status == vokta::TExchangeStatus::Interrupted) return interrupted();
  if (written.status == vokta::TExchangeStatus::NotATransferFile) {
    Refuse(output, OutputKind::Answer, command, err);
  } else {
    ComplainAboutFile(err, command, "write the answer to", output, written.description());
  }
  return kStatusFailed;
}

bool WritePicture(const std::string& svg, const std::string& output, std::string_view command,
                  std::ostream& err) {
  const vokta::platform::FileResult saved = vokta::platform::SaveBytesAtomically(PathText(output), svg);
  if (saved) return true;
  ComplainAboutFile(err, command, "write the picture to", output, vokta::platform::FileResultText(saved));
  return false;
}

void ComplainAboutFile(std::ostream& err, std::string_view command, std::string_view action,
                       const std::string& path, std::string_view cause) {
  Complain(err, command, "cannot " + std::string(action) + ' ' + path + ": " + std::string(cause));
}
