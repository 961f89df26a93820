#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

CommandLineAnswer answerFor(std::vector<std::string_view> arguments, bool utf8 = false) {
  return answerCommandLine(arguments, utf8);
}

TEST(CommandLine, NoArgumentsRunTheProgram) {
  for (const std::vector<std::string_view>& arguments :
       std::vector<std::vector<std::string_view>>{{}, {"--"}}) {
    const CommandLineAnswer answer = answerFor(arguments);
    EXPECT_TRUE(answer.runProgram);
    EXPECT_FALSE(answer.list.has_value());
    EXPECT_EQ(answer.standardOutput, "");
    EXPECT_EQ(answer.standardError, "");
  }
}

TEST(CommandLine, HelpAndVersionPrintOnStandardOutput) {
  const CommandLineAnswer help = answerFor({"--help"});
  EXPECT_FALSE(help.runProgram);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.standardOutput, helpText());
  EXPECT_EQ(help.standardError, "");
  const CommandLineAnswer shown = answerFor({"--version"});
  EXPECT_FALSE(shown.runProgram);
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.standardOutput, "readfil5 " + std::string(version()) + "\n");
  EXPECT_EQ(shown.standardError, "");
}

TEST(CommandLine, AListWithItsDirChoice) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string typed;
    DirChoice dir;
  } cases[] = {
      {{"people"}, "people", DirChoice::ask},
      {{"--dir", "people"}, "people", DirChoice::write},
      {{"people", "--no-dir"}, "people", DirChoice::skip},
      {{"--dir", "--dir", "lists/music"}, "lists/music", DirChoice::write},
      // After "--" everything is the list, whatever it begins with.
      {{"--no-dir", "--", "-odd"}, "-odd", DirChoice::skip},
      {{"--", "--dir"}, "--dir", DirChoice::ask},
      // The name as it is typed: blanks and double quotes are the prompt's to
      // take away; a comma between double quotes belongs to the name.
      {{"  DIR "}, "  DIR ", DirChoice::ask},
      {{"\"a,b\""}, "\"a,b\"", DirChoice::ask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const CommandLineAnswer answer = answerFor(c.arguments);
    EXPECT_TRUE(answer.runProgram);
    EXPECT_EQ(answer.standardError, "");
    ASSERT_TRUE(answer.list.has_value());
    EXPECT_EQ(answer.list->typed, c.typed);
    EXPECT_EQ(answer.list->dir, c.dir);
  }
}

// In a UTF-8 locale each character is the code page code that typing it gives;
// otherwise each byte is a code, as a terminal of that locale sends it.
TEST(CommandLine, AListIsTypedInTheLocalesCharacters) {
  EXPECT_EQ(answerFor({"caf\xc3\xa9"}, true).list->typed, "caf\x82");
  EXPECT_EQ(answerFor({"caf\xc3\xa9"}, false).list->typed, "caf\xc3\xa9");
  EXPECT_EQ(answerFor({"caf\x82"}, false).list->typed, "caf\x82");
  for (std::string_view refused : {"caf\x82", "a\xe2\x82\xac", "\xe2\x98\xba"}) {
    SCOPED_TRACE(refused);
    const CommandLineAnswer answer = answerFor({refused}, true);
    EXPECT_EQ(answer.status, 2);
    EXPECT_FALSE(answer.list.has_value());
  }
}

TEST(CommandLine, AnythingElseIsOneLineOnStandardErrorAndStatus2) {
  const std::string longName(256, 'a');
  struct Case {
    std::vector<std::string_view> arguments;
    std::string what;
  } cases[] = {
      {{"--help", "dir"}, "unexpected argument 'dir'"},
      {{"--version", "--help"}, "unexpected argument '--help'"},
      {{"x", "--help"}, "--help stands alone"},
      {{"-h"}, "unknown option '-h' (a LIST beginning with '-' follows '--')"},
      {{"--HELP"}, "unknown option '--HELP' (a LIST beginning with '-' follows '--')"},
      {{"-"}, "unknown option '-' (a LIST beginning with '-' follows '--')"},
      {{"--dir=yes", "x"}, "unknown option '--dir=yes' (a LIST beginning with '-' follows '--')"},
      {{"--dir", "--no-dir", "x"}, "--dir and --no-dir cannot be given together"},
      {{"a", "b"}, "unexpected argument 'b' (one LIST at a time)"},
      {{"--dir"}, "--dir needs a LIST"},
      {{"--no-dir", "--"}, "--no-dir needs a LIST"},
      {{""}, "the LIST is empty (the default list is named dir)"},
      {{"   "}, "the LIST is empty (the default list is named dir)"},
      {{"\"\""}, "the LIST is empty (the default list is named dir)"},
      {{"a,b"},
       "the LIST 'a,b' is not one name (a comma outside double quotes, or text after them)"},
      {{"\"a\"b"},
       "the LIST '\"a\"b' is not one name (a comma outside double quotes, or text after them)"},
      {{"\x1b]0;title\a"}, "the LIST '?]0;title?' holds a control character"},
      {{"a\tb"}, "the LIST 'a?b' holds a control character"},
      {{longName}, "the LIST is longer than the 255 characters of an answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandLineAnswer answer = answerFor(c.arguments);
    EXPECT_FALSE(answer.runProgram);
    EXPECT_EQ(answer.status, 2);
    EXPECT_EQ(answer.standardOutput, "");
    EXPECT_EQ(answer.standardError,
              "readfil5: " + c.what + "; 'readfil5 --help' shows how to use it\n");
  }
}

TEST(CommandLine, TheHelpFitsATerminalAndNamesTheManual) {
  const std::string_view text = helpText();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_NE(text.find("man readfil5"), std::string_view::npos);
}

}  // namespace
}  // namespace app
