// The process entry of vokta-cli: the arguments as UTF-8, the standard streams, then RunCli.
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ProcessEnd.h"
#include "cli/StandardStream.h"
#include "platform/Console.h"
#include "platform/LargeFiles.h"
#include "platform/Platform.h"

namespace {

int Run(int argc, vokta::platform::NativeArgChar** argv) {
  // The file, the old answer and the search's tables each take tens of megabytes, one after the other.
  vokta::platform::GiveBackLargeBlocks();
  LeaveObjectsToProcessEnd();
  std::vector<std::string> args;
  for (const std::u16string& arg : vokta::platform::ProgramArguments(argc, argv))
    args.push_back(vokta::platform::Utf16ToUtf8(arg));
  StandardStreamBuffer outBuffer(vokta::platform::StandardStream::Output, true);
  StandardStreamBuffer errBuffer(vokta::platform::StandardStream::Error, false);
  std::ostream out(&outBuffer), err(&errBuffer);
  int status;
  try {
    status = RunCli(args, out, err);
  } catch (const std::bad_alloc&) {
    // Whatever ran out outside the library: no answer was written, the input file stands.
    err << "vokta-cli: out of memory\n";
    status = kStatusFailed;
  }
  out.flush();
  err.flush();
  return status;
}

}  // namespace

#ifdef _WIN32
// Wide arguments, so that paths outside the ANSI code page arrive intact.
int wmain(int argc, wchar_t** argv) {
  return Run(argc, argv);
}
#else
int main(int argc, char** argv) {
  return Run(argc, argv);
}
#endif
