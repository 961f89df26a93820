#pragma once

#include <span>
#include <string>
#include <string_view>

#include "csv/list_csv_conversion.h"

namespace app {

// readfil5-csv's command line:
//   readfil5-csv to-csv [OPTION...] LIST [CSV]
//   readfil5-csv to-list [OPTION...] CSV LIST
//   readfil5-csv -h | --help | -V | --version
// with the options -d/--delimiter CHAR, -e/--encoding NAME, --raw, --header,
// --no-header (to-list), --columns LIST, --lf and --bom (to-csv); the value of
// an option follows it as the next argument, after "=" (--delimiter=';'), or
// right after a short one (-d';'). Options may stand anywhere after the command
// word; "--" ends them. Help or the version, asked for anywhere before "--",
// is all that is done. "-" names standard input or output on the CSV side (and
// standard input for the list that to-csv reads); without CSV, to-csv writes
// to standard output.
struct CsvCommand {
  enum class Action { convert, help, version, usageError };
  Action action = Action::usageError;
  bool toCsv = true;
  csv::CsvOptions options;
  std::string input;
  std::string output;  // "-" for standard output
  std::string error;   // for usageError: one line, ended by a line feed
};

// `arguments` are those after the program's name.
CsvCommand readCsvCommandLine(std::span<const std::string_view> arguments);

// The usage text that --help prints.
std::string_view csvHelpText();

}  // namespace app
