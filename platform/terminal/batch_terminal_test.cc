#include "platform/terminal/batch_terminal.h"
#include "platform/terminal/screen_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <string>

namespace platform {
namespace {

// The bytes written to a pipe by `BatchTerminal::finish`.
std::string finishOutput(const ScreenImage& screen) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  int input[2];
  EXPECT_EQ(::pipe(input), 0);
  {
    BatchTerminal terminal(input[0], fds[1]);
    terminal.finish(screen);
  }
  ::close(fds[1]);
  ::close(input[0]);
  ::close(input[1]);
  std::string output;
  char chunk[4096];
  ssize_t count;
  while ((count = ::read(fds[0], chunk, sizeof chunk)) > 0) {
    output.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(fds[0]);
  return output;
}

void put(ScreenImage& screen, int row, int column, std::string_view bytes) {
  for (char c : bytes) screen.at(row, column++).code = static_cast<std::uint8_t>(c);
}

TEST(BatchTerminalFinish, BlankScreenIs25EmptyLines) {
  EXPECT_EQ(finishOutput(ScreenImage{}), std::string(25, '\n'));
}

TEST(BatchTerminalFinish, WritesGlyphsAndDropsTrailingBlanksOnly) {
  ScreenImage screen;
  put(screen, 1, 1, "  Hi");         // leading blanks stay
  put(screen, 2, 78, "end");         // reaches column 80
  screen.at(3, 5).code = 0;          // code 0 is a blank, also when trailing
  screen.at(3, 1).code = 201;        // ╔
  screen.at(3, 2).code = 0;          // a blank in the middle
  screen.at(3, 3).code = 205;        // ═
  screen.at(4, 80).code = 255;       // non-breaking space is not trimmed
  screen.at(5, 1).code = 3;          // ♥
  screen.at(5, 1).attribute = 0x9E;  // colours are not shown
  put(screen, 25, 1, "last");
  std::string expected = "  Hi\n" + std::string(77, ' ') + "end\n" + "╔ ═\n" +
                         std::string(79, ' ') + "\u00A0\n" + "♥\n" + std::string(19, '\n') +
                         "last\n";
  EXPECT_EQ(finishOutput(screen), expected);
}

// A final screen that cannot be written is told after finish, with the
// system's error number; one that went out leaves nothing to tell.
TEST(BatchTerminalFinish, TellsAnOutputThatCouldNotBeWritten) {
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  {
    BatchTerminal terminal(input[0], full);
    terminal.finish(ScreenImage{});
    EXPECT_EQ(terminal.outputFailure(), ENOSPC);
  }
  const int null = ::open("/dev/null", O_WRONLY);
  {
    BatchTerminal terminal(input[0], null);
    terminal.finish(ScreenImage{});
    EXPECT_EQ(terminal.outputFailure(), 0);
  }
  for (int fd : {full, null, input[0], input[1]}) ::close(fd);
}

// The question waited for: the cursor's row up to the cursor, without the
// blanks before it; nothing while the cursor mark is hidden.
TEST(PromptText, IsTheCursorsRowUpToTheCursor) {
  ScreenImage screen;
  put(screen, 12, 17, "Do you want? later text");
  screen.at(12, 20).code = 0;  // code 0 is a blank
  screen.cursorRow = 12;
  screen.cursorColumn = 30;
  EXPECT_EQ(promptText(screen), "");
  screen.cursorVisible = true;
  EXPECT_EQ(promptText(screen), "Do  ou want? ");
  put(screen, 10, 1, " \xC9 (C/R for dir) ");
  screen.cursorRow = 10;
  screen.cursorColumn = 18;
  EXPECT_EQ(promptText(screen), "\u2554 (C/R for dir) ");
  screen.cursorColumn = 1;
  EXPECT_EQ(promptText(screen), "");
}

}  // namespace
}  // namespace platform
