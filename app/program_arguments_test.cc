// The real readfil5 binary with arguments: --help and --version answer on
// standard output, anything else on standard error, and none of them touches
// a file, the screen or the terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/batch_run_test_support.h"
#include "app/command_line.h"
#include "app/program_run_test_support.h"
#include "platform/vterm_session.h"

namespace app {
namespace {

using testing::ProgramRun;

const std::string kList =
    testing::listRecord("b", "b", "KEY2") + testing::listRecord("a", "a", "KEY1");

TEST(ProgramArguments, HelpAndVersionAnswerAndTouchNothing) {
  struct Case {
    const char* argument;
    std::string output;
  } cases[] = {
      {"--help", std::string(helpText())},
      {"--version", "readfil5 " READFIL5_VERSION "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ProgramRun run;
    run.write("dir.lst", kList);
    // Answers that would sort the list and write the DIR file, were they read.
    const ProgramRun::Result result = run.run(READFIL5_BINARY, {c.argument}, "\ny\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(run.names(), std::vector<std::string>{"dir.lst"});
    EXPECT_EQ(run.read("dir.lst"), kList);
  }
}

TEST(ProgramArguments, AnyOtherArgumentIsRefusedWithStatus2) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"dir"}, {"-h"}, {"--help", "--version"}, {""}}) {
    SCOPED_TRACE(arguments[0]);
    ProgramRun run;
    run.write("dir.lst", kList);
    const ProgramRun::Result result = run.run(READFIL5_BINARY, arguments, "\ny\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    EXPECT_NE(result.errors.find("--help"), std::string::npos) << result.errors;
    EXPECT_EQ(run.names(), std::vector<std::string>{"dir.lst"});
  }
}

// On a terminal, the help is all that reaches it: no screen set-up, no mode
// change, no escape sequence of any kind.
TEST(ProgramArguments, OnATerminalTheHelpIsPlainText) {
  platform::VtermSession session({READFIL5_BINARY, "--help"});
  EXPECT_EQ(session.waitForExit(), 0);
  std::string expected;
  for (char c : helpText()) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(session.output(), expected);
  EXPECT_FALSE(session.onAlternateScreen());
}

}  // namespace
}  // namespace app
