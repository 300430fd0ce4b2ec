// fill: the dialog's OK and close without the dialog.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/PreviewShapes.h"
#include "cli/ProcessEnd.h"
#include "cli/Svg.h"
#include "cli/TransferFile.h"
#include "exchange/ModelInternals.h"
#include "fill/FillJob.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

namespace {

constexpr const char* kCommand = "fill";
constexpr int32_t kLastListColour = kColorListSize - 1;
const std::string kListRange = "0.." + std::to_string(kLastListColour);

constexpr const char* kHelpStart =
    "Usage: vokta-cli fill [--areas] [--colour INDEX | --rgb R,G,B] [--curve] [-o PATH]\n"
    "                      [--preview PATH.svg] [FILE]\n"
    "\n"
    "Fills every triangle formed by three line entities of FILE that meet end to end, and answers the host\n"
    "exactly as the fill dialog does after OK: the current layer group and layer, the colour, and one\n"
    "three-point solid per triangle.\n"
    "\n"
    "  --areas         fill every closed area of the lines, circles and arcs instead (the dialog's\n"
    "                  \"閉じた領域をすべて塗る\"): lines are split where they cross, touch or overlap;\n"
    "                  islands stay out of the area round them and are filled too; each area goes as\n"
    "                  solids that tile it, and a comment gives the number of areas and of open ends\n"
    "                  (end points that touch nothing); --preview circles each open end in red\n";

constexpr const char* kHelpEnd =
    "  --rgb R,G,B     an arbitrary colour instead, each component 0..255\n"
    "  --curve         send the solids as one curve\n"
    "  -o, --output PATH\n"
    "                  where the answer goes (default: over FILE)\n"
    "  --preview PATH.svg\n"
    "                  also draw the answer over FILE's lines as an SVG picture (see vokta-cli help "
    "preview)\n"
    "  FILE            the host's transfer file (default: JWC_TEMP.TXT in the current folder)\n"
    "\n"
    "The answer replaces only an empty file, a transfer file or an earlier answer, the picture only an "
    "empty\n"
    "file or an earlier picture; anything else is left untouched and the run stops with status 2 before the\n"
    "search. --color is the same as --colour.\n"
    "Ctrl+C stops the run and leaves FILE (or the --output file) as it was.\n"
    "Exit status: 0 filled; 1 no triangle (or area) found (the answer is the comment the dialog sends);\n"
    "2 usage error, FILE missing or unreadable, or the answer or picture refused or not written;\n"
    "130 interrupted, nothing written.\n";

// The help's --colour lines, with the ranges taken from the colour list itself.
std::string ColourHelp() {
  const auto n = [](int32_t v) { return std::to_string(v); };
  return "  --colour INDEX  position in the dialog's colour list, " + kListRange +
         " (default 0, the host's current colour;\n                  1.." + n(kBasicColors) +
         " the basic colours; " + n(kBasicColors + 1) + ".." + n(kLastListColour) +
         " the extended colours 1.." + n(kExtendedColors) + ")\n";
}

std::string FillHelp() {
  return kHelpStart + ColourHelp() + kHelpEnd;
}

// "R,G,B" with each component 0..255, as the colour value red + 256 * green + 65536 * blue.
std::optional<int32_t> ParseRgb(const std::string& text) {
  int32_t components[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t comma = i < 2 ? text.find(',', start) : text.size();
    if (comma == std::string::npos) return std::nullopt;
    const auto value = ParseInteger(std::string_view(text).substr(start, comma - start), 0, 255);
    if (!value) return std::nullopt;
    components[i] = *value;
    start = comma + 1;
  }
  return MakeRGB(components[0], components[1], components[2]);
}

// The colour options as the dialog's choice; nothing, after a usage message, when they are wrong.
std::optional<TFillChoice> ChoiceFromOptions(const ParsedOptions& options, std::ostream& err) {
  TFillChoice choice;
  const auto colour = options.Value("colour");
  const auto rgb = options.Value("rgb");
  if (colour && rgb) {
    UsageError(err, kCommand, "--colour and --rgb cannot be used together");
    return std::nullopt;
  }
  if (colour) {
    const auto index = ParseInteger(*colour, 0, kLastListColour);
    if (!index) {
      UsageError(err, kCommand, "--colour takes a list position " + kListRange + ", not '" + *colour + "'");
      return std::nullopt;
    }
    choice.col = *index;
  }
  if (rgb) {
    const auto value = ParseRgb(*rgb);
    if (!value) {
      UsageError(err, kCommand, "--rgb takes R,G,B with each component 0..255, not '" + *rgb + "'");
      return std::nullopt;
    }
    choice.sc1 = 1;
    choice.sc2 = *value;
  }
  choice.curve = options.Has("curve");
  return choice;
}

const char* NoTriangleMessage(TFillOutcome outcome, bool areas) {
  switch (outcome) {
    case TFillOutcome::NoLines:
      return areas ? "no line, circle or arc entities to fill; the answer is the dialog's comment"
                   : "no line entities to fill; the answer is the dialog's comment";
    case TFillOutcome::Interrupted:  // by Esc on Windows; Ctrl+C writes nothing
      return "search interrupted; the answer is the dialog's comment";
    default:
      return areas ? "no closed area found; the answer is the dialog's comment"
                   : "no triangle found; the answer is the dialog's comment";
  }
}

// Of the model, the search reads only the lines, and the answer only the header and the host's current
// attributes. Unless the picture is to draw the model, its drawing-order list goes before the search and its
// lines after it, so that a large selection's list never sits beside the search's tables, nor its lines
// beside the answer.
TFillOutcome SearchLettingGoOfTheModel(TJGdata& jg, bool keepModel, int32_t& pn,
                                       std::vector<TTriangleField>& pz) {
  if (!keepModel) vokta::Reset(jg.EntNo, jg.EntN);
  const TFillOutcome outcome = SearchForFill(jg, pn, pz);
  if (!keepModel) vokta::Reset(jg.EntLine, jg.EntLineN);
  return outcome;
}

// The area fill in place of the triangle search, letting go of the model as the search does; the open ends
// are kept for the picture.
TFillOutcome FillAreas(TJGdata& jg, const TFillChoice& choice, bool keepModel, std::ostream& out,
                       std::vector<PreviewPoint>& openEnds) {
  if (!keepModel) vokta::Reset(jg.EntNo, jg.EntN);
  const auto found = MakeForTheRun<TAreaFillResult>();
  const TFillOutcome outcome = SearchAreasForFill(jg, *found);
  if (!keepModel) {
    vokta::Reset(jg.EntLine, jg.EntLineN);
    vokta::Reset(jg.EntCirc, jg.EntCircN);
    vokta::Reset(jg.EntArc, jg.EntArcN);
  }
  if (outcome == TFillOutcome::Found) QueueAreaFillAnswer(jg, choice, *found);
  if (outcome != TFillOutcome::Interrupted && outcome != TFillOutcome::NoLines)
    out << vokta::platform::Utf16ToUtf8(AreaSummary(*found)) << '\n';
  if (keepModel)
    for (const T1pField& p : found->openEnds) openEnds.push_back({p.x, p.y});
  return outcome;
}

// The answer queued in `jg` read back as a model, so that it can be drawn as the host will see it.
TJGdata ModelOfAnswer(const TJGdata& jg) {
  TJGdata answer;
  TJGdataInternals::ForEachAnswerLine(jg,
                                      [&answer](std::u16string_view line) { answer.ParseTempLine(line); });
  return answer;
}

int RunFill(const ParsedOptions& options, std::ostream& out, std::ostream& err) {
  const auto choice = ChoiceFromOptions(options, err);
  if (!choice) return kStatusFailed;
  const TransferPaths paths = ResolvePaths(options);
  const auto preview = options.Value("preview");
  if (preview && !MayWriteOver(*preview, OutputKind::Picture, kCommand, err)) return kStatusFailed;

  const auto model = MakeForTheRun<TJGdata>();
  TJGdata& jg = *model;
  // From here on an interrupt ends the run cleanly, leaving the file as it was.
  vokta::platform::InstallInterruptAsEscape();
  if (!OpenForAnswer(jg, paths, kCommand, err)) return kStatusFailed;
  TFillOutcome outcome;
  std::vector<PreviewPoint> openEnds;
  if (options.Has("areas")) {
    outcome = FillAreas(jg, *choice, preview.has_value(), out, openEnds);
  } else {
    int32_t pn = 0;
    const auto triangles = MakeForTheRun<std::vector<TTriangleField>>();
    std::vector<TTriangleField>& pz = *triangles;
    outcome = SearchLettingGoOfTheModel(jg, preview.has_value(), pn, pz);
    if (outcome == TFillOutcome::Found) QueueFillAnswer(jg, *choice, pn, pz);
  }
  if (const int written = WriteAnswer(jg, paths.output, kCommand, err); written != kStatusDone)
    return written;
  if (preview && !WritePicture(RenderSvg(ModelOfAnswer(jg), &jg, openEnds), *preview, kCommand, err))
    return kStatusFailed;
  if (outcome == TFillOutcome::Found) return kStatusDone;
  Complain(err, kCommand, NoTriangleMessage(outcome, options.Has("areas")));
  return kStatusNothingToAnswer;
}

}  // namespace

const CliCommand kFillCommand{kCommand,
                              "fill the triangles of the selected lines, as the dialog's OK does",
                              FillHelp(),
                              {{"areas", false},
                               {"colour", true, "color"},
                               {"rgb", true},
                               {"curve", false},
                               {"output", true, {}, 'o'},
                               {"preview", true}},
                              RunFill};
