// The triangle search on triangulated surfaces of about 3,000, 30,000, 300,000 and 1,000,000 lines (random
// line order and direction, a few lines twice). Figures, all measured in this run:
//   BM_Literal/<lines>  the plain triple loop (the reference; 3,000 and 30,000 lines only)
//   BM_Fast/<lines>/<kind>  the search on the jittered grid (kind 0) or on the Delaunay triangulation of
//   random
//                       points (kind 1, as surveys give); counters (times are processor times of this
//                       process):
//     x_literal         plain loop time / search time at the same size
//     x_previous        search time / search time at the previous size of the same kind (the growth)
//     extra_B_line      peak memory allocated during the search beyond what was allocated before, per line
//     index_B_line      the same with the result's array reserved beforehand: the search's own memory
//     faults            page faults of the first search at that size (fresh memory touched, as in a process
//                       that searches once), where the system counts them
//   BM_Twice/<lines>    the surface with every line drawn once more, reversed; x_single: its time / BM_Fast's
//   BM_HostileLiteral/<case>, BM_Hostile/<case>  the drawings of kHostile below, made to be slow or to crowd
//                       the search's memory: the plain loop (only where it ends within a minute) and the
//                       search, x_literal and extra_B_line as above
//   BM_EscLatency/0, 1  worst time from Esc going down to the search's return, over several presses, on
//                       1,000,000 lines: the surface, and a fan whose spokes all end at its hub (the plain
//                       loop's cubic case, which would run for hours)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <new>
#include <utility>
#include <vector>
#if defined(__unix__)
#include <sys/resource.h>
#endif

#include "fill/TriangleSearch.h"
#include "platform/Platform.h"
#include "platform/TestHooks.h"
#include "testing/DelaunayGen.h"
#include "testing/LiteralSearch.h"
#include "testing/SurfaceGen.h"

// ---- allocation accounting: every block carries its size in front -----------------------------------------

namespace {
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
constexpr size_t kHeader = alignof(std::max_align_t);

// The size sits in a header as long as the alignment asked for, so that the block keeps that alignment.
void* Allocate(size_t n, size_t align = kHeader) {
  const size_t header = std::max(align, kHeader);
  auto* block = static_cast<char*>(std::aligned_alloc(header, (n + 2 * header - 1) / header * header));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(block) = n;
  const int64_t live = g_live += static_cast<int64_t>(n);
  int64_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return block + header;
}

void Release(void* p, size_t align = kHeader) {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - std::max(align, kHeader);
  g_live -= static_cast<int64_t>(*reinterpret_cast<size_t*>(block));
  std::free(block);
}
}  // namespace

void* operator new(size_t n) {
  return Allocate(n);
}
void* operator new[](size_t n) {
  return Allocate(n);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, size_t) noexcept {
  Release(p);
}
// The index's sides are aligned to their size.
void* operator new(size_t n, std::align_val_t a) {
  return Allocate(n, static_cast<size_t>(a));
}
void* operator new[](size_t n, std::align_val_t a) {
  return Allocate(n, static_cast<size_t>(a));
}
void operator delete(void* p, std::align_val_t a) noexcept {
  Release(p, static_cast<size_t>(a));
}
void operator delete[](void* p, std::align_val_t a) noexcept {
  Release(p, static_cast<size_t>(a));
}
void operator delete(void* p, size_t, std::align_val_t a) noexcept {
  Release(p, static_cast<size_t>(a));
}
void operator delete[](void* p, size_t, std::align_val_t a) noexcept {
  Release(p, static_cast<size_t>(a));
}

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of this process: the machines these figures come from are shared, and the ratios should
// not depend on what else runs meanwhile.
double CpuSecondsSince(std::clock_t start) {
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

enum TKind : int64_t { kGrid = 0, kDelaunay = 1 };

const TJGdata& Surface(int32_t lines, int64_t kind = kGrid) {
  static std::map<std::pair<int64_t, int32_t>, TJGdata> surfaces;
  auto [at, added] = surfaces.try_emplace({kind, lines});
  if (!added) return at->second;
  if (kind == kGrid) {
    surface::Make(at->second, lines, lines / 500, 20240611 + lines);
  } else {
    delaunay::Make(at->second, lines, 20240611 + lines);
  }
  return at->second;
}

std::map<int32_t, double> g_literalSeconds;
std::map<std::pair<int64_t, int32_t>, double> g_fastSeconds;  // by kind and lines

// Times one run of the plain loop over jg, which stores pn triangles.
double LiteralSeconds(const TJGdata& jg, int32_t& pn) {
  pn = 0;
  std::vector<TTriangleField> pz;
  const std::clock_t start = std::clock();
  benchmark::DoNotOptimize(literal::FindTriangles(jg, pn, pz));
  return CpuSecondsSince(start);
}

void BM_Literal(benchmark::State& state) {
  const TJGdata& jg = Surface(static_cast<int32_t>(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    int32_t pn = 0;
    seconds += LiteralSeconds(jg, pn);
    state.counters["triangles"] = pn;
  }
  g_literalSeconds[jg.EntLineN] = seconds / static_cast<double>(state.iterations());
}

// Page faults of this process so far, or 0 where they are not counted.
double PageFaults() {
#if defined(__unix__)
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
#else
  return 0;
#endif
}

// Peak bytes allocated while `run` runs, beyond those allocated before.
template <class F>
double PeakExtraBytes(F&& run) {
  const int64_t before = g_live;
  g_peak = before;
  run();
  return static_cast<double>(g_peak - before);
}

void BM_Fast(benchmark::State& state) {
  const int32_t lines = static_cast<int32_t>(state.range(0));
  const int64_t kind = state.range(1);
  const TJGdata& jg = Surface(lines, kind);
  double seconds = 0, extra = 0, faults = -1;
  size_t found = 0;
  for (auto _ : state) {
    int32_t pn = 0;
    std::vector<TTriangleField> pz;
    const double faultsBefore = PageFaults();
    extra = PeakExtraBytes([&] {
      const std::clock_t start = std::clock();
      benchmark::DoNotOptimize(FindTrianglesIn(jg, pn, pz));
      seconds += CpuSecondsSince(start);
    });
    if (faults < 0) faults = PageFaults() - faultsBefore;
    found = pz.size();
    state.counters["triangles"] = pn;
  }
  state.counters["faults"] = faults;
  // Once more with the result's array reserved beforehand (as much as the search reserves for it at most), so
  // that only the search's own memory counts.
  int32_t pn = 0;
  std::vector<TTriangleField> pz;
  pz.reserve(std::max(found, static_cast<size_t>(lines) + 100));
  const double index = PeakExtraBytes([&] { FindTrianglesIn(jg, pn, pz); });

  const double perRun = seconds / static_cast<double>(state.iterations());
  g_fastSeconds[{kind, jg.EntLineN}] = perRun;
  state.counters["extra_B_line"] = extra / jg.EntLineN;
  state.counters["cpu_s"] = perRun;
  state.counters["index_B_line"] = index / jg.EntLineN;
  if (kind == kGrid && g_literalSeconds.contains(jg.EntLineN))
    state.counters["x_literal"] = g_literalSeconds[jg.EntLineN] / perRun;
  const auto previous = g_fastSeconds.find({kind, jg.EntLineN});
  if (previous != g_fastSeconds.begin() && std::prev(previous)->first.first == kind)
    state.counters["x_previous"] = perRun / std::prev(previous)->second;
}

// Times one search of jg, the result's array reserved beforehand.
double FastSeconds(const TJGdata& jg) {
  int32_t pn = 0;
  std::vector<TTriangleField> pz;
  const std::clock_t start = std::clock();
  benchmark::DoNotOptimize(FindTrianglesIn(jg, pn, pz));
  return CpuSecondsSince(start);
}

void BM_Twice(benchmark::State& state) {
  const int32_t lines = static_cast<int32_t>(state.range(0));
  static std::map<int32_t, TJGdata> twice;
  auto [at, added] = twice.try_emplace(lines, Surface(lines));
  if (added) surface::DrawTwice(at->second);
  double seconds = 0;
  for (auto _ : state) seconds += FastSeconds(at->second);
  const double perRun = seconds / static_cast<double>(state.iterations());
  const int32_t single = Surface(lines).EntLineN;
  if (g_fastSeconds.contains({kGrid, single}))
    state.counters["x_single"] = perRun / g_fastSeconds[{kGrid, single}];
}

// ---- hostile drawings -------------------------------------------------------------------------------------

struct THostile {
  const char* name;
  TJGdata (*make)();
  bool literalEnds;  // the plain loop ends within about a minute
};

const THostile kHostile[] = {
    {"triangle, each side 400 times", [] { return surface::CopiedTriangle(400, 0); }, true},
    {"triangle, each side 500 times", [] { return surface::CopiedTriangle(500, 0); }, true},
    {"triangle, each side 1000 times", [] { return surface::CopiedTriangle(1000, 0); }, false},
    {"triangle, each side 500 times, corners on cell edges",
     [] { return surface::CopiedTriangle(500, 0x1p-25); }, true},
    {"65,536 lines in cells an unkeyed hash files together", [] { return surface::CollidingCells(65'536); },
     true},
    {"40,000 spokes to one hub", [] { return surface::Spokes(40'000); }, false},
    {"1,000 lines nearly closing at crowded corners", [] { return surface::NearlyClosed(1'000); }, true},
    {"1,024 lines between two rows of 32 points in one cell", [] { return surface::Bipartite(32); }, true},
    {"triangle, each side 1,000 near-copies", [] { return surface::NearCopies(1'000, 1); }, true},
    {"triangle, each side 3,000 near-copies", [] { return surface::NearCopies(3'000, 1); }, false},
    {"20,000 spokes, each rim led to a point of its own, those in one cell",
     [] { return surface::SpokesAndRims(20'000, surface::kOwnPoints); }, true},
    {"20,000 spokes, their rims in one cell, each led to a point of its own",
     [] { return surface::SpokesAndRims(20'000, surface::kRims); }, true},
    {"20,000 spokes from one cell to rims in another, each led to a point of its own",
     [] { return surface::SpokesAndRims(20'000, surface::kHubs | surface::kRims); }, true},
    {"20,000 spokes from one cell, each rim led to a point of its own, those in another",
     [] { return surface::SpokesAndRims(20'000, surface::kHubs | surface::kOwnPoints); }, true},
    {"20,000 lines, every end point within the tolerance of one",
     [] { return surface::Coinciding(20'000, 1); }, true},
};

const TJGdata& Hostile(int64_t c) {
  static std::map<int64_t, TJGdata> made;
  auto [at, added] = made.try_emplace(c);
  if (added) at->second = kHostile[c].make();
  return at->second;
}

std::map<int64_t, double> g_hostileLiteralSeconds;

void BM_HostileLiteral(benchmark::State& state) {
  const THostile& h = kHostile[state.range(0)];
  state.SetLabel(h.name);
  if (!h.literalEnds) {
    state.SkipWithError("the plain loop would run for far longer than a minute");
    return;
  }
  const TJGdata& jg = Hostile(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    int32_t pn = 0;
    seconds += LiteralSeconds(jg, pn);
  }
  g_hostileLiteralSeconds[state.range(0)] = seconds / static_cast<double>(state.iterations());
}

void BM_Hostile(benchmark::State& state) {
  const TJGdata& jg = Hostile(state.range(0));
  state.SetLabel(kHostile[state.range(0)].name);
  double seconds = 0;
  double extra = 0;
  for (auto _ : state) extra = PeakExtraBytes([&] { seconds += FastSeconds(jg); });
  const double perRun = seconds / static_cast<double>(state.iterations());
  state.counters["lines"] = jg.EntLineN;
  state.counters["extra_B_line"] = extra / jg.EntLineN;
  state.counters["cpu_s"] = perRun;
  if (g_hostileLiteralSeconds.contains(state.range(0)))
    state.counters["x_literal"] = g_hostileLiteralSeconds[state.range(0)] / perRun;
}

// ---- Esc --------------------------------------------------------------------------------------------------

std::atomic<int64_t> g_downAt{0};  // steady-clock ticks from which Esc counts as held

bool EscHeld() {
  return Clock::now().time_since_epoch().count() >= g_downAt.load();
}

TJGdata HubFan(int32_t lines) {
  TJGdata jg;
  jg.EntLine.resize(lines);
  jg.EntLineN = lines;
  const int32_t spokes = lines / 2;
  for (int32_t s = 0; s < spokes; ++s) {
    const double a = s * (6.283185307179586 / spokes), b = (s + 1) * (6.283185307179586 / spokes);
    jg.EntLine[2 * s] = {{}, 0, 1000 * std::cos(a), 1000 * std::sin(a), 0, 0};  // rim to hub
    jg.EntLine[2 * s + 1] = {
        {}, 0, 1000 * std::cos(a), 1000 * std::sin(a), 1000 * std::cos(b), 1000 * std::sin(b)};
  }
  return jg;
}

void BM_EscLatency(benchmark::State& state) {
  static const TJGdata fan = HubFan(1'000'000);
  const TJGdata& jg = state.range(0) == 0 ? Surface(1'000'000) : fan;
  vokta::platform::SetEscapeProbeForTesting(&EscHeld);
  double worst = 0;
  for (auto _ : state) {
    for (int delayMs : {0, 3, 20, 60, 150}) {
      int32_t pn = 0;
      std::vector<TTriangleField> pz;
      const auto downAt = Clock::now() + std::chrono::milliseconds(delayMs);
      g_downAt = downAt.time_since_epoch().count();
      const bool ran = FindTrianglesIn(jg, pn, pz);
      if (!ran) worst = std::max(worst, std::chrono::duration<double>(Clock::now() - downAt).count());
    }
  }
  vokta::platform::SetEscapeProbeForTesting(nullptr);
  state.SetLabel(state.range(0) == 0 ? "surface" : "fan at one hub");
  state.counters["worst_ms"] = worst * 1000;
}

}  // namespace

BENCHMARK(BM_Literal)->Arg(3'000)->Arg(30'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fast)
    ->ArgsProduct({{3'000, 30'000, 300'000, 1'000'000}, {kGrid, kDelaunay}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Twice)->Arg(30'000)->Arg(300'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileLiteral)
    ->DenseRange(0, std::size(kHostile) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile)->DenseRange(0, std::size(kHostile) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscLatency)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
