#include "exchange/FourNumberLines.h"

#include <system_error>

#include "platform/Platform.h"
#include "util/MyFunc.h"

namespace {

// A number token or a line longer than this is read the usual way.
constexpr size_t kLongestToken = 64;
constexpr size_t kLongestLine = 1024;

bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// The first line start at or after half of the bytes: just behind a line feed, which ends a line in
// every byte encoding the reader decodes a line at a time (a CR LF pair ends with it as well).
size_t SplitPoint(std::string_view bytes) {
  const size_t feed = bytes.find('\n', bytes.size() / 2);
  return feed == std::string_view::npos ? bytes.size() : feed + 1;
}

}  // namespace

bool ReadFourNumbers(std::string_view line, double (&value)[4]) {
  // A trailing space would make the tokenizer count an empty last token.
  if (line.empty() || line.size() > kLongestLine || line.back() == ' ') return false;
  int count = 0;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    const size_t start = i;
    for (; i < line.size() && line[i] != ' '; ++i) {
      if (!IsNumberCharacter(line[i])) return false;
    }
    if (count == 4 || i - start > kLongestToken) return false;
    char16_t token[kLongestToken];
    for (size_t k = start; k < i; ++k) token[k - start] = static_cast<char16_t>(line[k]);
    value[count++] = TextToReal(std::u16string_view(token, i - start));
  }
  return count == 4;
}

TFourNumberLines::TFourNumberLines(std::string_view bytes) : from_(SplitPoint(bytes)) {
  if (from_ == bytes.size() || std::thread::hardware_concurrency() < 2) {
    from_ = bytes.size();
    return;
  }
  try {
    thread_ = std::thread([this, bytes] { Read(bytes); });
  } catch (const std::system_error&) {
    from_ = bytes.size();  // read the usual way
  }
}

TFourNumberLines::~TFourNumberLines() {
  stop_ = true;
  Join();
}

const TFourNumbers* TFourNumberLines::Take(size_t at) {
  if (at < from_) return nullptr;
  Join();
  while (taken_ < lines_.size() && lines_[taken_].begin < at) ++taken_;
  if (taken_ == lines_.size() || lines_[taken_].begin != at) return nullptr;
  return &lines_[taken_++];
}

void TFourNumberLines::Read(std::string_view bytes) {
  try {
    // Room for every line that could be one: pages that stay unused are never touched.
    lines_.reserve((bytes.size() - from_) / 8 + 1);
    size_t at = from_;
    while (!stop_.load(std::memory_order_relaxed)) {
      const size_t begin = at;
      const auto line = vokta::platform::NextLine(bytes, at);
      if (!line) break;
      TFourNumbers four;
      if (!ReadFourNumbers(*line, four.value)) continue;
      four.begin = begin;
      four.length = static_cast<uint32_t>(line->size());
      four.breakLength = static_cast<uint32_t>(at - begin - line->size());
      lines_.push_back(four);
    }
  } catch (...) {
    // Out of memory: the lines found so far stand, the rest are read the usual way.
  }
}

void TFourNumberLines::Join() {
  if (thread_.joinable()) thread_.join();
}
