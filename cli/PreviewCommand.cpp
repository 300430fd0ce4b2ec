// preview: an SVG picture of the transfer file or of an answer, alone or drawn with the file it answers.
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Svg.h"
#include "cli/TransferFile.h"

namespace {

constexpr const char* kCommand = "preview";

constexpr const char* kHelp =
    "Usage: vokta-cli preview [--over INPUT] [-o PATH.svg] [FILE]\n"
    "\n"
    "Draws every entity of FILE as an SVG picture fitted to the drawing, y axis up, in drawing-size\n"
    "coordinates (each entity's coordinates divided by its layer group's scale unless the file says "
    "\"bz\"),\n"
    "in the entities' display colours; solids of colour 10 in their own RGB colour. Solids are filled\n"
    "half-transparent with a thin outline, so that neighbouring ones can be told apart. A legend under the\n"
    "drawing counts the line entities and the solids and shows the solids' colours. FILE may be the host's\n"
    "transfer file or an answer.\n"
    "\n"
    "  --over INPUT       FILE is the answer to INPUT: draw INPUT's entities on top in thin strokes of one\n"
    "                     colour that stands out from the solids (black, else red or blue), so that a\n"
    "                     triangle left unfilled shows as an empty one (fill --preview draws the same\n"
    "                     picture of the run it just did)\n"
    "  -o, --output PATH.svg\n"
    "                     where the picture goes (default: standard output); it replaces only an empty file\n"
    "                     or an earlier picture, anything else is left untouched with status 2\n"
    "  FILE               the host's transfer file, or an answer (default: JWC_TEMP.TXT in the current\n"
    "                     folder)\n"
    "\n"
    "Exit status: 0 done; 2 usage error, FILE or INPUT missing or unreadable, or the picture refused or not\n"
    "written.\n";

int RunPreview(const ParsedOptions& options, std::ostream& out, std::ostream& err) {
  const auto output = options.Value("output");
  // The output path is checked before any file is loaded, so a refused path fails at once without
  // reading FILE or INPUT.
  if (output && !MayWriteOver(*output, OutputKind::Picture, kCommand, err)) return kStatusFailed;
  TJGdata jg;
  // The file is the FILE operand or the default that ResolvePaths gives.
  if (!LoadTransferFile(jg, ResolvePaths(options).file, kCommand, err)) return kStatusFailed;
  TJGdata input;
  const auto over = options.Value("over");
  // Without --over, input stays an empty model that is never used, because RenderSvg then receives
  // null.
  if (over && !LoadTransferFile(input, *over, kCommand, err)) return kStatusFailed;
  // With an input, RenderSvg takes the layer group scales from the answered file and draws that
  // file's entities on top in one contrasting colour.
  const std::string svg = RenderSvg(jg, over ? &input : nullptr);
  if (output) return WritePicture(svg, *output, kCommand, err) ? kStatusDone : kStatusFailed;
  // The flush is part of the test, so a write that fails only when the bytes are pushed out still
  // counts as an error.
  if (out.write(svg.data(), static_cast<std::streamsize>(svg.size())).flush()) return kStatusDone;
  Complain(err, kCommand, "cannot write to standard output");
  return kStatusFailed;
}

}  // namespace

// Only these two rules are declared: "output" takes a value and has the letter 'o', and "over"
// takes a value and has no letter.
const CliCommand kPreviewCommand{kCommand,
                                 "an SVG picture of the entities, or of an answer over the file it answers",
                                 kHelp,
                                 {{"output", true, {}, 'o'}, {"over", true}},
                                 RunPreview};
