/*
 * Parses the arguments of readfil5-csv into a CsvCommand, without opening a file or printing. A
 * lone --help or --version is settled first, then the command word, then options and names in one
 * pass, and finally the number of names is checked against the command. The first problem found
 * ends the parse with a usage error that carries its own message.
 */
#include "app/csv_command_line.h"

#include <vector>

#include "app/command_line.h"

namespace app {
namespace {

// The action needs no setting here, since a new CsvCommand starts out as usageError.
CsvCommand usageError(const std::string& reason) {
  CsvCommand command;
  command.error = "readfil5-csv: " + reason + "; 'readfil5-csv --help' shows how to use it\n";
  return command;
}

}  // namespace

std::string_view csvHelpText() {
  return R"(Usage: readfil5-csv to-csv [--raw] [--header] LIST [CSV]
       readfil5-csv to-list [--raw] [--header] CSV LIST
       readfil5-csv --help | --version

Turns a readfil5 list file (records of 96 bytes: first field 30, second
field 30, key 36) into CSV with three columns, and CSV back into a list.
A list made into CSV and back is the same list, byte for byte.

  to-csv     LIST to CSV (standard output without CSV, or with -)
  to-list    CSV (- for standard input) to LIST
  --raw      the CSV holds the list's own bytes instead of UTF-8
  --header   to-csv writes the line "first field,second field,key" first;
             to-list passes over the first line

Trailing blanks of a field are left out of the CSV and put back in the list.
to-list refuses a value that is too long or holds a double quote, CR, LF or
Ctrl-Z, naming its line and column, and then writes nothing. The output is
written beside its target and takes its place only when it is complete.
More in the manual: man readfil5-csv
)";
}

CsvCommand readCsvCommandLine(std::span<const std::string_view> arguments) {
  CsvCommand command;
  // Only a lone word counts: `--help x` goes on to the command word check and is reported as the
  // unknown command '--help'.
  if (arguments.size() == 1 && arguments[0] == "--help") {
    command.action = CsvCommand::Action::help;
    return command;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    command.action = CsvCommand::Action::version;
    return command;
  }
  if (arguments.empty()) return usageError("say to-csv or to-list");
  if (arguments[0] == "to-csv") {
    command.toCsv = true;
  } else if (arguments[0] == "to-list") {
    command.toCsv = false;
  } else {
    return usageError("unknown command '" + printable(arguments[0]) + "'");
  }
  std::vector<std::string_view> names;
  bool optionsEnded = false;
  for (std::string_view argument : arguments.subspan(1)) {
    // A lone "-" is a name here, as it stands for a standard stream. An empty argument also passes
    // as a name and is refused at the end. After "--" even `--raw` is a name, so `to-list -- --raw
    // -x.lst` reads a file called --raw.
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      names.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--raw") {
      command.options.characters = files::CsvCharacters::raw;
    } else if (argument == "--header") {
      command.options.header = true;
    } else {
      return usageError("unknown option '" + printable(argument) + "'");
    }
  }
  if (command.toCsv) {
    if (names.empty() || names.size() > 2) return usageError("to-csv takes LIST and CSV");
    command.input = names[0];
    command.output = names.size() == 2 ? names[1] : "-";
  } else {
    if (names.size() != 2) return usageError("to-list takes CSV and LIST");
    // The list goes only to a named file, while to-csv may take "-" for its output.
    if (names[1] == "-") return usageError("to-list writes the list to a file, not to '-'");
    command.input = names[0];
    command.output = names[1];
  }
  for (const std::string& name : {command.input, command.output}) {
    if (name.empty()) return usageError("an empty file name");
  }
  // Set last, so that a command marked convert has passed all the checks above and has both names
  // filled in.
  command.action = CsvCommand::Action::convert;
  return command;
}

}  // namespace app
