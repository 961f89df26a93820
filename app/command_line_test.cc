/*
 * Checks the answers of readfil5's command line as plain values, without starting the program.
 * Each test passes a list of words through answerFor and compares the strings and the status that
 * come back. The last test looks at the layout of the help text.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

CommandLineAnswer answerFor(std::vector<std::string_view> arguments) {
  return answerCommandLine(arguments);
}

TEST(CommandLine, NoArgumentsRunTheProgram) {
  const CommandLineAnswer answer = answerFor({});
  EXPECT_TRUE(answer.runProgram);
  EXPECT_EQ(answer.standardOutput, "");
  EXPECT_EQ(answer.standardError, "");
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

// The cases cover an unknown word alone, a different letter case, an empty argument, and a known
// option with a word before or after it. In the last one the escape and bell characters must
// arrive as '?'.
TEST(CommandLine, AnythingElseIsOneLineOnStandardErrorAndStatus2) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* named;
  } cases[] = {
      {{"dir"}, "dir"},           {{"-h"}, "-h"},
      {{"--HELP"}, "--HELP"},     {{""}, ""},
      {{"--help", "dir"}, "dir"}, {{"--version", "--help"}, "--help"},
      {{"x", "--help"}, "x"},     {{"\x1b]0;title\a"}, "?]0;title?"},
  };
  for (const Case& c : cases) {
    const CommandLineAnswer answer = answerFor(c.arguments);
    EXPECT_FALSE(answer.runProgram);
    EXPECT_EQ(answer.status, 2);
    EXPECT_EQ(answer.standardOutput, "");
    EXPECT_EQ(answer.standardError, std::string("readfil5: unexpected argument '") + c.named +
                                        "'; 'readfil5 --help' shows how to use it\n");
  }
}

TEST(CommandLine, TheHelpFitsATerminalAndNamesTheManual) {
  const std::string_view text = helpText();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // The text must end in a line feed for this walk from one to the next. At 79 columns a line
    // leaves the last column of an 80-column terminal free; bytes equal columns because the text
    // is ASCII.
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_NE(text.find("man readfil5"), std::string_view::npos);
}

}  // namespace
}  // namespace app
