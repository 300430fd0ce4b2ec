// attributes: every read entity sent back with the attributes overridden as asked.
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/TransferFile.h"
#include "platform/Platform.h"

namespace {

// The command's name on the command line, and the prefix of every message that UsageError and
// Complain print for this command.
constexpr const char* kCommand = "attributes";

// The text printed for "attributes --help" and "help attributes". The option names and spellings
// it lists must stay the ones that Rules registers from kOverrides.
constexpr const char* kHelp =
    "Usage: vokta-cli attributes [--layer-group N] [--layer N] [--colour N] [--line-type N] [--width N]\n"
    "                            [--text-colour N] [--cc N] [--solid-colour N] [--group-curves]\n"
    "                            [-o PATH] [FILE]\n"
    "\n"
    "Sends every entity of FILE back to the host with the given attributes in place of its own.\n"
    "\n"
    "  --layer-group N   layer group 0..15 (other values keep each entity's own)\n"
    "  --layer N         layer 0..15 (other values keep each entity's own)\n"
    "  --colour N        colour number of lines, circles, arcs, points, markers, dimensions and solids;\n"
    "                    10 gives the solids the colour of --solid-colour\n"
    "  --line-type N     line type number\n"
    "  --width N         line width\n"
    "  --text-colour N   colour number of texts\n"
    "  --cc N            the texts' cc value 0..8\n"
    "  --solid-colour N  RGB colour (red + 256 * green + 65536 * blue) for the solids when --colour is 10\n"
    "                    (default 0)\n"
    "  --group-curves    send the lines of each curve together as one curve, after the other entities\n"
    "  -o, --output PATH where the answer goes (default: over FILE)\n"
    "  FILE              the host's transfer file (default: JWC_TEMP.TXT in the current folder)\n"
    "\n"
    "-1, the default of every attribute option, keeps each entity's own value. The colour options may also "
    "be\n"
    "spelt --color, --text-color and --solid-color.\n"
    "The answer replaces only an empty file, a transfer file or an earlier answer; anything else is left\n"
    "untouched and the run stops with status 2.\n"
    "Ctrl+C stops the run and leaves FILE (or the --output file) as it was.\n"
    "Exit status: 0 done; 1 FILE selects nothing, or Esc stopped the run (the answer then carries no\n"
    "entity); 2 usage error, FILE missing or unreadable,\n"
    "or the answer refused or not written; 130 interrupted, nothing written.\n";

// The overrides in the order the library takes them, with their defaults.
struct Override {
  // The long option name, also the key that RunAttributes passes to ParsedOptions::Value.
  const char* option;
  // A second spelling of the option, or nullptr when there is none. Rules turns nullptr into an
  // empty string.
  const char* alias;
  // The value used when the option is not given. -1 keeps each entity's own value, and the solid
  // colour defaults to 0.
  int32_t value;
};

// Order is binding: RunAttributes passes values[i] as the i-th argument of SendEntAll or
// SendEntAllp. Swapping two entries would make each option set the other's attribute. The eight
// entries match the std::array<int32_t, 8> in RunAttributes.
constexpr Override kOverrides[] = {{"layer-group", nullptr, -1}, {"layer", nullptr, -1},
                                   {"colour", "color", -1},      {"line-type", nullptr, -1},
                                   {"width", nullptr, -1},       {"text-colour", "text-color", -1},
                                   {"cc", nullptr, -1},          {"solid-colour", "solid-color", 0}};

// Two fixed rules come first: the group-curves flag, and output, which takes a value and has the
// short form 'o'. Then each override adds one rule that takes a value.
std::vector<OptionRule> Rules() {
  std::vector<OptionRule> rules{{"group-curves", false}, {"output", true, {}, 'o'}};
  for (const Override& o : kOverrides) rules.push_back({o.option, true, o.alias ? o.alias : ""});
  return rules;
}

// All options are parsed before the interrupt handler is installed and the file is opened, so a
// usage error leaves FILE untouched.
int RunAttributes(const ParsedOptions& options, std::ostream&, std::ostream& err) {
  std::array<int32_t, 8> values{};
  for (size_t i = 0; i < values.size(); ++i) {
    const Override& o = kOverrides[i];
    values[i] = o.value;
    const auto text = options.Value(o.option);
    if (!text) continue;
    // Any int32 is accepted here, so "--layer 20" passes. Beyond the int32 range, no check happens
    // in this function. A non-integer such as "--width x" stops the run with a usage message that
    // names the option.
    const auto value =
        ParseInteger(*text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!value)
      return UsageError(err, kCommand,
                        std::string("--") + o.option + " takes an integer, not '" + *text + "'");
    values[i] = *value;
  }
  const TransferPaths paths = ResolvePaths(options);

  TJGdata jg;
  // From here on an interrupt ends the run cleanly, leaving the file as it was.
  vokta::platform::InstallInterruptAsEscape();
  // If the file cannot be opened for an answer, the run ends with status 2 before anything is
  // sent.
  if (!OpenForAnswer(jg, paths, kCommand, err)) return kStatusFailed;
  // A pointer to a member function, so that one call site serves both ways of sending. Both
  // members must take the same eight int32 arguments.
  const auto send = options.Has("group-curves") ? &TJGdata::SendEntAllp : &TJGdata::SendEntAll;
  const bool completed =
      (jg.*send)(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]);
  // The answer is written even when the send did not complete. Any status other than kStatusDone
  // from writing is returned as it stands.
  if (const int written = WriteAnswer(jg, paths.output, kCommand, err); written != kStatusDone)
    return written;
  if (!completed) {  // Esc (on Windows) stopped it; Ctrl+C has been answered above
    Complain(err, kCommand, "interrupted; the answer carries no entity");
    return kStatusNothingToAnswer;
  }
  // The answer has already been written at this point, so status 1 here still leaves a written
  // file behind.
  if (jg.EntN == 0) {
    Complain(err, kCommand, "nothing selected: " + paths.file + " holds no entity; the answer carries none");
    return kStatusNothingToAnswer;
  }
  return kStatusDone;
}

}  // namespace

const CliCommand kAttributesCommand{kCommand, "send every entity back with changed attributes", kHelp,
                                    Rules(), RunAttributes};
