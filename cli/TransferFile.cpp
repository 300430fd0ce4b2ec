#include "cli/TransferFile.h"

#include "platform/Platform.h"

TransferPaths ResolvePaths(const ParsedOptions& options) {
  TransferPaths paths;
  paths.file = options.file.value_or("JWC_TEMP.TXT");
  paths.output = options.Value("output").value_or(paths.file);
  return paths;
}

std::u16string PathText(std::string_view utf8) {
  return platform::Utf8ToUtf16(utf8);
}

bool LoadTransferFile(TJGdata& jg, const std::string& file, std::string_view command, std::ostream& err) {
  const std::u16string path = PathText(file);
  if (!platform::FileExists(path)) {
    Complain(err, command, "cannot read " + file + ": no such file, or not a file");
    return false;
  }
  if (!jg.OpenTempFile(path)) {
    Complain(err, command, "cannot read " + file + (jg.RanOutOfMemory() ? ": out of memory" : ""));
    return false;
  }
  jg.S_Init();
  return true;
}

bool WriteAnswer(TJGdata& jg, const std::string& output, std::string_view command, std::ostream& err) {
  if (jg.WriteTempFile(PathText(output))) return true;
  Complain(err, command,
           "cannot write the answer to " + output + (jg.RanOutOfMemory() ? ": out of memory" : ""));
  return false;
}
