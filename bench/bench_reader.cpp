// The reader under a heavy selection: a transfer file of 1,000,000 line entities with attribute lines now and
// then (cp932, CR LF), as the host writes it. Figures, each against a baseline measured in the same run:
//   open_ratio      OpenTempFile / (LoadTextFile + SplitLines of the same file): the cost of tokenizing and
//                   filling the model on top of decoding the text (target <= 3); open_cpu_ratio is the same
//                   in processor time, steadier when other jobs share the machine
//   peak_rss_MB     peak resident memory of a fresh process that only calls OpenTempFile on the file
//                   (target <= 300), next to load_rss_MB, the same for loading and splitting alone
//   scaling_<kind>  time of one 2 MB line / time of one 1 MB line of the same kind (separators, a quoted
//   text,
//                   numbers far beyond 400 tokens): about 2 when the tokenizer is linear
//   <case>_x        peak resident memory of a fresh process that reads a hostile file, divided by the file's
//                   size (target <= 20 beyond the process's own few MB): a long font name before 20,000
//                   texts, 64 MiB of empty lines, and files of the smallest lines of the costliest records
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <time.h>
#endif

namespace {

constexpr int kLines = 1'000'000;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this process: the other jobs on a shared machine do not stretch it as they do wall time.
double CpuSeconds() {
#ifdef _WIN32
  return 0.0;
#else
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#endif
}

std::string Decimal(std::mt19937_64& random, double low, double high) {
  std::uniform_real_distribution<double> value(low, high);
  char buffer[32];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value(random), std::chars_format::fixed, 3).ptr;
  return std::string(buffer, end);
}

// The host's header, layer names in cp932 ("外構", "舗装"), then blocks of lines, each block after its
// attribute lines, with an attribute mark before a few lines.
std::string TransferFileBytes() {
  std::mt19937_64 random(20240611);
  std::string out =
      "file=C:\\drawings\\survey 2024\\site.drw\r\nhk 0\r\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nhzs 841 "
      "594\r\n"
      "hcw 1 1.5 2 2.5 3 3.5 4 5 7 10\r\nhch 1 1.5 2 2.5 3 3.5 4 5 7 10\r\nhcd 0 0 0.5 0.5 0.5 0.5 0.5 1 1 "
      "1\r\n"
      "hcc 2 2 2 2 2 2 2 2 2 2\r\nhn 0 0 841 594\r\nlg1 0\r\nlgn\x8A\x4F\x8D\x5C\r\nly3 "
      "0\r\nlyn\x95\xDC\x91\x95\r\n";
  out.reserve(40u * kLines);
  for (int i = 0; i < kLines; ++i) {
    if (i % 97 == 0) {
      out += "lg" + std::to_string(i % 3) + "\r\nly" + std::to_string(i % 16 < 10 ? i % 16 : 3) + "\r\nlc" +
             std::to_string(1 + i % 9) + "\r\nlt1\r\n";
    }
    if (i % 53 == 0) out += "z1\r\n";
    for (int k = 0; k < 4; ++k) {
      out += Decimal(random, 0.0, 5000.0);
      out += k < 3 ? " " : "\r\n";
    }
  }
  return out;
}

std::string FilePath() {
  return (std::filesystem::temp_directory_path() / "vokta-bench-reader" / "JWC_TEMP.TXT").string();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::u16string Path16(const std::string& path) {
  return vokta::platform::Utf8ToUtf16(path);
}

size_t LoadAndSplit(const std::u16string& path) {
  const auto file = vokta::platform::LoadTextFile(path);
  return file ? vokta::platform::SplitLines(file->text).size() : 0;
}

#ifndef _WIN32
// Peak resident memory in MB of a fresh run of this program in `mode` on `path`.
double ChildPeakMegabytes(const char* self, const char* mode, const std::string& path) {
  const std::string command = std::string("'") + self + "' " + mode + " '" + path + "'";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return -1;
  double kilobytes = -1;
  if (std::fscanf(child, "%lf", &kilobytes) != 1) kilobytes = -1;
  pclose(child);
  return kilobytes / 1024.0;
}
#endif

const char* g_self = nullptr;

void BM_ReadLines(benchmark::State& state) {
  const std::string path = FilePath();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::string bytes = TransferFileBytes();
  WriteBytes(path, bytes);
  const std::u16string path16 = Path16(path);
  double open = 0, load = 0, openCpu = 0, loadCpu = 0;
  int32_t lines = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    double cpu = CpuSeconds();
    benchmark::DoNotOptimize(LoadAndSplit(path16));
    load += SecondsSince(start);
    loadCpu += CpuSeconds() - cpu;

    start = Clock::now();
    cpu = CpuSeconds();
    {
      TJGdata jg;
      jg.OpenTempFile(path16);
      lines = jg.EntLineN;
    }
    open += SecondsSince(start);
    openCpu += CpuSeconds() - cpu;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["entities"] = lines;
  state.counters["open_s"] = open / n;
  state.counters["load_split_s"] = load / n;
  state.counters["open_ratio"] = open / load;
  state.counters["open_cpu_ratio"] = openCpu / loadCpu;
#ifndef _WIN32
  state.counters["peak_rss_MB"] = ChildPeakMegabytes(g_self, "--open", path);
  state.counters["load_rss_MB"] = ChildPeakMegabytes(g_self, "--load", path);
#endif
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// One line of `kind` of about `size` characters.
std::u16string HostileLine(int kind, size_t size) {
  if (kind == 0) return std::u16string(size, u' ') + u"1 2 3 4";
  if (kind == 1) return u"ch 1 2 3 4 \"" + std::u16string(size, u'x');
  std::u16string line;
  while (line.size() < size) line += u"12.5 ";
  return line;
}

double ParseSeconds(const std::u16string& line) {
  TJGdata jg;
  const auto start = Clock::now();
  for (int i = 0; i < 20; ++i) jg.ParseTempLine(line);
  return SecondsSince(start);
}

void BM_LongLines(benchmark::State& state) {
  static constexpr const char* kNames[] = {"scaling_separators", "scaling_quoted", "scaling_tokens"};
  double small[3] = {}, large[3] = {};
  for (auto _ : state) {
    for (int kind = 0; kind < 3; ++kind) {
      small[kind] += ParseSeconds(HostileLine(kind, size_t{1} << 20));
      large[kind] += ParseSeconds(HostileLine(kind, size_t{2} << 20));
    }
  }
  for (int kind = 0; kind < 3; ++kind) state.counters[kNames[kind]] = large[kind] / small[kind];
}

BENCHMARK(BM_LongLines)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string Repeated(std::string_view text, size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Files whose model could outgrow the file many times over: one text shared by every record, lines kept as
// objects of their own, arrays copied when they grow.
struct HostileFile {
  const char* name;
  std::string bytes;
};

std::vector<HostileFile> HostileFiles() {
  std::string texts;
  for (int i = 0; i < 20000; ++i) texts += "ch 0 0 1 0 t" + std::to_string(i) + "\r\n";
  return {
      {"font_64Ki_texts_x", "cn\"$" + std::string(65536, 'F') + "\r\n" + texts},
      {"font_256Ki_texts_x", "cn\"$" + std::string(262144, 'F') + "\r\n" + texts},
      {"empty_lines_x", std::string(size_t{64} << 20, '\n')},
      {"dimensions_x", Repeated("msg\ncs 0 0 0 0 \n", size_t{1} << 20)},
      {"texts_x", Repeated("ch 0 0 0 0 \n", size_t{1} << 20)},
      {"lines_x", Repeated("1 2 3 \n", size_t{3} << 20)},
  };
}

void BM_HostileMemory(benchmark::State& state) {
  const std::string path = FilePath();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  for (auto _ : state) {
    for (const HostileFile& file : HostileFiles()) {
      WriteBytes(path, file.bytes);
#ifndef _WIN32
      state.counters[file.name] =
          ChildPeakMegabytes(g_self, "--open", path) * 1048576.0 / static_cast<double>(file.bytes.size());
#endif
    }
  }
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

BENCHMARK(BM_HostileMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// "--open <file>" and "--load <file>" run one read in this fresh process and print its peak resident memory
// in kilobytes; without them the benchmarks run.
int main(int argc, char** argv) {
#ifndef _WIN32
  if (argc == 3 && (std::strcmp(argv[1], "--open") == 0 || std::strcmp(argv[1], "--load") == 0)) {
    if (argv[1][2] == 'o') {
      TJGdata jg;
      jg.OpenTempFile(Path16(argv[2]));
    } else {
      LoadAndSplit(Path16(argv[2]));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", static_cast<long>(usage.ru_maxrss));
    return 0;
  }
#endif
  g_self = argv[0];
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
