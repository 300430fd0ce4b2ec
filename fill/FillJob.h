// The fill job: what OK and the closing of the dialog do with the drawing model. Shared by the dialog
// (TForm1) and vokta-cli, so that both give the host the same answer byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../exchange/JwwGaibu.h"
#include "AreaFill.h"
#include "TriangleSearch.h"

// The dialog's colour list, which OK sends by position (S_Col in mode 1): 0 the host's current colour
// ("現在線色"), then the basic colours ("線色1".."線色9"), then the extended colours ("SXF-1".."SXF-256").
inline constexpr int32_t kBasicColors = 9;
inline constexpr int32_t kExtendedColors = 256;
inline constexpr int32_t kColorListSize = 1 + kBasicColors + kExtendedColors;
// The text of the list's entry at `index`, 0..kColorListSize - 1.
std::u16string ColorListItem(int32_t index);

// The user's choices: list index of the colour (-1 = none), arbitrary colour in use (1) and its value, and
// whether the solids are sent as one curve.
struct TFillChoice {
  int32_t col = 0;
  int32_t sc1 = 0;
  int32_t sc2 = 0;
  bool curve = false;
};

enum class TFillOutcome { Found, NoLines, NoTriangle, Interrupted };

// OK: searches the model's lines (FindTrianglesIn, appending to pn/pz, `watch` told how far it got and
// asked whether to go on) unless the model has none. When nothing is found (no line, no triangle, Esc) this
// queues the matching comment for the host.
TFillOutcome SearchForFill(TJGdata& jg, int32_t& pn, std::vector<TTriangleField>& pz,
                           const TSearchWatch& watch = {});

// How writing the answer ended.
enum class TAnswerWrite { Written, Stopped, Failed };

// Writes the queued answer over `fn`, watched by `watch` (see vokta::platform::SaveWatch): when it says stop
// before the answer is in place, the buffer is replaced by the answer of a search stopped with Esc, which the
// host is given instead, complete. Failed: the answer could not be written (`failure`, when given, tells why)
// and the file at `fn` is as it was; the buffer is kept, so that it can be written again.
TAnswerWrite WriteFillAnswer(TJGdata& jg, const std::u16string& fn,
                             const std::function<bool(size_t written, size_t count)>& watch,
                             vokta::TExchangeResult* failure = nullptr);

// Closing after a successful search: queues "bz" (drawing-size coordinates), the current layer group and
// layer, the colour, and one solid per triangle scaled to the current layer group, optionally as one curve.
// `queued`, when given, is told every few thousand solids how many of the pn are queued. The solids are
// formatted straight into the answer's bytes, beside t_Mem, which holds the lines around them; WriteTempFile
// writes them all in order (with a decimal separator beyond ASCII they are t_Mem's lines as well).
void QueueFillAnswer(TJGdata& jg, const TFillChoice& choice, int32_t pn,
                     const std::vector<TTriangleField>& pz,
                     const std::function<void(int32_t queued, int32_t pn)>& queued = {});

// ---- the area fill (the dialog's "閉じた領域をすべて塗る", vokta-cli fill --areas)

// OK with the area fill: FindAreasIn, finding only what the answer needs, unless the model has no line,
// circle or arc; nothing to read, no area or Esc queue the same comments as the triangle search.
TFillOutcome SearchAreasForFill(TJGdata& jg, TAreaFillResult& found);

// What the status line and the answer's comment say: the number of areas and of open ends.
std::u16string AreaSummary(const TAreaFillResult& found);

// Closing after a successful area fill: what QueueFillAnswer sends, with the areas' solids (a 4-corner solid
// where two triangles make a convex quadrilateral) for the triangles, then the summary as a comment.
// `queued` as for QueueFillAnswer.
void QueueAreaFillAnswer(TJGdata& jg, const TFillChoice& choice, const TAreaFillResult& found,
                         const std::function<void(int32_t queued, int32_t count)>& queued = {});
