// dump: the drawing model as JSON on standard output.
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/Options.h"
#include "cli/TransferFile.h"

namespace {

// The command's name on the command line, and the prefix of its messages.
constexpr const char* kCommand = "dump";

constexpr const char* kHelp =
    "Usage: vokta-cli dump [FILE]\n"
    "\n"
    "Reads FILE as the fill dialog does and writes the drawing model to standard output as JSON (UTF-8).\n"
    "The keys are the model's field names; \"Entities\" lists the drawing-order list, one object per entity\n"
    "with its kind code \"yn\", its \"index\" in its kind's array, \"att\" and the record's fields.\n"
    "Numbers read back to the same double; non-finite ones are the strings \"NaN\", \"Infinity\" and\n"
    "\"-Infinity\". A surrogate code unit without its partner in a text is kept as a \\uXXXX escape.\n"
    "\n"
    "  FILE  the host's transfer file, or an answer (default: JWC_TEMP.TXT in the current folder)\n"
    "\n"
    "Exit status: 0 done; 2 usage error, FILE missing or unreadable, or the output could not be written.\n";

// Loads FILE, writes the whole model to out, then checks the stream. A failure to read FILE gives
// status 2 before any JSON is written.
int RunDump(const ParsedOptions& options, std::ostream& out, std::ostream& err) {
  TJGdata jg;
  if (!LoadTransferFile(jg, ResolvePaths(options).file, kCommand, err)) return kStatusFailed;
  WriteModelJson(jg, out);
  // flush() returns the stream, which converts to false once a write has failed. So an error
  // anywhere during WriteModelJson shows up here as status 2.
  if (out.flush()) return kStatusDone;
  Complain(err, kCommand, "cannot write to standard output");
  return kStatusFailed;
}

}  // namespace

// The empty rule list means dump takes no options; only FILE, which ResolvePaths turns into a
// path.
const CliCommand kDumpCommand{kCommand, "the drawing model as JSON on standard output", kHelp, {}, RunDump};
