// Table-driven checks of the command writer: a script of commands on a fresh object after S_Init, and the
// exact lines it must leave in the buffer.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "exchange/ModelInternals.h"
#include "platform/Platform.h"

// Sets the decimal separator for one scope and returns to the system's afterwards.
struct SeparatorScope {
  explicit SeparatorScope(char16_t separator) { vokta::platform::SetDecimalSeparatorForTesting(separator); }
  ~SeparatorScope() { vokta::platform::SetDecimalSeparatorForTesting(0); }
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;
};

// The lines of the answer as UTF-8, those the fill put as bytes included.
inline std::vector<std::string> CommandLines(const TJGdata& jg) {
  std::vector<std::string> lines;
  TJGdataInternals::ForEachAnswerLine(jg, [&lines](std::u16string_view line) { lines.push_back(N(line)); });
  return lines;
}

struct CommandCase {
  const char* name;  // says what the case shows; also its test name, each other character taken as "_"
  std::function<void(TJGdata&)> run;
  std::vector<std::string> lines;
};

// GoogleTest shows a case by its name rather than its bytes.
inline void PrintTo(const CommandCase& c, std::ostream* out) {
  *out << c.name;
}

// A table of CommandCase rows becomes one named test per row, which fails and reruns on its own:
//   TEST_P(CommandTable, WritesItsLines) { RunCommandCase(GetParam()); }   (once per test program)
//   INSTANTIATE_TEST_SUITE_P(TableName, CommandTable, ::testing::ValuesIn(kRows), CommandCaseName);
class CommandTable : public ::testing::TestWithParam<CommandCase> {};

inline std::string CommandCaseName(const ::testing::TestParamInfo<CommandCase>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Runs the case's commands on a fresh object after S_Init, numbers with "." as decimal separator.
inline void RunCommandCase(const CommandCase& c) {
  const SeparatorScope point(u'.');
  TJGdata jg;
  jg.S_Init();
  c.run(jg);
  EXPECT_EQ(CommandLines(jg), c.lines);
}
