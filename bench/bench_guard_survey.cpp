// How the overwrite guard judges the files of a real machine: every plain file under the folders given (by
// default /etc, /usr/share and the Python library) that reads as text is handed to the judge a piece at a
// time, as vokta-cli hands it a file named by -o, and the ones it would let an answer replace are listed. A
// report, not a test: what a machine holds differs from machine to machine.
//   bench_guard_survey [--samples FOLDER]... [FOLDER]...
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/TransferFileGuard.h"

namespace {

namespace fs = std::filesystem;

// Text by the usual rule of thumb: no NUL in its first 8 KiB (UTF-16 with a byte-order mark counts too).
bool ReadsAsText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string head(8192, '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(file.gcount()));
  if (head.empty()) return false;
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return true;
  return head.find('\0') == std::string::npos;
}

bool Judged(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  vokta::TransferFileJudge judge;
  std::string piece(size_t{1} << 20, '\0');
  while (!judge.Refused() && file) {
    file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    judge.Take(std::string_view(piece.data(), static_cast<size_t>(file.gcount())));
  }
  return judge.Verdict();
}

struct Tally {
  size_t text = 0;
  std::vector<fs::path> accepted;
};

Tally Survey(const fs::path& root) {
  Tally tally;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
       it != end; it.increment(error)) {
    if (error || !it->is_regular_file(error) || it->is_symlink(error)) continue;
    if (!ReadsAsText(it->path())) continue;
    ++tally.text;
    if (Judged(it->path())) tally.accepted.push_back(it->path());
  }
  return tally;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> roots;
  std::vector<std::string> samples;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--samples" && i + 1 < argc) {
      samples.push_back(argv[++i]);
    } else {
      roots.push_back(arg);
    }
  }
  if (roots.empty()) roots = {"/etc", "/usr/share", "/usr/lib/python3"};
  int status = 0;
  for (const std::string& root : roots) {
    const Tally tally = Survey(root);
    std::cout << root << ": " << tally.text << " text files, " << tally.accepted.size()
              << " would be overwritten\n";
    for (const fs::path& path : tally.accepted) std::cout << "  " << path.string() << '\n';
  }
  // Every transfer file of the samples must still be answered.
  for (const std::string& folder : samples) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".txt") continue;
      const bool accepted = Judged(entry.path());
      std::cout << (accepted ? "answered " : "REFUSED  ") << entry.path().string() << '\n';
      if (!accepted) status = 1;
    }
  }
  return status;
}
