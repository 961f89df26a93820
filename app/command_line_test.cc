/*
 * Checks answerCommandLine from the outside, through the fields of the answer it gives. Most tests
 * walk a table of argument lists, each beside the expected fields, and put the current case into
 * the trace so that a failure tells which row it came from. The groups follow the ways an answer
 * can turn out: the plain program, help or version, one list, several lists, converted names and
 * usage errors. The last test looks at the shape of the help text itself.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// The vector parameter lives until the call returns, which is long enough for the span made from
// it; the answer holds strings of its own and no views into the arguments.
CommandLineAnswer answerFor(std::vector<std::string_view> arguments, bool utf8 = false) {
  return answerCommandLine(arguments, utf8);
}

// A lone "--" must give the same answer as no arguments at all: it ends the options but names no
// list.
TEST(CommandLine, NoArgumentsRunTheProgram) {
  for (const std::vector<std::string_view>& arguments :
       std::vector<std::vector<std::string_view>>{{}, {"--"}}) {
    const CommandLineAnswer answer = answerFor(arguments);
    EXPECT_TRUE(answer.runProgram);
    EXPECT_TRUE(answer.lists.empty());
    EXPECT_EQ(answer.standardOutput, "");
    EXPECT_EQ(answer.standardError, "");
  }
}

// --help and --version, long or short, wherever they stand before "--": the
// first of them answers.
TEST(CommandLine, HelpAndVersionPrintOnStandardOutput) {
  // Built from version() so that a new version number needs no change in the test.
  const std::string versionLine = "readfil5 " + std::string(version()) + "\n";
  struct Case {
    std::vector<std::string_view> arguments;
    std::string output;
  } cases[] = {
      {{"--help"}, std::string(helpText())},
      {{"-h"}, std::string(helpText())},
      {{"--help", "--dir"}, std::string(helpText())},
      {{"people", "--no-dir", "-h"}, std::string(helpText())},
      {{"--bogus", "--help"}, std::string(helpText())},
      {{"--help", "--version"}, std::string(helpText())},
      {{"--version"}, versionLine},
      {{"-V"}, versionLine},
      {{"a", "b", "--version", "--help"}, versionLine},
  };
  for (const Case& c : cases) {
    // The last argument stands for the row in the trace, so every row needs at least one.
    SCOPED_TRACE(c.arguments.back());
    const CommandLineAnswer answer = answerFor(c.arguments);
    EXPECT_FALSE(answer.runProgram);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.standardOutput, c.output);
    EXPECT_EQ(answer.standardError, "");
  }
}

// Each row gives exactly one list. `typed` is the text handed to the prompt, so blanks and quotes
// are expected to survive even where an extension was taken from between them.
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
      {{"--", "-h"}, "-h", DirChoice::ask},
      // The name as it is typed: blanks and double quotes are the prompt's to
      // take away; a comma between double quotes belongs to the name.
      {{"  DIR "}, "  DIR ", DirChoice::ask},
      {{"\"a,b\""}, "\"a,b\"", DirChoice::ask},
      // A list named with its .lst, in any letter case, as the prompt takes it.
      {{"people.lst"}, "people", DirChoice::ask},
      {{"--dir", "Lists/PEOPLE.Lst"}, "Lists/PEOPLE", DirChoice::write},
      {{" \"a,b.lst\" "}, " \"a,b\" ", DirChoice::ask},
      {{"\"people.lst"}, "\"people", DirChoice::ask},
      {{"people.lst  "}, "people  ", DirChoice::ask},
      // Where no name stands before it, .lst is the name.
      {{".lst"}, ".lst", DirChoice::ask},
      {{"lists/.lst"}, "lists/.lst", DirChoice::ask},
      {{"people.lst.old"}, "people.lst.old", DirChoice::ask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const CommandLineAnswer answer = answerFor(c.arguments);
    EXPECT_TRUE(answer.runProgram);
    EXPECT_EQ(answer.standardError, "");
    // ASSERT and not EXPECT: without a list, reading lists[0] below would be out of range.
    ASSERT_EQ(answer.lists.size(), 1u);
    EXPECT_EQ(answer.lists[0].typed, c.typed);
    EXPECT_EQ(answer.lists[0].dir, c.dir);
  }
}

// After --no-dir, each LIST in the order given, as given for the messages.
TEST(CommandLine, SeveralListsAfterNoDir) {
  // The option stands between the names on purpose: it holds for the list before it as well as for
  // those after it.
  const CommandLineAnswer answer = answerFor({"people.lst", "--no-dir", "music", "--", "-odd"});
  EXPECT_TRUE(answer.runProgram);
  ASSERT_EQ(answer.lists.size(), 3u);
  const char* typed[] = {"people", "music", "-odd"};
  // Only the first differs from its typed form: the argument keeps the .lst that the prompt does
  // not get.
  const char* given[] = {"people.lst", "music", "-odd"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(answer.lists[i].typed, typed[i]);
    EXPECT_EQ(answer.lists[i].argument, given[i]);
    EXPECT_EQ(answer.lists[i].dir, DirChoice::skip);
  }
}

// In a UTF-8 locale each character is the code page code that typing it gives;
// otherwise each byte is a code, as a terminal of that locale sends it.
TEST(CommandLine, AListIsTypedInTheLocalesCharacters) {
  // The letter is C3 A9 in UTF-8 and 0x82 in code page 437. Read as UTF-8 the two bytes become one
  // code; otherwise both stay as two codes.
  EXPECT_EQ(answerFor({"caf\xc3\xa9"}, true).lists.at(0).typed, "caf\x82");
  EXPECT_EQ(answerFor({"caf\xc3\xa9"}, false).lists.at(0).typed, "caf\xc3\xa9");
  EXPECT_EQ(answerFor({"caf\x82"}, false).lists.at(0).typed, "caf\x82");
  // Three different refusals: a lone 0x82 is not UTF-8, the euro sign has no place in code page
  // 437, and U+263A is the picture of control code 1.
  for (std::string_view refused : {"caf\x82", "a\xe2\x82\xac", "\xe2\x98\xba"}) {
    SCOPED_TRACE(refused);
    const CommandLineAnswer answer = answerFor({refused}, true);
    EXPECT_EQ(answer.status, 2);
    // A refused name must leave no list behind that a caller could go on to sort.
    EXPECT_TRUE(answer.lists.empty());
  }
}

TEST(CommandLine, AnythingElseIsOneLineOnStandardErrorAndStatus2) {
  // One character more than the 255 that an answer may have.
  const std::string longName(256, 'a');
  // `what` is the reason alone; the loop puts the program's name before it and the pointer to
  // --help after it. Control characters are expected as '?', one for each byte, so the escape and
  // the bell of the title sequence give two.
  struct Case {
    std::vector<std::string_view> arguments;
    std::string what;
  } cases[] = {
      {{"--HELP"}, "unknown option '--HELP' (a LIST beginning with '-' follows '--')"},
      {{"-hV"}, "unknown option '-hV' (a LIST beginning with '-' follows '--')"},
      {{"-"}, "unknown option '-' (a LIST beginning with '-' follows '--')"},
      {{"--dir=yes", "x"}, "unknown option '--dir=yes' (a LIST beginning with '-' follows '--')"},
      {{"--dir", "--no-dir", "x"}, "--dir and --no-dir cannot be given together"},
      {{"a", "b"}, "several LISTs are sorted only with --no-dir (a DIR file lists one list)"},
      {{"--dir", "a", "b"},
       "several LISTs are sorted only with --no-dir (a DIR file lists one list)"},
      {{"--no-dir", "a", "b,c"},
       "the LIST 'b,c' is not one name (a comma outside double quotes, or text after them)"},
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
    // The whole text is compared, so an extra line or a missing line feed fails too.
    EXPECT_EQ(answer.standardError,
              "readfil5: " + c.what + "; 'readfil5 --help' shows how to use it\n");
  }
}

TEST(CommandLine, TheHelpFitsATerminalAndNamesTheManual) {
  const std::string_view text = helpText();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Where the last line has no line feed, find gives npos and the difference becomes huge, so
    // the check fails there as well. Lengths are counted in bytes.
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    start = end + 1;
  }
  // The help must point to the manual by the command that opens it.
  EXPECT_NE(text.find("man readfil5"), std::string_view::npos);
}

}  // namespace
}  // namespace app
