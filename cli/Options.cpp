#include "cli/Options.h"

#include <algorithm>
#include <charconv>

#include "cli/Cli.h"

namespace {

const OptionRule* FindRule(const std::vector<OptionRule>& rules, std::string_view name) {
  if (name == "help") {
    static constexpr OptionRule kHelp{"help", false};
    return &kHelp;
  }
  const auto it =
      std::find_if(rules.begin(), rules.end(), [&](const OptionRule& s) { return s.name == name; });
  return it == rules.end() ? nullptr : &*it;
}

}  // namespace

bool ParsedOptions::Has(std::string_view name) const {
  return Value(name).has_value();
}

std::optional<std::string> ParsedOptions::Value(std::string_view name) const {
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
    if (!operandsOnly && arg == "--") {
      operandsOnly = true;
      continue;
    }
    if (!operandsOnly && arg.size() > 1 && arg[0] == '-') {
      if (arg.rfind("--", 0) != 0) {
        UsageError(err, command, "unknown option " + arg);
        return std::nullopt;
      }
      const size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      const OptionRule* rule = FindRule(rules, name);
      if (rule == nullptr) {
        UsageError(err, command, "unknown option --" + name);
        return std::nullopt;
      }
      if (!rule->takesValue) {
        if (equals != std::string::npos) {
          UsageError(err, command, "--" + name + " takes no value");
          return std::nullopt;
        }
        parsed.values.emplace_back(name, std::string());
        continue;
      }
      if (equals != std::string::npos) {
        parsed.values.emplace_back(name, arg.substr(equals + 1));
      } else if (i + 1 < args.size()) {
        parsed.values.emplace_back(name, args[++i]);
      } else {
        UsageError(err, command, "--" + name + " needs a value");
        return std::nullopt;
      }
      continue;
    }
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
  if (error != std::errc() || last != end || value < low || value > high) return std::nullopt;
  return static_cast<int32_t>(value);
}

void Complain(std::ostream& err, std::string_view command, std::string_view message) {
  err << "vokta-cli";
  if (!command.empty()) err << ' ' << command;
  err << ": " << message << '\n';
}

int UsageError(std::ostream& err, std::string_view command, std::string_view message) {
  std::string help = command.empty() ? "vokta-cli --help" : "vokta-cli " + std::string(command) + " --help";
  Complain(err, command, std::string(message) + " (see " + help + ")");
  return kStatusFailed;
}
