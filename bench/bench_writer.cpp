// The writer under the fill tool's heaviest load: 1,000,000 three-point solids with random coordinates,
// queued and saved. Every figure is a ratio against a baseline measured in the same iteration:
//   format_ratio  AppendRealText over the 6,000,000 coordinates / std::to_chars shortest form of the same
//   whole_ratio   queue-and-save / (AppendRealText over the coordinates + writing the finished answer's bytes
//                 from one prepared buffer)
// Phases are timed in process CPU time (user and system): the machines are shared, and wall time there
// mostly measures the other jobs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "platform/TestHooks.h"
#include "util/MyFunc.h"

namespace {

constexpr size_t kSolids = 1'000'000;

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

const std::vector<double>& Coordinates() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0);
    std::vector<double> v(kSolids * 6);
    for (double& x : v) x = coordinate(random);
    return v;
  }();
  return values;
}

std::u16string AnswerPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).u16string();
}

void QueueAndSave(const std::vector<double>& c, const std::u16string& path, bool utf8) {
  TJGdata jg;
  jg.MojiCode = utf8;
  jg.S_Init();
  jg.S_LGrp(0);
  jg.S_Lay(0);
  jg.S_Col(2, 1);
  for (size_t i = 0; i < c.size(); i += 6)
    jg.S_Solid3(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5]);
  jg.SaveTempFile(path);
}

void BM_WriterSolids(benchmark::State& state) {
  const bool utf8 = state.range(0) != 0;
  const std::vector<double>& c = Coordinates();
  const std::u16string answer = AnswerPath("vokta-bench-answer.txt");
  const std::u16string copy = AnswerPath("vokta-bench-copy.txt");
  vokta::platform::SetDecimalSeparatorForTesting(u'.');
  QueueAndSave(c, answer, utf8);
  const std::string bytes = [&] {
    std::string out;
    std::vector<std::u16string> lines;
    if (auto file = vokta::platform::LoadTextFile(answer)) {
      for (std::u16string_view line : vokta::platform::SplitLines(file->text)) lines.emplace_back(line);
    }
    const auto encoding = utf8 ? vokta::platform::TextEncoding::Utf8Bom : vokta::platform::TextEncoding::Ansi;
    vokta::platform::EncodeLines(lines.data(), lines.size(), encoding, out);
    return out;
  }();

  double toChars = 0, realText = 0, whole = 0, write = 0;
  for (auto _ : state) {
    double start = CpuSeconds();
    size_t length = 0;
    char buffer[32];
    for (double x : c)
      length += static_cast<size_t>(std::to_chars(buffer, buffer + sizeof buffer, x).ptr - buffer);
    benchmark::DoNotOptimize(length);
    toChars += CpuSeconds() - start;

    start = CpuSeconds();
    std::u16string text;
    for (double x : c) {
      text.clear();
      AppendRealText(text, x, u'.');
      benchmark::DoNotOptimize(text.data());
    }
    realText += CpuSeconds() - start;

    start = CpuSeconds();
    QueueAndSave(c, answer, utf8);
    whole += CpuSeconds() - start;

    start = CpuSeconds();
    benchmark::DoNotOptimize(vokta::platform::SaveBytesAtomically(copy, bytes));
    write += CpuSeconds() - start;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["whole_s"] = whole / n;
  state.counters["to_chars_s"] = toChars / n;
  state.counters["realtotext_s"] = realText / n;
  state.counters["write_s"] = write / n;
  state.counters["format_ratio"] = realText / toChars;
  state.counters["whole_ratio"] = whole / (realText + write);
  state.counters["answer_MB"] = static_cast<double>(bytes.size()) / 1e6;
  vokta::platform::SetDecimalSeparatorForTesting(0);
  RemoveFile(answer);
  RemoveFile(copy);
}

// 0: the answer in the ANSI code page, 1: in UTF-8 (the host's file had a byte-order mark).
BENCHMARK(BM_WriterSolids)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
