#include "app/csv_command_line.h"

#include <vector>

#include "app/command_line.h"

namespace app {
namespace {

CsvCommand usageError(const std::string& reason) {
  CsvCommand command;
  command.error = "readfil5-csv: " + reason + "; 'readfil5-csv --help' shows how to use it\n";
  return command;
}

}  // namespace

std::string_view csvHelpText() {
  return R"(Usage: readfil5-csv to-csv [--raw] [--header] LIST [CSV]
       readfil5-csv to-list [--raw] [--header | --no-header] CSV LIST
       readfil5-csv -h | --help | -V | --version

Turns a readfil5 list file (records of 96 bytes: first field 30, second
field 30, key 36) into CSV with three columns, and CSV back into a list.
A list made into CSV and back is the same list, byte for byte.

  to-csv         LIST to CSV; - for LIST reads standard input, and CSV left
                 out or - writes standard output
  to-list        CSV (- for standard input) to LIST
  --raw          the CSV holds the list's own bytes instead of UTF-8
  --header       to-csv writes the line "first field,second field,key" first;
                 to-list passes over the first line
  --no-header    to-list takes the first line as a record, even one that
                 looks like a header (Address,Phone,Name), which it refuses
                 otherwise
  -h, --help     prints this text
  -V, --version  prints the version

Trailing blanks of a field are left out of the CSV and put back in the list.
to-list refuses a value that is too long or holds a double quote, CR, LF or
Ctrl-Z, naming its line and column, and then writes nothing. The output is
written beside its target and takes its place only when it is complete.
While readfil5 sorts the list, readfil5-csv waits up to 5 seconds for it.
Exit status: 0 done, 1 refused or failed, 2 a command line not understood.
More in the manual: man readfil5-csv
)";
}

CsvCommand readCsvCommandLine(std::span<const std::string_view> arguments) {
  CsvCommand command;
  // Asked for help or the version anywhere before "--", the program gives
  // that and nothing else, whatever the rest says.
  for (std::string_view argument : arguments) {
    if (argument == "--") break;
    if (argument == "-h" || argument == "--help") {
      command.action = CsvCommand::Action::help;
      return command;
    }
    if (argument == "-V" || argument == "--version") {
      command.action = CsvCommand::Action::version;
      return command;
    }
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
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      names.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--raw") {
      command.options.characters = files::CsvCharacters::raw;
    } else if (argument == "--header") {
      command.options.header = true;
    } else if (argument == "--no-header") {
      command.options.keepFirstLine = true;
    } else {
      return usageError("unknown option '" + printable(argument) + "'");
    }
  }
  if (command.options.header && command.options.keepFirstLine) {
    return usageError("--header and --no-header say opposite things");
  }
  if (command.toCsv) {
    if (names.empty() || names.size() > 2) return usageError("to-csv takes LIST and CSV");
    command.input = names[0];
    command.output = names.size() == 2 ? names[1] : "-";
  } else {
    if (names.size() != 2) return usageError("to-list takes CSV and LIST");
    if (names[1] == "-") return usageError("to-list writes the list to a file, not to '-'");
    command.input = names[0];
    command.output = names[1];
  }
  for (const std::string& name : {command.input, command.output}) {
    if (name.empty()) return usageError("an empty file name");
  }
  command.action = CsvCommand::Action::convert;
  return command;
}

}  // namespace app
