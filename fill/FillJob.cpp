#include "fill/FillJob.h"

#include <algorithm>
#include <thread>

#include "exchange/EncodedSolids.h"
#include "exchange/ModelInternals.h"
#include "fill/AtOnce.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

namespace {

constexpr char16_t kSelectTriangles[] = u"三角形を選択して下さい。";
constexpr char16_t kInterrupted[] = u"[ESC]キーを押しましたので中断します。";

// The solids are formatted straight into the answer's bytes, a round at a time: on a large answer, a slice of
// this many on each thread the machine runs at once, the calling thread taking the first. Only one round's
// lines are held apart before they join the answer; progress is told a round at a time.
constexpr int32_t kSolidsPerSlice = 1 << 12;

// How many slices a round of the pn solids has: one for every thread, but none without kSolidsPerSlice.
int SlicesFor(int32_t pn) {
  const auto threads = static_cast<int32_t>(std::max(std::thread::hardware_concurrency(), 1u));
  return static_cast<int>(std::clamp(pn / kSolidsPerSlice, 1, std::min(threads, 64)));
}

// The solids from .. to - 1, their coordinates multiplied by s, to `out`: the model (its S_Solid3 and
// S_Solid4) or a TEncodedSolids.
template <class Out>
void SendSolids(Out& out, const std::vector<TTriangleField>& pz, int32_t from, int32_t to, double s) {
  for (int32_t i = from; i < to; ++i) {
    const TTriangleField& t = pz[static_cast<size_t>(i)];
    out.S_Solid3(t.p1.x * s, t.p1.y * s, t.p2.x * s, t.p2.y * s, t.p3.x * s, t.p3.y * s);
  }
}

template <class Out>
void SendSolids(Out& out, const std::vector<TAreaSolid>& solids, int32_t from, int32_t to, double s) {
  for (int32_t i = from; i < to; ++i) {
    const TAreaSolid& t = solids[static_cast<size_t>(i)];
    if (t.corners == 4) {
      out.S_Solid4(t.p[0].x * s, t.p[0].y * s, t.p[1].x * s, t.p[1].y * s, t.p[2].x * s, t.p[2].y * s,
                   t.p[3].x * s, t.p[3].y * s);
    } else {
      out.S_Solid3(t.p[0].x * s, t.p[0].y * s, t.p[1].x * s, t.p[1].y * s, t.p[2].x * s, t.p[2].y * s);
    }
  }
}

template <class Solid>
void SendAllSolids(TJGdata& jg, const std::vector<Solid>& pz, int32_t pn, double s,
                   const std::function<void(int32_t, int32_t)>& queued) {
  // With a decimal separator beyond ASCII the lines cannot be bytes before they are encoded: they go into
  // the command buffer, which is made room for at once (the solids, and the line or two after them).
  const bool asBytes = TEncodedSolids::Possible();
  if (!asBytes) TJGdataInternals::ReserveMem(jg, pn + 2);
  const int slices = asBytes ? SlicesFor(pn) : 1;
  const int32_t perRound = kSolidsPerSlice * slices;
  std::vector<TEncodedSolids> bytes(static_cast<size_t>(slices));
  for (int32_t from = 0; from < pn; from += perRound) {
    if (queued) queued(from, pn);
    const int32_t to = pn - from > perRound ? from + perRound : pn;
    if (!asBytes) {
      SendSolids(jg, pz, from, to, s);
      continue;
    }
    const auto border = [&](int i) { return from + static_cast<int32_t>(int64_t{to - from} * i / slices); };
    AllAtOnce(slices > 1, slices,
              [&](int i) { SendSolids(bytes[static_cast<size_t>(i)], pz, border(i), border(i + 1), s); });
    for (TEncodedSolids& slice : bytes) TJGdataInternals::PutEncoded(jg, slice);
  }
}

// "bz", the current layer group and layer, the colour, and the solids, optionally as one curve.
template <class Solid>
void QueueSolids(TJGdata& jg, const TFillChoice& choice, const std::vector<Solid>& solids, int32_t count,
                 const std::function<void(int32_t, int32_t)>& queued) {
  if (jg.Zusun) jg.SendMem(u"bz");
  // The solids go onto the host's current layer group and layer.
  jg.S_LGrp(jg.CurLGrp);
  jg.S_Lay(jg.CurLay);
  if (choice.sc1 == 0) {
    jg.S_Col(choice.col, 1);
  } else {
    jg.S_SCol(choice.sc2);
  }
  if (choice.curve) jg.S_PLineStart();
  // The search worked in paper units; the solids are placed in the current layer group's units.
  const double s = jg.Zusun ? 1.0 : jg.LGrpScale[jg.CurLGrp];
  SendAllSolids(jg, solids, count, s, queued);
  if (choice.curve) jg.S_PLineEnd();
}

// What OK makes of a search: `search` runs unless the model has nothing to search (`searchable`), and
// returns false when Esc stopped it; when nothing was found (nothing to search, Esc, or nothing `found`),
// the matching comment is queued for the host.
template <class Search, class Found>
TFillOutcome Conclude(TJGdata& jg, bool searchable, Search search, Found found) {
  if (!searchable) {
    jg.S_Comment(kSelectTriangles);
    return TFillOutcome::NoLines;
  }
  if (!search()) {
    jg.S_Comment(kInterrupted);
    return TFillOutcome::Interrupted;
  }
  if (!found()) {
    jg.S_Comment(kSelectTriangles);
    return TFillOutcome::NoTriangle;
  }
  return TFillOutcome::Found;
}

}  // namespace

std::u16string ColorListItem(int32_t index) {
  if (index <= 0) return u"現在線色";
  if (index <= kBasicColors) return u"線色" + IntToText(index);
  return u"SXF-" + IntToText(index - kBasicColors);
}

TFillOutcome SearchForFill(TJGdata& jg, int32_t& pn, std::vector<TTriangleField>& pz,
                           const TSearchWatch& watch) {
  return Conclude(
      jg, jg.EntLineN != 0, [&] { return FindTrianglesIn(jg, pn, pz, watch); }, [&] { return pn != 0; });
}

TAnswerWrite WriteFillAnswer(TJGdata& jg, const std::u16string& fn,
                             const std::function<bool(size_t written, size_t count)>& watch,
                             vokta::TExchangeResult* failure) {
  const auto failed = [failure](vokta::TExchangeResult result) {
    if (failure != nullptr) *failure = std::move(result);
    return TAnswerWrite::Failed;
  };
  bool stopped = false;
  {
    const vokta::platform::SaveWatch saving([&](size_t written, size_t count) {
      stopped = !watch(written, count);
      return !stopped;
    });
    vokta::TExchangeResult written = jg.WriteTempFile(fn);
    if (written) return TAnswerWrite::Written;
    if (!stopped) return failed(std::move(written));
  }
  // The answer becomes what a stop during the search queues, so that writing it again, should this write
  // fail, writes that too.
  jg.StopJwwGaibu();
  jg.S_Comment(kInterrupted);
  vokta::TExchangeResult written = jg.WriteTempFile(fn);
  return written ? TAnswerWrite::Stopped : failed(std::move(written));
}

void QueueFillAnswer(TJGdata& jg, const TFillChoice& choice, int32_t pn,
                     const std::vector<TTriangleField>& pz,
                     const std::function<void(int32_t queued, int32_t pn)>& queued) {
  QueueSolids(jg, choice, pz, pn, queued);
}

TFillOutcome SearchAreasForFill(TJGdata& jg, TAreaFillResult& found) {
  return Conclude(
      jg, HasAreaEntities(jg), [&] { return FindAreasIn(jg, found, false); },
      [&] { return found.areaCount != 0; });
}

std::u16string AreaSummary(const TAreaFillResult& found) {
  return u"閉じた領域 " + IntToText(found.areaCount) + u" 個、開いた端点 " +
         IntToText(static_cast<int32_t>(found.openEnds.size())) + u" 個";
}

void QueueAreaFillAnswer(TJGdata& jg, const TFillChoice& choice, const TAreaFillResult& found,
                         const std::function<void(int32_t queued, int32_t count)>& queued) {
  QueueSolids(jg, choice, found.solids, static_cast<int32_t>(found.solids.size()), queued);
  jg.S_Comment(u"閉じた領域 " + IntToText(found.areaCount) + u" 個を塗りました（開いた端点 " +
               IntToText(static_cast<int32_t>(found.openEnds.size())) + u" 個）。");
}
