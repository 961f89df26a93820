#include "app/csv_command_line.h"

#include <vector>

#include "app/command_line.h"
#include "app/command_line_words.h"
#include "csv/column_names.h"
#include "csv/separators.h"

namespace app {
namespace {

constexpr std::string_view kProgram = "readfil5-csv";

CsvCommand usageError(const std::string& reason) {
  CsvCommand command;
  command.error = usageErrorLine(kProgram, reason);
  return command;
}

struct CommandWord {
  std::string_view word;
  bool toCsv;
};
constexpr CommandWord kCommands[] = {{"to-csv", true}, {"to-list", false}};

constexpr ValueOption kDelimiter{"-d", "--delimiter"};
constexpr ValueOption kEncoding{"-e", "--encoding"};
constexpr ValueOption kColumns{"", "--columns"};

// What the options of the conversions set, besides CsvOptions.
struct OptionsSeen {
  bool raw = false;
  bool encodingGiven = false;
};

// The fields that --columns LIST names, or the reason it is refused.
std::string readColumns(std::string_view list, csv::CsvOptions& options) {
  std::vector<std::string_view> names;
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    names.push_back(list.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  const csv::ColumnNaming naming = csv::nameColumns(names, printable);
  if (!naming.fields) {
    return "--columns " + printable(list) + ": " + naming.problem + "; the names are " +
           std::string(csv::kKnownColumnNames);
  }
  options.columns = naming.fields;
  return "";
}

// Takes the option at arguments[i] (and its value) into `options`; the
// reason it is refused, or an empty text.
std::string readOption(std::span<const std::string_view> arguments, std::size_t& i,
                       csv::CsvOptions& options, OptionsSeen& seen) {
  const std::string_view argument = arguments[i];
  std::string_view value;
  if (argument == "--raw") {
    seen.raw = true;
  } else if (argument == "--header") {
    options.header = true;
  } else if (argument == "--no-header") {
    options.keepFirstLine = true;
  } else if (argument == "--lf") {
    options.lfLineEnds = true;
  } else if (argument == "--bom") {
    options.byteOrderMark = true;
  } else if (const ValueTaken delimiter = takeValue(arguments, i, kDelimiter, value);
             delimiter != ValueTaken::no) {
    options.separator = delimiter == ValueTaken::yes ? csv::separatorNamed(value) : '\0';
    if (!options.separator) {
      return (delimiter == ValueTaken::yes ? "-d '" + printable(value) + "': "
                                           : std::string("-d: ")) +
             "the values are separated by ',', ';', '|' or tab";
    }
  } else if (const ValueTaken encoding = takeValue(arguments, i, kEncoding, value);
             encoding != ValueTaken::no) {
    const std::optional<csv::CsvCharacters> characters =
        encoding == ValueTaken::yes ? csv::characterSetNamed(value) : std::nullopt;
    if (!characters) {
      return (encoding == ValueTaken::yes ? "-e '" + printable(value) + "': "
                                          : std::string("-e: ")) +
             "the encodings are utf-8, windows-1252 and iso-8859-1";
    }
    options.characters = *characters;
    seen.encodingGiven = true;
  } else if (const ValueTaken columns = takeValue(arguments, i, kColumns, value);
             columns != ValueTaken::no) {
    if (columns == ValueTaken::valueMissing) return "--columns needs a LIST of names";
    return readColumns(value, options);
  } else {
    return "unknown option '" + printable(argument) + "'";
  }
  return "";
}

}  // namespace

std::string_view csvHelpText() {
  return R"(Usage: readfil5-csv to-csv [OPTION...] LIST [CSV]
       readfil5-csv to-list [OPTION...] CSV LIST
       readfil5-csv -h | --help | -V | --version

Turns a readfil5 list file (records of 96 bytes: first field 30, second
field 30, key 36) into CSV with three columns, and CSV back into a list.
A list made into CSV and back is the same list, byte for byte.

  to-csv         LIST to CSV; - for LIST reads standard input, and CSV left
                 out or - writes standard output
  to-list        CSV (- for standard input) to LIST

  -d, --delimiter CHAR
                 what separates the values: , (the default), ; | or tab (\t)
  -e, --encoding NAME
                 the CSV's characters: utf-8 (the default), windows-1252 or
                 iso-8859-1
  --raw          the CSV holds the list's own bytes (code page 437)
  --header       to-csv first writes the names of the columns, such as
                 "first field,second field,key"; to-list places each column
                 by the name in the first line, in any order and letter case
                 (also first, second, key)
  --no-header    to-list takes the first line as a record, even one that
                 looks like a header (Address,Phone,Name), which it refuses
                 otherwise
  --columns LIST the columns in their order, such as key,first,second:
                 to-csv writes them so, to-list reads them so (and passes
                 over the first line with --header)
  --lf           to-csv ends the lines with LF alone instead of CR LF
  --bom          to-csv begins the UTF-8 with a byte order mark
  -h, --help     prints this text
  -V, --version  prints the version

From a spreadsheet, save the sheet as CSV: in UTF-8 ("CSV UTF-8" in Excel,
"Text CSV" with the character set UTF-8 in LibreOffice) it reads as it is;
Excel's plain "CSV" is -e windows-1252 on Windows in western languages, and
spreadsheets set to many European languages separate by ; (-d ';'). Open
or import the columns as text, so that a value such as 007 stays 007.

Trailing blanks of a field are left out of the CSV and put back in the list.
to-list refuses a value that is too long or holds a double quote, CR, LF or
Ctrl-Z, or a character code page 437 lacks, naming its line and column, and
then writes nothing. The output is written beside its target and takes its
place only when it is complete.
While readfil5 sorts the list, readfil5-csv waits up to 5 seconds for it.
Exit status: 0 done, 1 refused or failed, 2 a command line not understood.
More in the manual: man readfil5-csv
)";
}

CsvCommand readCsvCommandLine(std::span<const std::string_view> arguments) {
  CsvCommand command;
  // Asked for help or the version anywhere before "--", the program gives
  // that and nothing else, whatever the rest says.
  if (std::optional<CsvCommand> asked = helpOrVersionCommand<CsvCommand>(arguments)) return *asked;
  std::string refused;
  const CommandWord* word = commandOf(arguments, kCommands, refused);
  if (word == nullptr) return usageError(refused);
  command.toCsv = word->toCsv;
  csv::CsvOptions& options = command.options;
  std::vector<std::string_view> names;
  OptionsSeen seen;
  refused = readNamesAndOptions(
      arguments, names, [&](std::size_t& i) { return readOption(arguments, i, options, seen); });
  if (!refused.empty()) return usageError(refused);
  if (options.header && options.keepFirstLine) {
    return usageError("--header and --no-header say opposite things");
  }
  if (seen.raw && seen.encodingGiven) return usageError("--raw and -e say opposite things");
  if (seen.raw) options.characters = csv::CsvCharacters::raw;
  if (!command.toCsv) {
    if (options.lfLineEnds) return usageError("--lf is for to-csv; to-list reads either line end");
    if (options.byteOrderMark) {
      return usageError("--bom is for to-csv; to-list passes over a byte order mark");
    }
  }
  if (options.byteOrderMark && options.characters != csv::CsvCharacters::utf8) {
    return usageError("--bom is for UTF-8 only");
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
