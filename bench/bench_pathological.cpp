// The reader is linear in its input, however hostile the lines: each file below (about 1 MB, read whole by
// OpenTempFile: loading, decoding, splitting, tokenizing and dispatch) is measured in time per byte against
// an ordinary transfer file of the same size measured in the same run.
//   ns_per_byte   the best of the runs, so that other jobs on the machine disturb it less
//   x_ordinary    ns_per_byte / that of the ordinary file (target: at most 3)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>

#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "testing/SurfaceGen.h"

namespace {

constexpr size_t kSize = size_t{1} << 20;

// `unit` repeated until the text reaches kSize bytes.
std::string Repeat(const std::string& unit) {
  std::string out;
  out.reserve(kSize + unit.size());
  while (out.size() < kSize) out += unit;
  return out;
}

// What the host writes for a selection: header, attribute lines now and then, lines, texts, circles.
std::string Ordinary() {
  std::string out =
      "file=C:\\drawings\\site plan.drw\r\nhk 0\r\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nhzs 841 594\r\n"
      "hn 0 0 841 594\r\nlg0 0\r\nly0 0\r\n";
  for (int i = 0; out.size() < kSize; ++i) {
    const std::string n = std::to_string(i % 9000);
    if (i % 50 == 0) out += "lc" + std::to_string(1 + i % 9) + "\r\nlt1\r\nlw0\r\n";
    if (i % 40 == 0) out += "cn0 2.5 2.5 0.5 1\r\nch " + n + ".25 10.5 1 0 \"text number " + n + "\r\n";
    if (i % 30 == 0) out += "ci " + n + ".5 20.125 3.75\r\n";
    out += n + ".125 " + n + ".375 1234.5 " + n + ".875\r\n";
  }
  return out;
}

// The lines of a drawing made to crowd the triangle search, as the host writes them, repeated to kSize bytes.
std::string LinesOf(const TJGdata& jg) {
  std::string unit;
  char line[128];
  for (const TJwwEntLine& l : jg.EntLine) {
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g\r\n", l.x1, l.y1, l.x2, l.y2);
    unit += line;
  }
  return Repeat(unit);
}

struct Case {
  const char* name;
  std::string (*make)();
};

const Case kCases[] = {
    {"separators_in_one_line", [] { return Repeat(" \t") + "1 2 3 4\r\n"; }},
    {"quoted_text_of_1MB", [] { return "ch 1 2 3 4 \"" + Repeat("quoted \"text\" = \t more ") + "\r\n"; }},
    {"equals_path_of_1MB", [] { return "file=" + Repeat("C:\\folder with spaces\\") + "\r\n"; }},
    {"500k_tokens_in_one_line", [] { return Repeat("1 "); }},
    {"lines_of_450_tokens", [] { return Repeat("hs" + Repeat(" 1.5").substr(0, 4 * 450) + "\r\n"); }},
    {"rgb_lines_of_450_values", [] { return Repeat("hrgb" + Repeat(" 255").substr(0, 4 * 450) + "\r\n"); }},
    {"name_of_500k_tokens", [] { return "lgn" + Repeat(" a") + "\r\n"; }},
    {"point_keyword_of_1MB", [] { return "hp" + Repeat("9-") + "ln 1 2\r\n"; }},
    {"control_characters", [] { return Repeat("\x01\x02\x1B") + "\r\n"; }},
    {"empty_lines", [] { return Repeat("\r\n"); }},
    {"lone_carriage_returns", [] { return Repeat("\r"); }},
    // Not hostile, only dense: the most records per byte that the host can send; a fixed cost per record
    // weighs more here than in the ordinary file.
    {"dense_line_entities", [] { return Repeat("0 0 1 1\r\n"); }},
    {"dense_texts", [] { return Repeat("ch 0 0 1 0 \"a\r\n"); }},
    // The drawings that crowd the search, read: full-precision coordinates, every one of them distinct.
    {"near_copies_of_a_triangle", [] { return LinesOf(surface::NearCopies(1'000, 1)); }},
    {"spokes_led_into_one_cell", [] { return LinesOf(surface::SpokesAndRims(2'000, surface::kOwnPoints)); }},
};

std::filesystem::path Folder() {
  return std::filesystem::temp_directory_path() / "vokta-bench-pathological";
}

std::u16string WriteFile(const char* name, const std::string& bytes) {
  std::filesystem::create_directories(Folder());
  const std::filesystem::path path = Folder() / (std::string(name) + ".txt");
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return vokta::platform::Utf8ToUtf16(path.string());
}

double ReadSeconds(const std::u16string& path) {
  const std::clock_t start = std::clock();
  {
    TJGdata jg;
    jg.OpenTempFile(path);
    benchmark::DoNotOptimize(jg.EntN);
  }
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

void BM_Read(benchmark::State& state, const Case& c) {
  const std::string bytes = c.make();
  const std::string ordinary = Ordinary();
  const std::u16string path = WriteFile(c.name, bytes);
  const std::u16string ordinaryPath = WriteFile("ordinary", ordinary);
  double best = std::numeric_limits<double>::infinity();
  double ordinaryBest = best;
  for (auto _ : state) {
    best = std::min(best, ReadSeconds(path));
    ordinaryBest = std::min(ordinaryBest, ReadSeconds(ordinaryPath));
  }
  const double perByte = best / static_cast<double>(bytes.size());
  const double ordinaryPerByte = ordinaryBest / static_cast<double>(ordinary.size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size() + ordinary.size()));
  state.counters["ns_per_byte"] = perByte * 1e9;
  state.counters["ordinary_ns_per_byte"] = ordinaryPerByte * 1e9;
  state.counters["x_ordinary"] = perByte / ordinaryPerByte;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { BM_Read(state, c); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
