// S_EntAllp on a large drawing against the plain curve pass (one scan of the whole drawing-order list per
// curve number, and a forward scan from every curve line), measured in the same run on the same drawing.
// The buffers must be identical line for line; the benchmark fails otherwise.
//
// Counters: plain_s is the plain pass's time, speedup the plain time over S_EntAllp's, vs_EntAll the time of
// S_EntAllp over that of S_EntAll (which sends the same entities without grouping the curves).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "platform/TestHooks.h"
#include "testing/PlainEntAllp.h"

namespace {

constexpr int32_t kCurves = 20000;
constexpr int32_t kLinesPerCurve = 10;
constexpr int32_t kOthers = 50000;

bool EscNeverDown() {
  return false;
}

// 200,000 lines in 20,000 curves of ten lines each, as the host writes curves (one after the other), with
// 50,000 other entities of every kind spread between the curves; attributes change every few entities.
TJGdata MakeDrawing() {
  std::mt19937 rng(7);
  TJGdata g;
  g.WidF = true;
  for (int32_t crv = 1; crv <= kCurves; ++crv) {
    const int32_t others = kOthers * crv / kCurves - kOthers * (crv - 1) / kCurves;
    for (int32_t i = 0; i < others; ++i) {
      if (rng() % 4 == 0) PickRandomAttributes(g, rng);
      AddRandomOtherEntity(g, rng);
    }
    if (rng() % 4 == 0) PickRandomAttributes(g, rng);
    for (int32_t i = 0; i < kLinesPerCurve; ++i) AddCurveLine(g, rng, crv);
  }
  g.S_Init();
  return g;
}

bool SameBuffer(const TJGdata& a, const TJGdata& b) {
  if (a.t_MemN != b.t_MemN) return false;
  for (int32_t i = 0; i < a.t_MemN; ++i) {
    if (a.t_Mem[static_cast<size_t>(i)] != b.t_Mem[static_cast<size_t>(i)]) return false;
  }
  return true;
}

template <typename Run>
double Seconds(Run run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EntAllpAgainstPlainCurvePass(benchmark::State& state) {
  vokta::platform::SetEscapeProbeForTesting(&EscNeverDown);
  const TJGdata drawing = MakeDrawing();

  TJGdata plain = drawing;
  const double plainSeconds = Seconds([&] { PlainEntAllp(plain, -1, -1, -1, -1, -1, -1, -1, 0); });
  TJGdata all = drawing;
  const double allSeconds = Seconds([&] { all.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0); });

  double fastSeconds = 0.0;
  TJGdata fast;
  for (auto _ : state) {
    fast = drawing;
    const double seconds = Seconds([&] { fast.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0); });
    state.SetIterationTime(seconds);
    fastSeconds += seconds;
  }
  vokta::platform::SetEscapeProbeForTesting(nullptr);
  if (!SameBuffer(fast, plain)) {
    state.SkipWithError("S_EntAllp and the plain curve pass wrote different buffers");
    return;
  }
  const double perRun = fastSeconds / static_cast<double>(state.iterations());
  state.counters["plain_s"] = plainSeconds;
  state.counters["speedup"] = plainSeconds / perRun;
  state.counters["vs_EntAll"] = perRun / allSeconds;
  state.counters["lines_out"] = static_cast<double>(fast.t_MemN);
}

BENCHMARK(BM_EntAllpAgainstPlainCurvePass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
