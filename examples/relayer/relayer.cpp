// vokta-relayer: a complete external tool in one file, written with the exchange library. The host writes the
// user's selection into JWC_TEMP.TXT beside the tool and starts it; the tool answers in the same file with
// every selected entity, moved to another layer and given another colour, and ends.
//
//   vokta-relayer [--layer N] [--colour N] [FILE]
//
//   FILE       the transfer file; without it, JWC_TEMP.TXT beside the program (as the host starts it)
//   --layer    layer 0..15 within each entity's own layer group (default 15); "$A" style hexadecimal works
//   too
//   --colour   colour number 1..9 or 101 and above (default 2); texts take it as well
//
// Exit status: 0 answer written; 1 nothing selected (the file stays as the host wrote it); 2 usage error,
// missing or unreadable file, a file that is no transfer file (left as it is), or failed write (the message
// says why).
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <vokta/exchange/JwwGaibu.h>
#include <vokta/platform/Console.h>
#include <vokta/platform/Platform.h>
#include <vokta/util/MyFunc.h>

namespace {

constexpr int kDone = 0;
constexpr int kNothingSelected = 1;
constexpr int kFailed = 2;

struct Options {
  int32_t layer = 15;
  int32_t colour = 2;
  std::u16string file;
};

int Fail(std::string_view message) {
  std::cerr << "vokta-relayer: " << message << '\n';
  return kFailed;
}

bool ParseOptions(const std::vector<std::u16string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    if ((arg == u"--layer" || arg == u"--colour") && i + 1 < args.size()) {
      (arg == u"--layer" ? options.layer : options.colour) = TextToInt(args[++i]);
    } else if (arg.starts_with(u"--") || !options.file.empty()) {
      return false;
    } else {
      options.file = arg;
    }
  }
  return options.layer >= 0 && options.layer <= 15 && options.colour >= 1 && options.colour != 10;
}

int Run(const std::vector<std::u16string>& args) {
  Options options;
  if (!ParseOptions(args, options)) return Fail("usage: vokta-relayer [--layer 0..15] [--colour N] [FILE]");
  if (options.file.empty()) options.file = FolderOf(vokta::platform::ExecutablePath()) + u"JWC_TEMP.TXT";
  const std::string shown = vokta::platform::Utf16ToUtf8(options.file);

  // [snippet read-and-answer]
  TJGdata jg;
  const vokta::TExchangeResult read = jg.ReadTransferFile(options.file);
  if (read.status == vokta::TExchangeStatus::NotATransferFile) return Fail(shown + " is not a transfer file");
  if (!read) return Fail("cannot read " + shown + ": " + read.description());
  if (jg.EntN == 0) {
    std::cerr << "vokta-relayer: nothing selected in " << shown << '\n';
    return kNothingSelected;
  }
  // From reading to writing: every attribute is sent once before the cache suppresses repeats.
  jg.S_Init();
  // Layer group 16 keeps each entity's own; line type, width, cc value: -1 keeps them.
  jg.S_EntAll(16, options.layer, options.colour, -1, -1, options.colour, -1, 0);
  const vokta::TExchangeResult written = jg.WriteTempFile(options.file);
  if (!written) return Fail("cannot write " + shown + ": " + written.description());
  // [end snippet]
  return kDone;
}

}  // namespace

// [snippet arguments]
#ifdef _WIN32
// Wide arguments, so that paths outside the ANSI code page arrive intact.
int wmain(int argc, wchar_t** argv) {
  return Run(vokta::platform::ProgramArguments(argc, argv));
}
#else
int main(int argc, char** argv) {
  return Run(vokta::platform::ProgramArguments(argc, argv));
}
#endif
// [end snippet]
