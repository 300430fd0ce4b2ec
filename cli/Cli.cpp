#include "cli/Cli.h"

#include "cli/Commands.h"
#include "cli/Options.h"

namespace {

constexpr const char* kHelp =
    "Usage: vokta-cli COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "Works on a transfer file of the host CAD program (default: JWC_TEMP.TXT in the current folder), read\n"
    "exactly as the fill dialog reads it.\n"
    "\n"
    "Commands:\n"
    "  fill        fill the triangles of the selected lines, as the dialog's OK does\n"
    "  attributes  send every entity back with changed attributes\n"
    "  dump        the drawing model as JSON on standard output\n"
    "  preview     an SVG picture of the entities\n"
    "\n"
    "  vokta-cli COMMAND --help   options of one command\n"
    "  vokta-cli --version        the version\n"
    "\n"
    "Exit status: 0 done; 1 nothing to answer; 2 usage error, FILE missing or unreadable, or output not\n"
    "written. Messages go to standard error.\n";

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "", "no command given");
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "fill") return RunFill(rest, out, err);
  if (command == "attributes") return RunAttributes(rest, out, err);
  if (command == "dump") return RunDump(rest, out, err);
  if (command == "preview") return RunPreview(rest, out, err);
  if (command == "--help" || command == "-h") {
    out << kHelp;
    return kStatusDone;
  }
  if (command == "--version") {
    out << "vokta-cli " << VOKTA_VERSION << '\n';
    return kStatusDone;
  }
  return UsageError(err, "", "unknown command '" + command + "'");
}
