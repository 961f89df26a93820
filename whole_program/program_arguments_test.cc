// The real readfil5 binary with arguments: --help and --version answer on
// standard output, a command line it does not understand on standard error,
// and none of them touches a file, the screen or the terminal. A list named on
// the command line is sorted at once; its first refusal or failure ends the run
// with the message on standard error and status 1 (3 once the list is sorted).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "test_support/platform/vterm_session.h"
#include "test_support/whole_program/batch_run_test_support.h"
#include "test_support/whole_program/program_run_test_support.h"

namespace whole_program {

using app::helpText;
namespace {

const std::string kList =
    test_support::listRecord("b", "b", "KEY2") + test_support::listRecord("a", "a", "KEY1");
const std::string kSorted =
    test_support::listRecord("a", "a", "KEY1") + test_support::listRecord("b", "b", "KEY2");

// An earlier DIR file and its backup, to tell whether a run touched them.
const std::string kOldDir = "the earlier DIR file\r\n";
const std::string kOlderDir = "the one before it\r\n";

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

TEST(ProgramArguments, ACommandLineItDoesNotUnderstandIsRefusedWithStatus2) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"-x"},
                                             {""},
                                             {"--dir", "--no-dir", "dir"},
                                             {"dir", "dir"},
                                             {"--dir", "dir", "dir"},
                                             {"--dir"},
                                             {"a,b"}}) {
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

TEST(ProgramArguments, AListIsSortedAtOnceAndTheDirFileWrittenAsAsked) {
  struct Case {
    std::vector<std::string> arguments;
    std::string typed;   // the argument that names the list, echoed at (10,67)
    std::string list;    // the list file
    std::string backup;  // its backup, named as typed
    std::string input;
    bool dirWritten;
    std::string dirOld;  // what "dir.old" holds afterwards
  } cases[] = {
      // The answers on standard input are not read: nothing waits for a key.
      {{"--no-dir", "people"}, "people", "people.lst", "people-lst.old", "y\n", false, kOlderDir},
      {{"--dir", "people"}, "people", "people.lst", "people-lst.old", "n\n", true, kOldDir},
      {{"people", "--dir"}, "people", "people.lst", "people-lst.old", "", true, kOldDir},
      // Without either, the print question is asked as usual.
      {{"people"}, "people", "people.lst", "people-lst.old", "y\n", true, kOldDir},
      {{"people"}, "people", "people.lst", "people-lst.old", "n\n", false, kOldDir},
      // The name as typed: letter case found either way, blanks taken away.
      {{"--no-dir", " PEOPLE "}, " PEOPLE ", "people.lst", "PEOPLE-lst.old", "", false, kOlderDir},
      {{"--no-dir", "--", "-odd"}, "-odd", "-odd.lst", "-odd-lst.old", "", false, kOlderDir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back() + " / " + c.input);
    ProgramRun run;
    run.write(c.list, kList);
    run.write("dir", kOldDir);
    run.write("dir.old", kOlderDir);
    const ProgramRun::Result result = run.run(READFIL5_BINARY, c.arguments, c.input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(run.read(c.list), kSorted);
    EXPECT_EQ(run.read(c.backup), kList);
    std::vector<std::string> names{c.backup, c.list, "dir", "dir.old"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(run.names(), names);
    EXPECT_EQ(run.read("dir.old"), c.dirOld);
    const std::string dir = run.read("dir");
    EXPECT_EQ(dir != kOldDir, c.dirWritten);
    if (c.dirWritten) {
      EXPECT_NE(dir.find("KEY1"), std::string::npos);
    }
    // The title screen shows the name as if it had been typed and entered.
    const BatchScreen screen(result.output);
    EXPECT_EQ(screen.at(10, 1, 66), kNamePromptRow);
    EXPECT_EQ(screen.at(10, 67, 13), (c.typed + std::string(13, ' ')).substr(0, 13));
  }
}

// The list is sorted, but the DIR file asked about is not written: status 3.
TEST(ProgramArguments, ABreakAtThePrintQuestionEndsWithStatus3) {
  ProgramRun run;
  run.write("people.lst", kList);
  const ProgramRun::Result result = run.run(READFIL5_BINARY, {"people"}, "");
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.errors, "readfil5: *Break*\n");
  EXPECT_EQ(run.read("people.lst"), kSorted);
  EXPECT_NE(BatchScreen(result.output).row(12).find("file? *Break*"), std::string::npos);
}

// A list that does not exist is refused before anything is made: no list, no
// work files, no backup, no DIR file; the answers that follow are not read.
// The line after the message says what was missing.
TEST(ProgramArguments, AMissingListIsRefusedAndNothingIsMade) {
  struct Case {
    std::vector<std::string> arguments;
    std::string cause;
  };
  const std::vector<Case> cases = {
      {{"nosuch"}, "opening nosuch.lst: No such file or directory"},
      {{"--dir", "nosuch"}, "opening nosuch.lst: No such file or directory"},
      {{"--no-dir", "sub/nosuch"}, "opening sub/nosuch.lst: No such file or directory"},
      // The directory is missing: the name is not even looked for.
      {{"--dir", "gone/nosuch"}, "finding the folder gone: No such file or directory"},
  };
  for (const auto& [arguments, cause] : cases) {
    SCOPED_TRACE(arguments.back());
    ProgramRun run;
    run.write("dir.lst", kList);
    std::filesystem::create_directory(run.path("sub"));
    const ProgramRun::Result result = run.run(READFIL5_BINARY, arguments, "dir\ny\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors,
              "readfil5: * * ERROR * * File or pathname not found\nreadfil5: " + cause + "\n");
    EXPECT_EQ(run.names(), (std::vector<std::string>{"dir.lst", "sub"}));
    EXPECT_TRUE(std::filesystem::is_empty(run.path("sub")));
    EXPECT_EQ(run.read("dir.lst"), kList);
    EXPECT_EQ(BatchScreen(result.output).at(23, 10, 40),
              "* * ERROR * * File or pathname not found");
  }
}

// Where a run with every answer typed goes back to the title screen or on to
// the print question, a run with a list named on the command line ends: its
// row-23 message, trimmed, on standard error, and status 1. The answers on
// standard input, which the title screen or the question would read, are not.
TEST(ProgramArguments, ARefusalEndsTheRunWithItsMessageAndStatus1) {
  const std::string quoted = test_support::listRecord("a", "say \"hi\"", "KEY0");
  struct Case {
    std::string name;
    std::string list;
    std::string argument;
    std::string message;
    std::string cause = "";
  } cases[] = {
      {"people.lst", kList + quoted, "people",
       "* * ERROR * * Record 3 has a quote, CR, LF or Ctrl-Z - list unchanged"},
      {"empty.lst", "", "empty", "* * * ERROR  - File not found - check file name",
       "empty.lst holds no records"},
      {"people.lst", kList, "people.x", "* * Error - invalid file name",
       "people.x: a list's name has no dot: it is the file's name without .lst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ProgramRun run;
    run.write(c.name, c.list);
    const ProgramRun::Result result = run.run(READFIL5_BINARY, {"--dir", c.argument}, "n\ny\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "readfil5: " + c.message + "\n" +
                                 (c.cause.empty() ? "" : "readfil5: " + c.cause + "\n"));
    EXPECT_EQ(run.read(c.name), c.list);
    const std::vector<std::string> names = run.names();
    for (const char* never : {"n.lst", "dir", "dir.lst", "dir.old"}) {
      EXPECT_EQ(std::count(names.begin(), names.end(), never), 0) << never;
    }
    EXPECT_NE(BatchScreen(result.output).row(23).find(c.message), std::string::npos);
  }
}

// In a UTF-8 locale the name is read as UTF-8, as a UTF-8 terminal types it,
// and finds the list that other programs named in UTF-8.
TEST(ProgramArguments, AListNamedInUtf8) {
  ProgramRun run;
  run.write("caf\xc3\xa9.lst", kList);
  const ProgramRun::Result result =
      run.run("env", {"LC_ALL=C.UTF-8", READFIL5_BINARY, "--no-dir", "caf\xc3\xa9"}, "");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(run.read("caf\xc3\xa9.lst"), kSorted);
  EXPECT_EQ(run.read("caf\xc3\xa9-lst.old"), kList);
  EXPECT_NE(BatchScreen(result.output).row(10).find("caf\xc3\xa9"), std::string::npos);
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
}  // namespace whole_program
