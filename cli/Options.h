// The command-line grammar shared by every command: "--name VALUE" or "--name=VALUE" options (some also as
// "-x VALUE"), flags, "--" before operands that begin with "-", and at most one operand, the transfer file.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct OptionRule {
  std::string_view name;  // without the leading "--"
  bool takesValue = false;
  std::string_view alias = {};  // another spelling, stored under `name` ("color" for "colour")
  char letter = 0;              // a short form "-o VALUE", if any
};

struct ParsedOptions {
  std::vector<std::pair<std::string, std::string>> values;  // name, value (empty for flags), in given order
  std::optional<std::string> file;

  bool Has(std::string_view name) const;
  // The last value given for `name`.
  std::optional<std::string> Value(std::string_view name) const;
};

// Parses `args` against `rules` ("help" is always known). Reports a usage error on `err` and returns nothing.
std::optional<ParsedOptions> ParseOptions(std::string_view command, const std::vector<std::string>& args,
                                          const std::vector<OptionRule>& rules, std::ostream& err);

// A decimal integer (optional "-", digits, nothing else) within [low, high]; nothing otherwise.
std::optional<int32_t> ParseInteger(std::string_view text, int64_t low, int64_t high);

// One line "vokta-cli <command>: <message>" on `err`.
void Complain(std::ostream& err, std::string_view command, std::string_view message);
// A usage error: the message and a pointer to --help; returns the usage-error status.
int UsageError(std::ostream& err, std::string_view command, std::string_view message);
