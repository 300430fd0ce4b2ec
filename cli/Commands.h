// The four commands. Each is a name, its line in the general help, its --help text, the options it takes and
// what it does once RunCli has read the options and answered --help.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/Options.h"

struct CliCommand {
  const char* name;
  const char* summary;  // one line for "vokta-cli --help"
  std::string help;     // the whole text of "vokta-cli COMMAND --help"
  std::vector<OptionRule> rules;
  int (*run)(const ParsedOptions& options, std::ostream& out, std::ostream& err);
};

extern const CliCommand kFillCommand;
extern const CliCommand kAttributesCommand;
extern const CliCommand kDumpCommand;
extern const CliCommand kPreviewCommand;
