#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What the command lines of readfil5, readfil5-csv and readfil5-dir share:
// --help and --version win wherever they stand before "--"; after a
// companion's command word, options and names in any order, "--" ending the
// options, "-" a name.

enum class HelpOrVersion { neither, help, version };
// The first of -h/--help and -V/--version that stands before "--".
HelpOrVersion helpOrVersionAsked(std::span<const std::string_view> arguments);

// The command that a companion's command line asking for help or the
// version is (helpOrVersionAsked); none when it asks for neither. `Command`
// is the program's reading of its command line, whose Action has help and
// version.
template <typename Command>
std::optional<Command> helpOrVersionCommand(std::span<const std::string_view> arguments) {
  const HelpOrVersion asked = helpOrVersionAsked(arguments);
  if (asked == HelpOrVersion::neither) return std::nullopt;
  Command command;
  command.action = asked == HelpOrVersion::help ? Command::Action::help : Command::Action::version;
  return command;
}

// The place of the command word, arguments[0], among `words`; none when
// there is none or it is none of them, and then `reason` says so ("say
// view, edit, pdf or print", "unknown command 'show'").
std::optional<std::size_t> commandWordAt(std::span<const std::string_view> arguments,
                                         std::span<const std::string_view> words,
                                         std::string& reason);

// The same among a table of commands, each with its `word`.
template <typename Command, std::size_t Count>
const Command* commandOf(std::span<const std::string_view> arguments,
                         const Command (&commands)[Count], std::string& reason) {
  std::string_view words[Count];
  for (std::size_t i = 0; i < Count; ++i) words[i] = commands[i].word;
  const std::optional<std::size_t> at = commandWordAt(arguments, words, reason);
  return at ? &commands[*at] : nullptr;
}

// The one line a companion's command line that is not understood gets:
// "PROGRAM: REASON; 'PROGRAM --help' shows how to use it", ended by a line
// feed.
std::string usageErrorLine(std::string_view program, std::string_view reason);

// An option that takes a value, such as -d/--delimiter; one without a short
// name has an empty one.
struct ValueOption {
  std::string_view shortName;
  std::string_view longName;
};

enum class ValueTaken { no, yes, valueMissing };

// Whether arguments[i] is `option`; if so its value goes into `value`: the
// rest of the argument after "=" (--delimiter=;) or after a short name (-d;),
// or else the next argument, and then `i` moves on to it.
ValueTaken takeValue(std::span<const std::string_view> arguments, std::size_t& i,
                     const ValueOption& option, std::string_view& value);

// Goes through the arguments after the command word (arguments[0]): the names
// go into `names`, and each option to `option` with its place, which it moves
// on past a value it takes (takeValue). `option` gives the reason it refuses
// one, or an empty text. Gives the first reason, or an empty text.
std::string readNamesAndOptions(std::span<const std::string_view> arguments,
                                std::vector<std::string_view>& names,
                                const std::function<std::string(std::size_t& i)>& option);

}  // namespace app
