/*
 * Paints the opening screen at fixed positions and turns the reply into the run's list name. On a
 * fresh start programStart comes first, since titleScreen never clears and overwrites only its own
 * cells. Colour and cursor live in the shared console and carry over from one print to the next,
 * so the order of the steps matters.
 */
#include "app/title_screen.h"

#include <string>

#include "console/print_items.h"
#include "console/prompt_line.h"
#include "console/text_values.h"

namespace app {

using console::PrintSeparator;
using console::printText;

namespace {

// The double-line box of the brand: rows 3 to 5, columns 33 to 43.
void drawBrandBox(console::Console& console) {
  // Nine rule characters plus a corner at each end make the 11 columns.
  const std::string rule = console::repeatChar(9, console::charFromCode(205));
  console.setColour(9, 0);
  console.moveCursor(3, 33);
  printText(console, console::charFromCode(201), PrintSeparator::noSeparator);
  printText(console, rule, PrintSeparator::noSeparator);
  printText(console, console::charFromCode(187), PrintSeparator::endOfLine);
  console.moveCursor(4, 33);
  printText(console, console::charFromCode(186), PrintSeparator::endOfLine);
  console.moveCursor(4, 43);
  printText(console, console::charFromCode(186), PrintSeparator::endOfLine);
  console.moveCursor(5, 33);
  printText(console, console::charFromCode(200), PrintSeparator::noSeparator);
  printText(console, rule, PrintSeparator::noSeparator);
  printText(console, console::charFromCode(188), PrintSeparator::endOfLine);
}

}  // namespace

void programStart(console::Console& console, errors::TrapState& trap) {
  console.clearScreen();
  trap.armTrap();
}

void titleScreen(console::Console& console, steps::RunState& run) {
  drawBrandBox(console);

  console.setColour(11, 0);
  console.moveCursor(4, 35);
  printText(console, "TALVORN", PrintSeparator::endOfLine);

  console.setColour(13, 0);
  console.moveCursor(7, 17);
  printText(console, " Directory List (DIR.LST) Alphabetizer Utility ", PrintSeparator::endOfLine);

  console.setColour(15, 0);
  console.moveCursor(8, 16);
  printText(console, console::repeatChar(49, "_"), PrintSeparator::endOfLine);

  // Row 12 is the sort's status line: blanked for the passes that follow.
  console.moveCursor(12, 1);
  // Printed in the 15 set for the underline; 79 blanks leave column 80 untouched.
  printText(console, std::string(79, ' '), PrintSeparator::endOfLine);

  console.setColour(7, 0);
  console.moveCursor(10, 2);
  // The text fills columns 2 to 51 and the blanks 52 to 74, wiping an earlier answer that far on a
  // redraw.
  printText(console, "Name of the Directory list file without .LST ext -" + std::string(23, ' '),
            PrintSeparator::noSeparator);

  console.setColour(15, 0);
  console.moveCursor(10, 53);
  const std::string answer = console::promptLine(console, "(C/R for dir) ", false, true);

  // A refused answer is asked again lower down, so the cursor is brought back to row 10.
  console.moveCursor(10, 73);
  console.setColour(15, 0);
  if (answer.empty()) {
    // The default is shown one column right of where a typed answer starts.
    run.listName = "dir";
    // The 14-character prompt ends at column 66, so typed answers start at 67.
    console.moveCursor(10, 68);
    printText(console, "dir", PrintSeparator::endOfLine);
  } else {
    run.listName = answer;
  }
}

}  // namespace app
