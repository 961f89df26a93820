#include "app/csv_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using Action = CsvCommand::Action;

CsvCommand read(std::vector<std::string_view> arguments) { return readCsvCommandLine(arguments); }

TEST(CsvCommandLine, Conversions) {
  struct Case {
    std::vector<std::string_view> arguments;
    bool toCsv;
    bool raw;
    bool header;
    const char* input;
    const char* output;
  } cases[] = {
      {{"to-csv", "dir.lst"}, true, false, false, "dir.lst", "-"},
      {{"to-csv", "dir.lst", "dir.csv"}, true, false, false, "dir.lst", "dir.csv"},
      {{"to-csv", "-", "-"}, true, false, false, "-", "-"},
      {{"to-csv", "--raw", "dir.lst", "--header", "x.csv"}, true, true, true, "dir.lst", "x.csv"},
      {{"to-list", "dir.csv", "dir.lst"}, false, false, false, "dir.csv", "dir.lst"},
      {{"to-list", "--header", "-", "new.lst"}, false, false, true, "-", "new.lst"},
      {{"to-list", "--", "--raw", "-x.lst"}, false, false, false, "--raw", "-x.lst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const CsvCommand command = read(c.arguments);
    ASSERT_EQ(command.action, Action::convert) << command.error;
    EXPECT_EQ(command.toCsv, c.toCsv);
    EXPECT_EQ(command.options.characters == csv::CsvCharacters::raw, c.raw);
    EXPECT_EQ(command.options.header, c.header);
    EXPECT_EQ(command.input, c.input);
    EXPECT_EQ(command.output, c.output);
  }
}

// As other tools have them: short forms, after a command, with other words;
// the first one asked for is given. After "--" they are file names.
// The options that shape the CSV, in each of the forms they may take.
TEST(CsvCommandLine, TheShapeOfTheCsv) {
  using csv::CsvCharacters;
  struct Case {
    std::vector<std::string_view> arguments;
    char separator;
    CsvCharacters characters;
    std::optional<csv::ColumnFields> columns = std::nullopt;
  } cases[] = {
      {{"to-list", "a.csv", "b.lst"}, ',', CsvCharacters::utf8},
      {{"to-list", "-d", ";", "a.csv", "b.lst"}, ';', CsvCharacters::utf8},
      {{"to-list", "-d;", "a.csv", "b.lst"}, ';', CsvCharacters::utf8},
      {{"to-list", "--delimiter", "|", "a.csv", "b.lst"}, '|', CsvCharacters::utf8},
      {{"to-list", "a.csv", "--delimiter=tab", "b.lst"}, '\t', CsvCharacters::utf8},
      {{"to-list", "-d", "\\t", "a.csv", "b.lst"}, '\t', CsvCharacters::utf8},
      {{"to-list", "-d", "\t", "a.csv", "b.lst"}, '\t', CsvCharacters::utf8},
      {{"to-list", "-d", ";", "-d", ",", "a.csv", "b.lst"}, ',', CsvCharacters::utf8},
      {{"to-list", "-e", "windows-1252", "a.csv", "b.lst"}, ',', CsvCharacters::windows1252},
      {{"to-list", "-eCP1252", "a.csv", "b.lst"}, ',', CsvCharacters::windows1252},
      {{"to-csv", "--encoding=Latin1", "a.lst"}, ',', CsvCharacters::iso88591},
      {{"to-csv", "--encoding", "ISO-8859-1", "a.lst"}, ',', CsvCharacters::iso88591},
      {{"to-csv", "-e", "utf8", "a.lst"}, ',', CsvCharacters::utf8},
      {{"to-csv", "--columns", "key,first,second", "a.lst"},
       ',',
       CsvCharacters::utf8,
       csv::ColumnFields{2, 0, 1}},
      {{"to-list", "--columns=Second Field, first field ,KEY", "a.csv", "b.lst"},
       ',',
       CsvCharacters::utf8,
       csv::ColumnFields{1, 0, 2}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (std::string_view argument : c.arguments) line += std::string(argument) + " ";
    SCOPED_TRACE(line);
    const CsvCommand command = read(c.arguments);
    ASSERT_EQ(command.action, Action::convert) << command.error;
    EXPECT_EQ(command.options.separator, c.separator);
    EXPECT_EQ(command.options.characters, c.characters);
    EXPECT_EQ(command.options.columns, c.columns);
  }
  const CsvCommand written = read({"to-csv", "--lf", "--bom", "a.lst", "a.csv"});
  ASSERT_EQ(written.action, Action::convert) << written.error;
  EXPECT_TRUE(written.options.lfLineEnds);
  EXPECT_TRUE(written.options.byteOrderMark);
}

TEST(CsvCommandLine, HelpAndVersionAnywhere) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
  } cases[] = {
      {{"--help"}, Action::help},
      {{"-h"}, Action::help},
      {{"--version"}, Action::version},
      {{"-V"}, Action::version},
      {{"to-csv", "--help"}, Action::help},
      {{"to-list", "a.csv", "-h", "b.lst"}, Action::help},
      {{"--version", "extra"}, Action::version},
      {{"nonsense", "-V"}, Action::version},
      {{"to-csv", "-V", "--help"}, Action::version},
      {{"to-list", "--", "-h", "-V"}, Action::convert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    EXPECT_EQ(read(c.arguments).action, c.action);
  }
  const CsvCommand keep = read({"to-list", "--no-header", "a.csv", "b.lst"});
  EXPECT_EQ(keep.action, Action::convert);
  EXPECT_TRUE(keep.options.keepFirstLine);
}

TEST(CsvCommandLine, UsageErrorsAreOneLineNamingHelp) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* reason;
  } cases[] = {
      {{}, "say to-csv or to-list"},
      {{"dir.lst"}, "unknown command 'dir.lst'"},
      {{"to-list", "--header", "--no-header", "a", "b"},
       "--header and --no-header say opposite things"},
      {{"to-csv"}, "to-csv takes LIST and CSV"},
      {{"to-csv", "a", "b", "c"}, "to-csv takes LIST and CSV"},
      {{"to-list", "a.csv"}, "to-list takes CSV and LIST"},
      {{"to-list", "a.csv", "-"}, "to-list writes the list to a file, not to '-'"},
      {{"to-csv", "--utf8", "a"}, "unknown option '--utf8'"},
      {{"to-csv", "-r", "a"}, "unknown option '-r'"},
      {{"to-csv", ""}, "an empty file name"},
      {{"to-\x1b[2J"}, "unknown command 'to-?[2J'"},
      {{"to-list", "-d", ":", "a", "b"},
       "-d ':': the values are separated by ',', ';', '|' or tab"},
      {{"to-list", "-d", ";;", "a", "b"},
       "-d ';;': the values are separated by ',', ';', '|' or tab"},
      {{"to-list", "a", "b", "-d"}, "-d: the values are separated by ',', ';', '|' or tab"},
      {{"to-list", "--delimiter=", "a", "b"},
       "-d '': the values are separated by ',', ';', '|' or tab"},
      {{"to-list", "-e", "utf-16", "a", "b"},
       "-e 'utf-16': the encodings are utf-8, windows-1252 and iso-8859-1"},
      {{"to-list", "a", "b", "--encoding"},
       "-e: the encodings are utf-8, windows-1252 and iso-8859-1"},
      {{"to-list", "--raw", "-e", "utf-8", "a", "b"}, "--raw and -e say opposite things"},
      {{"to-list", "--lf", "a", "b"}, "--lf is for to-csv; to-list reads either line end"},
      {{"to-list", "--bom", "a", "b"},
       "--bom is for to-csv; to-list passes over a byte order mark"},
      {{"to-csv", "--bom", "-e", "cp1252", "a"}, "--bom is for UTF-8 only"},
      {{"to-csv", "--bom", "--raw", "a"}, "--bom is for UTF-8 only"},
      {{"to-csv", "a", "--columns"}, "--columns needs a LIST of names"},
      {{"to-csv", "--columns", "key,first", "a"},
       "--columns key,first: no column is named for the second field; the names are first "
       "field, second field and key (or first, second, key), in any order and letter case"},
      {{"to-csv", "--columns", "key,name,first", "a"},
       "--columns key,name,first: 'name' names no field of a list; the names are first field, "
       "second field and key (or first, second, key), in any order and letter case"},
      {{"to-csv", "--columns=key,\x1b,first", "a"},
       "--columns key,?,first: '?' names no field of a list; the names are first field, "
       "second field and key (or first, second, key), in any order and letter case"},
      {{"to-csv", "--colour", "a"}, "unknown option '--colour'"},
      {{"to-csv", "--delimiters=;", "a"}, "unknown option '--delimiters=;'"},
  };
  for (const Case& c : cases) {
    const CsvCommand command = read(c.arguments);
    EXPECT_EQ(command.action, Action::usageError);
    EXPECT_EQ(command.error, std::string("readfil5-csv: ") + c.reason +
                                 "; 'readfil5-csv --help' shows how to use it\n");
  }
}

}  // namespace
}  // namespace app
