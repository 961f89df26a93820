/*
 * Small readers for command lines that work on the caller's words without copying them: names and
 * option values come out as views, so the arguments must outlive them. Refusals are given as plain
 * reasons, which usageErrorLine wraps into the full line. takeValue is meant to be called from the
 * callback of readNamesAndOptions, and the two share the index i.
 */
#include "app/command_line_words.h"

#include "app/command_line.h"

namespace app {

// Words are compared whole, so "-hV" and "--helpful" ask for nothing.
HelpOrVersion helpOrVersionAsked(std::span<const std::string_view> arguments) {
  for (std::string_view argument : arguments) {
    if (argument == "--") break;
    if (argument == "-h" || argument == "--help") return HelpOrVersion::help;
    if (argument == "-V" || argument == "--version") return HelpOrVersion::version;
  }
  return HelpOrVersion::neither;
}

std::optional<std::size_t> commandWordAt(std::span<const std::string_view> arguments,
                                         std::span<const std::string_view> words,
                                         std::string& reason) {
  if (arguments.empty()) {
    reason = "say ";
    for (std::size_t i = 0; i < words.size(); ++i) {
      // The last word gets " or " and those between get a comma: "say view, edit, pdf or print".
      if (i > 0) reason += i + 1 == words.size() ? " or " : ", ";
      reason += words[i];
    }
    return std::nullopt;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (arguments[0] == words[i]) return i;
  }
  reason = "unknown command '" + printable(arguments[0]) + "'";
  return std::nullopt;
}

std::string usageErrorLine(std::string_view program, std::string_view reason) {
  std::string line(program);
  line.append(": ").append(reason).append("; '").append(program);
  line += " --help' shows how to use it\n";
  return line;
}

ValueTaken takeValue(std::span<const std::string_view> arguments, std::size_t& i,
                     const ValueOption& option, std::string_view& value) {
  const std::string_view argument = arguments[i];
  // Without the test for an empty short name, an empty argument would count as an option that has
  // none.
  if ((!option.shortName.empty() && argument == option.shortName) || argument == option.longName) {
    // The index and the value stay as they were when the value is missing.
    if (i + 1 >= arguments.size()) return ValueTaken::valueMissing;
    // The index stops on the value, not past it; the caller's loop takes the next step.
    value = arguments[++i];
    return ValueTaken::yes;
  }
  if (argument.starts_with(option.longName) && argument.size() > option.longName.size() &&
      argument[option.longName.size()] == '=') {
    // What follows "=" may be empty: "--delimiter=" gives an empty value, not a missing one.
    value = argument.substr(option.longName.size() + 1);
    return ValueTaken::yes;
  }
  // Every text starts with an empty one, so an option without a short name must be kept out here.
  if (!option.shortName.empty() && argument.starts_with(option.shortName) &&
      !argument.starts_with("--")) {
    value = argument.substr(option.shortName.size());
    return ValueTaken::yes;
  }
  return ValueTaken::no;
}

std::string readNamesAndOptions(std::span<const std::string_view> arguments,
                                std::vector<std::string_view>& names,
                                const std::function<std::string(std::size_t& i)>& option) {
  bool optionsEnded = false;
  // Place 0 holds the command word.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      names.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (std::string reason = option(i); !reason.empty()) {
      return reason;
    }
  }
  return "";
}

}  // namespace app
