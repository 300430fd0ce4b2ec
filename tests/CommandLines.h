// Table-driven checks of the command writer: a script of commands on a fresh object after S_Init, and the
// exact lines it must leave in the buffer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"

// Sets the decimal separator for one scope and returns to the system's afterwards.
struct SeparatorScope {
  explicit SeparatorScope(char16_t separator) { platform::SetDecimalSeparatorForTesting(separator); }
  ~SeparatorScope() { platform::SetDecimalSeparatorForTesting(0); }
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;
};

// The buffered command lines as UTF-8.
inline std::vector<std::string> CommandLines(const TJGdata& jg) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < jg.t_MemN; ++i) lines.push_back(N(jg.t_Mem[static_cast<size_t>(i)]));
  return lines;
}

struct CommandCase {
  const char* name;
  std::function<void(TJGdata&)> run;
  std::vector<std::string> lines;
};

inline void ExpectLines(const std::vector<CommandCase>& cases) {
  const SeparatorScope point(u'.');
  for (const CommandCase& c : cases) {
    TJGdata jg;
    jg.S_Init();
    c.run(jg);
    EXPECT_EQ(CommandLines(jg), c.lines) << c.name;
  }
}
