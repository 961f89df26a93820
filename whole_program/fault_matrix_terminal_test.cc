#include "test_support/whole_program/fault_matrix_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/print_items.h"
#include "test_support/console/screen_contents.h"

namespace whole_program {
namespace {

using console::PrintSeparator;

// Row 23 as the trap writes it: the whole screen as the window, the cursor put
// at the message's column, the message with its line end.
void writeRow23(console::Console& screen, int column, const std::string& text) {
  screen.resetTextWindow();
  screen.moveCursor(23, column);
  console::printText(screen, text, PrintSeparator::endOfLine);
}

TEST(FaultMatrixTerminal, ReadsAMessageWithoutTheTailOfALongerOlderText) {
  FaultMatrixTerminal terminal;
  console::Console screen(terminal);
  writeRow23(screen, 9, "Your dir.lst file has been backed up to a file named dir-lst.old.");
  writeRow23(screen, 5, " dont know the error");
  // The screen keeps the older text's tail: the message was written over it.
  EXPECT_NE(rowCodes(screen, 23).find("dont know the errore has been backed up"),
            std::string::npos);
  EXPECT_EQ(terminal.messages(), std::vector<std::string>{"dont know the error"});
}

TEST(FaultMatrixTerminal, KeepsWhatFollowsTheFirstMessage) {
  FaultMatrixTerminal terminal;
  console::Console screen(terminal);
  writeRow23(screen, 5, " dont know the error");
  // The same message over itself changes no cell, and is still seen.
  writeRow23(screen, 5, " dont know the error");
  writeRow23(screen, 10, "* * ERROR * * Disk Drive not ready");
  // A listing's first echo in the cleared work area.
  screen.setTextWindow(14, 23);
  screen.clearTextWindow();
  console::printText(screen, " 1 ", PrintSeparator::noSeparator);
  EXPECT_EQ(terminal.messages(),
            (std::vector<std::string>{"dont know the error", "dont know the error",
                                      "* * ERROR * * Disk Drive not ready"}));
  EXPECT_EQ(terminal.afterFirstMessage(),
            (std::vector<std::string>{"again", "other message", "listing"}));
}

}  // namespace
}  // namespace whole_program
