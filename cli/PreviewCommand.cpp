// preview: an SVG picture of the transfer file or of an answer.
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Svg.h"
#include "cli/TransferFile.h"
#include "platform/Platform.h"

namespace {

constexpr const char* kCommand = "preview";

constexpr const char* kHelp =
    "Usage: vokta-cli preview [--output PATH.svg] [FILE]\n"
    "\n"
    "Draws every entity of FILE as an SVG picture fitted to the drawing, y axis up, in drawing-size\n"
    "coordinates (each entity's coordinates divided by its layer group's scale unless the file says "
    "\"bz\"),\n"
    "in the entities' display colours; solids of colour 10 in their own RGB colour. FILE may be the host's\n"
    "transfer file or an answer.\n"
    "\n"
    "  --output PATH.svg  where the picture goes (default: standard output)\n"
    "  FILE               the host's transfer file, or an answer (default: JWC_TEMP.TXT in the current\n"
    "                     folder)\n"
    "\n"
    "Exit status: 0 done; 2 usage error, FILE missing or unreadable, or the picture could not be written.\n";

}  // namespace

int RunPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto options = ParseOptions(kCommand, args, {{"output", true}}, err);
  if (!options) return kStatusFailed;
  if (options->Has("help")) {
    out << kHelp;
    return kStatusDone;
  }
  TJGdata jg;
  if (!LoadTransferFile(jg, ResolvePaths(*options).file, kCommand, err)) return kStatusFailed;
  const std::string svg = RenderSvg(jg);
  if (const auto output = options->Value("output")) {
    if (platform::SaveBytesAtomically(PathText(*output), svg)) return kStatusDone;
    Complain(err, kCommand, "cannot write the picture to " + *output);
    return kStatusFailed;
  }
  if (out.write(svg.data(), static_cast<std::streamsize>(svg.size())).flush()) return kStatusDone;
  Complain(err, kCommand, "cannot write to standard output");
  return kStatusFailed;
}
