// The number conversions on the hot paths, each as a ratio to the standard conversion of the same values in
// the same iteration:
//   format_ratio  AppendRealText / std::to_chars shortest form
//   parse_ratio   TextToReal of the written texts / std::from_chars of the same texts
// Two sets of 1,000,000 values: coordinates with three decimals, as surveyed drawings hold them (Arg 0),
// and doubles with every bit random in their range (Arg 1), which no short decimal matches.
#include <benchmark/benchmark.h>

#include <charconv>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "util/MyFunc.h"

namespace {

constexpr size_t kValues = 1'000'000;

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

std::vector<double> Values(bool fullPrecision) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0);
  std::uniform_int_distribution<int> millimetres(-100'000'000, 100'000'000);
  std::vector<double> v(kValues);
  for (double& x : v) x = fullPrecision ? coordinate(random) : millimetres(random) / 1000.0;
  return v;
}

void BM_Numbers(benchmark::State& state) {
  const std::vector<double> values = Values(state.range(0) != 0);
  std::vector<std::u16string> texts;
  std::vector<std::string> narrow;
  for (double x : values) {
    texts.push_back(RealToText(x, u'.'));
    narrow.emplace_back(texts.back().begin(), texts.back().end());
  }
  double toChars = 0, realText = 0, fromChars = 0, textReal = 0;
  for (auto _ : state) {
    double start = CpuSeconds();
    char buffer[32];
    for (double x : values) benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
    toChars += CpuSeconds() - start;

    start = CpuSeconds();
    std::u16string text;
    for (double x : values) {
      text.clear();
      AppendRealText(text, x, u'.');
      benchmark::DoNotOptimize(text.data());
    }
    realText += CpuSeconds() - start;

    start = CpuSeconds();
    for (const std::string& s : narrow) {
      double x = 0;
      std::from_chars(s.data(), s.data() + s.size(), x);
      benchmark::DoNotOptimize(x);
    }
    fromChars += CpuSeconds() - start;

    start = CpuSeconds();
    for (const std::u16string& s : texts) benchmark::DoNotOptimize(TextToReal(s));
    textReal += CpuSeconds() - start;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["realtotext_ns"] = realText / n / kValues * 1e9;
  state.counters["texttoreal_ns"] = textReal / n / kValues * 1e9;
  state.counters["format_ratio"] = realText / toChars;
  state.counters["parse_ratio"] = textReal / fromChars;
}

BENCHMARK(BM_Numbers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
