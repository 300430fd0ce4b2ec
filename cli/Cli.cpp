/*
 * RunCli takes the first argument as help, --version or the name of one of the commands in
 * kCommands. It parses the remaining arguments against that command's option rules. Then it either
 * prints the command's help or calls its run function with the same out and err streams. General
 * help lists its commands from the same table, so adding a command here and declaring it in
 * Commands.h puts it in both places.
 */
#include "cli/Cli.h"

#include <algorithm>
#include <iterator>

#include "cli/Commands.h"
#include "cli/Options.h"

namespace {

// The order of this table is the order in which commands appear in the general help. FindCommand
// searches it from the front.
const CliCommand* const kCommands[] = {&kFillCommand, &kAttributesCommand, &kDumpCommand, &kPreviewCommand};

// Names are compared exactly, so "Fill" is not found. An unknown name gives nullptr.
const CliCommand* FindCommand(std::string_view name) {
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                               [&](const CliCommand* c) { return name == c->name; });
  return it == std::end(kCommands) ? nullptr : *it;
}

void WriteGeneralHelp(std::ostream& out) {
  out << "Usage: vokta-cli COMMAND [OPTIONS] [FILE]\n"
         "\n"
         "Works on a transfer file of the host CAD program (default: JWC_TEMP.TXT in the current folder), "
         "read\n"
         "exactly as the fill dialog reads it.\n"
         "\n"
         "Commands:\n";
  for (const CliCommand* c : kCommands) {
    const std::string name = c->name;
    // Pads each name out to column 12. For example, "dump" is followed by 8 spaces, which lines up
    // the summaries.
    out << "  " << name << std::string(12 - name.size(), ' ') << c->summary << '\n';
  }
  out << "\n"
         "  vokta-cli help COMMAND     options of one command (also: vokta-cli COMMAND --help)\n"
         "  vokta-cli --version        the version\n"
         "\n"
         "An answer or a picture is written over a file only when that file is empty or looks like what the\n"
         "command writes: fill and attributes replace a transfer file or an earlier answer, preview an "
         "earlier\n"
         "picture. Anything else (a text, a program, a folder) is left as it is, with exit status 2.\n"
         "\n"
         "Exit status: 0 done; 1 nothing to answer; 2 usage error, FILE missing or unreadable, output "
         "refused\n"
         "or not written. Messages go to standard error.\n";
}

// "help" and "help COMMAND".
int RunHelp(const std::vector<std::string>& topics, std::ostream& out, std::ostream& err) {
  // No topic prints the general help, one topic prints that command's help, and two or more topics
  // are a usage error.
  if (topics.empty()) {
    WriteGeneralHelp(out);
    return kStatusDone;
  }
  if (topics.size() > 1) return UsageError(err, "", "help takes one COMMAND");
  const CliCommand* command = FindCommand(topics[0]);
  if (command == nullptr) return UsageError(err, "", "unknown command '" + topics[0] + "'");
  out << command->help;
  return kStatusDone;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "", "no command given");
  const std::string& name = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // The rest of the arguments become help topics, so "--help fill" works like "help fill".
  if (name == "help" || name == "--help" || name == "-h") return RunHelp(rest, out, err);
  if (name == "--version") {
    out << "vokta-cli " << VOKTA_VERSION << '\n';
    return kStatusDone;
  }
  const CliCommand* command = FindCommand(name);
  if (command == nullptr) return UsageError(err, "", "unknown command '" + name + "'");
  const auto options = ParseOptions(command->name, rest, command->rules, err);
  // ParseOptions has already written its own message; only the status is returned here.
  if (!options) return kStatusFailed;
  // --help is looked at only after the options parse. With a bad option, the usage error wins over
  // the help.
  if (options->Has("help")) {
    out << command->help;
    return kStatusDone;
  }
  return command->run(*options, out, err);
}
