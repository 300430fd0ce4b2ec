// The process entry of vokta-cli: the arguments as UTF-8, then RunCli.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/Platform.h"

namespace {

int Run(std::vector<std::string> args) {
  std::ios::sync_with_stdio(false);
  try {
    return RunCli(args, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    // Whatever ran out outside the library: no answer was written, the input file stands.
    std::cerr << "vokta-cli: out of memory\n";
    return kStatusFailed;
  }
}

}  // namespace

#ifdef _WIN32
// Wide arguments, so that paths outside the ANSI code page arrive intact.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg(argv[i]);
    args.push_back(platform::Utf16ToUtf8(std::u16string(arg.begin(), arg.end())));
  }
  return Run(std::move(args));
}
#else
int main(int argc, char** argv) {
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
