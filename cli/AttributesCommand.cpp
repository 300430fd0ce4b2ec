// attributes: every read entity sent back with the attributes overridden as asked.
#include <array>
#include <limits>
#include <optional>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/TransferFile.h"
#include "platform/Platform.h"

namespace {

constexpr const char* kCommand = "attributes";

constexpr const char* kHelp =
    "Usage: vokta-cli attributes [--layer-group N] [--layer N] [--colour N] [--line-type N] [--width N]\n"
    "                            [--text-colour N] [--cc N] [--solid-colour N] [--group-curves]\n"
    "                            [--output PATH] [FILE]\n"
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
    "  --output PATH     where the answer goes (default: over FILE)\n"
    "  FILE              the host's transfer file (default: JWC_TEMP.TXT in the current folder)\n"
    "\n"
    "-1, the default of every attribute option, keeps each entity's own value.\n"
    "Ctrl+C stops the run like Esc: the answer then carries no entity.\n"
    "Exit status: 0 done; 1 interrupted; 2 usage error, FILE missing or unreadable, or the answer could not\n"
    "be written.\n";

// The overrides in the order the library takes them, with their defaults.
struct Override {
  const char* option;
  int32_t value;
};

}  // namespace

int RunAttributes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::array<Override, 8> overrides{{{"layer-group", -1},
                                     {"layer", -1},
                                     {"colour", -1},
                                     {"line-type", -1},
                                     {"width", -1},
                                     {"text-colour", -1},
                                     {"cc", -1},
                                     {"solid-colour", 0}}};
  std::vector<OptionRule> rules{{"group-curves", false}, {"output", true}};
  for (const Override& o : overrides) rules.push_back({o.option, true});
  const auto options = ParseOptions(kCommand, args, rules, err);
  if (!options) return kStatusFailed;
  if (options->Has("help")) {
    out << kHelp;
    return kStatusDone;
  }
  for (Override& o : overrides) {
    const auto text = options->Value(o.option);
    if (!text) continue;
    const auto value =
        ParseInteger(*text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!value)
      return UsageError(err, kCommand,
                        std::string("--") + o.option + " takes an integer, not '" + *text + "'");
    o.value = *value;
  }
  const TransferPaths paths = ResolvePaths(*options);

  TJGdata jg;
  if (!LoadTransferFile(jg, paths.file, kCommand, err)) return kStatusFailed;
  platform::InstallInterruptAsEscape();
  const auto send = options->Has("group-curves") ? &TJGdata::S_EntAllp : &TJGdata::S_EntAll;
  (jg.*send)(overrides[0].value, overrides[1].value, overrides[2].value, overrides[3].value,
             overrides[4].value, overrides[5].value, overrides[6].value, overrides[7].value);
  const bool interrupted = platform::EscapeDown();
  if (!WriteAnswer(jg, paths.output, kCommand, err)) return kStatusFailed;
  if (!interrupted) return kStatusDone;
  Complain(err, kCommand, "interrupted; the answer carries no entity");
  return kStatusNothingToAnswer;
}
