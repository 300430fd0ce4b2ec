// The lines of a large transfer file that hold four plain numbers and nothing else, read from its bytes
// without decoding or splitting them: those of its second half ahead on a second thread, while the reader's
// own thread reads the lines before them. Such a line is a line entity whatever the reader's state; what the
// state makes of it (a line, a curve's segment, a dimension's line) is left to the reader, which takes only
// the values from here.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/LargeFiles.h"

struct TFourNumbers {
  size_t begin = 0;          // where the line begins in the file's bytes
  uint32_t length = 0;       // its bytes, without the break
  uint32_t breakLength = 0;  // the break after it: 0 at the end of the file, 1 or 2 (CR LF)
  double value[4] = {};      // its numbers, as the tokenizer and TextToReal read them
};

// The values of `line` (ASCII bytes) when it holds only digits, signs, points, exponent letters and single
// or repeated spaces, not at its end, in four numbers: the tokenizer then gives those four tokens, none of
// them a keyword. False for any other line, which the reader reads the usual way.
bool ReadFourNumbers(std::string_view line, double (&value)[4]);

class TFourNumberLines {
 public:
  // Reads the lines of `bytes` (a file whose ASCII lines are the same characters) from a line break about
  // halfway on, on a thread of its own; all of them on the caller's thread when there is no such break or no
  // second thread can run, and none when there are no bytes (TextLineReader gives none below kByLineFrom,
  // where decoding the file whole is quicker anyway). `bytes` must outlive this object.
  explicit TFourNumberLines(std::string_view bytes);
  ~TFourNumberLines();
  TFourNumberLines(const TFourNumberLines&) = delete;
  TFourNumberLines& operator=(const TFourNumberLines&) = delete;

  // The line that begins at `at`, when it is a line of four numbers; lines are asked for in file order.
  // Before where the thread began the line is read now (valid until the next call); the first line asked for
  // past it waits for the thread to end.
  const TFourNumbers* Take(size_t at);

 private:
  void Read();
  void Join();

  std::string_view bytes_;
  size_t from_;
  TFourNumbers now_;  // the line read last on the caller's thread
  std::vector<TFourNumbers> lines_;
  size_t taken_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
