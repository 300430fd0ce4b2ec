/*
 * ParseOptions reads the arguments once, left to right, and sorts each one into the "--" marker,
 * an option or the single FILE operand. Options are found through FindRule or FindLetter, where
 * "help" is always known, and their values are appended to ParsedOptions::values in the order
 * given. Value later scans that list from the end, so a repeated option takes its last value.
 * Every rejection is reported through UsageError, which builds its line with Complain.
 */
#include "cli/Options.h"

#include <algorithm>
#include <charconv>

#include "cli/Cli.h"

namespace {

// Help is matched before the command's own rules, so a rule named "help" or using the letter 'h'
// can never be found.
const OptionRule kHelpRule{"help", false, {}, 'h'};

const OptionRule* FindRule(const std::vector<OptionRule>& rules, std::string_view name) {
  if (name == kHelpRule.name) return &kHelpRule;
  // The first rule whose name or alias matches wins, and the value is stored under that rule's
  // name, so "--colour" and "--color" read back alike.
  const auto it = std::find_if(rules.begin(), rules.end(),
                               [&](const OptionRule& r) { return r.name == name || r.alias == name; });
  return it == rules.end() ? nullptr : &*it;
}

const OptionRule* FindLetter(const std::vector<OptionRule>& rules, char letter) {
  if (letter == kHelpRule.letter) return &kHelpRule;
  const auto it =
      std::find_if(rules.begin(), rules.end(), [&](const OptionRule& r) { return r.letter == letter; });
  return it == rules.end() ? nullptr : &*it;
}

}  // namespace

bool ParsedOptions::Has(std::string_view name) const {
  return Value(name).has_value();
}

std::optional<std::string> ParsedOptions::Value(std::string_view name) const {
  // The scan runs backwards, so "--output a --output b" gives "b".
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return std::nullopt;
}

std::optional<ParsedOptions> ParseOptions(std::string_view command, const std::vector<std::string>& args,
                                          const std::vector<OptionRule>& rules, std::ostream& err) {
  ParsedOptions parsed;
  bool operandsOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--", every argument is an operand, even one starting with "-" or a second "--".
    if (!operandsOnly && arg == "--") {
      operandsOnly = true;
      continue;
    }
    // A lone "-" is only one character long, so it is taken as the FILE operand.
    if (!operandsOnly && arg.size() > 1 && arg[0] == '-') {
      // "--name", "--name=VALUE", or a letter: "-x" alone, its value in the next argument.
      const bool letterForm = arg[1] != '-';
      const size_t equals = letterForm ? std::string::npos : arg.find('=');
      const std::string name = letterForm ? arg : arg.substr(0, equals);
      // A letter form must be exactly two characters, so "-ofile" and "-o=x" are unknown options.
      // The long form looks up the name without its "--", but messages quote the name with it.
      const OptionRule* rule = letterForm ? (arg.size() == 2 ? FindLetter(rules, arg[1]) : nullptr)
                                          : FindRule(rules, std::string_view(name).substr(2));
      if (rule == nullptr) {
        UsageError(err, command, "unknown option " + name);
        return std::nullopt;
      }
      if (!rule->takesValue) {
        if (equals != std::string::npos) {
          UsageError(err, command, name + " takes no value");
          return std::nullopt;
        }
        // A flag is stored with an empty value, so Has is true for it while Value returns "".
        parsed.values.emplace_back(rule->name, std::string());
        continue;
      }
      if (equals != std::string::npos) {
        parsed.values.emplace_back(rule->name, arg.substr(equals + 1));
      } else if (i + 1 < args.size()) {
        // The next argument is taken as the value unchecked, so "-o --help" makes "--help" the
        // output path.
        parsed.values.emplace_back(rule->name, args[++i]);
      } else {
        UsageError(err, command, name + " needs a value");
        return std::nullopt;
      }
      continue;
    }
    // A second operand is refused and the error names both operands.
    if (parsed.file) {
      UsageError(err, command, "more than one FILE given: " + *parsed.file + ", " + arg);
      return std::nullopt;
    }
    parsed.file = arg;
  }
  return parsed;
}

std::optional<int32_t> ParseInteger(std::string_view text, int64_t low, int64_t high) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  // A trailing character ("12a") leaves last short of end, and a value beyond int64 sets the
  // error. Either way the result is nothing, as it is for "-5" with low 0.
  if (error != std::errc() || last != end || value < low || value > high) return std::nullopt;
  return static_cast<int32_t>(value);
}

void Complain(std::ostream& err, std::string_view command, std::string_view message) {
  err << "vokta-cli";
  if (!command.empty()) err << ' ' << command;
  err << ": " << message << '\n';
}

int UsageError(std::ostream& err, std::string_view command, std::string_view message) {
  // The message reads, for example, "vokta-cli preview: unknown option --x (see vokta-cli preview
  // --help)".
  std::string help = command.empty() ? "vokta-cli --help" : "vokta-cli " + std::string(command) + " --help";
  Complain(err, command, std::string(message) + " (see " + help + ")");
  return kStatusFailed;
}
