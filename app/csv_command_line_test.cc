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
    EXPECT_EQ(command.options.characters == files::CsvCharacters::raw, c.raw);
    EXPECT_EQ(command.options.header, c.header);
    EXPECT_EQ(command.input, c.input);
    EXPECT_EQ(command.output, c.output);
  }
}

// As other tools have them: short forms, after a command, with other words;
// the first one asked for is given. After "--" they are file names.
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
