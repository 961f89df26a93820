// readfil5-dir's command line: the four commands, their names and options,
// and what is not understood.

#include "app/dir_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using Action = DirCommand::Action;

// Lets a test pass a braced list, which a span does not take directly. The result holds its own
// strings, so it may outlive the vector.
DirCommand read(std::vector<std::string_view> arguments) { return readDirCommandLine(arguments); }

// All fields are compared in each row, also those a command has no use for: view still carries
// dir.pdf and A4. The row "edit -- -x" shows that after "--" a leading dash belongs to a name, and
// "view x --help" that the name x is dropped once help is asked for.
TEST(DirCommandLine, TheCommandsAndTheirNames) {
  const struct {
    std::vector<std::string_view> arguments;
    Action action;
    std::string dir, output;
    pages::Paper paper;
  } cases[] = {
      {{"view"}, Action::view, "dir", "dir.pdf", pages::Paper::a4},
      {{"view", "DIR"}, Action::view, "DIR", "dir.pdf", pages::Paper::a4},
      {{"edit", "--", "-x"}, Action::edit, "-x", "dir.pdf", pages::Paper::a4},
      {{"pdf"}, Action::pdf, "dir", "dir.pdf", pages::Paper::a4},
      {{"pdf", "sub/dir", "-"}, Action::pdf, "sub/dir", "-", pages::Paper::a4},
      {{"pdf", "--paper", "letter", "d", "o.pdf"}, Action::pdf, "d", "o.pdf", pages::Paper::letter},
      {{"pdf", "d", "--paper=A4"}, Action::pdf, "d", "dir.pdf", pages::Paper::a4},
      {{"print", "--paper=letter"}, Action::print, "dir", "dir.pdf", pages::Paper::letter},
      {{"view", "x", "--help"}, Action::help, "dir", "dir.pdf", pages::Paper::a4},
      {{"-V"}, Action::version, "dir", "dir.pdf", pages::Paper::a4},
  };
  for (const auto& [arguments, action, dir, output, paper] : cases) {
    const DirCommand command = read(arguments);
    // arguments[0] may be read because no row here is empty.
    EXPECT_EQ(command.action, action) << arguments[0] << command.error;
    EXPECT_EQ(command.dir, dir);
    EXPECT_EQ(command.output, output);
    EXPECT_EQ(command.paper, paper);
  }
}

// The same option fails in three ways: view does not know --paper at all, pdf misses its value,
// and "legal" is a value but no known size. The first row has no arguments, so the loop must not
// look at arguments[0] as the test above does.
TEST(DirCommandLine, WhatIsNotUnderstood) {
  const struct {
    std::vector<std::string_view> arguments;
    std::string reason;
  } cases[] = {
      {{}, "say view, edit, pdf or print"},
      {{"show"}, "unknown command 'show'"},
      {{"view", "a", "b"}, "view takes one DIR file"},
      {{"pdf", "a", "b", "c"}, "pdf takes DIR and OUT"},
      {{"view", "--paper", "a4"}, "unknown option '--paper'"},
      {{"pdf", "--paper"}, "--paper takes a4 or letter"},
      {{"pdf", "--paper=legal"}, "unknown paper 'legal' (a4 or letter)"},
      {{"view", "-"}, "DIR is a file, not '-'"},
      {{"pdf", "", "x"}, "an empty file name"},
      {{"edit", "--raw"}, "unknown option '--raw'"},
  };
  for (const auto& [arguments, reason] : cases) {
    const DirCommand command = read(arguments);
    EXPECT_EQ(command.action, Action::usageError);
    // The whole line is compared, with the program's name, the hint at --help and the line feed.
    EXPECT_EQ(command.error,
              "readfil5-dir: " + reason + "; 'readfil5-dir --help' shows how to use it\n");
  }
  // What is shown of an argument cannot move the terminal.
  EXPECT_EQ(read({"\x1b[2J"}).error.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace app
