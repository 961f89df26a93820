#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/edit_keys.h"
#include "console/edit_line.h"
#include "keys/key.h"

namespace console {

// Edits one answer line at the console's cursor with the prompt's keys and
// echoes it there: the echo wraps after column 80 and scrolls the text window
// at its bottom row like printed text. The cursor mark shows while a key is
// awaited (an underline in overwrite mode, a half block in insert mode).
class LineEditor {
 public:
  explicit LineEditor(Console& console) : console_(console) {}

  // Edits until Enter and returns the line, with the console's cursor at the
  // screen position of the editing position and the mark hidden. Ctrl+C or
  // Ctrl+Break writes "*Break*" after the line, discards the waiting keys and
  // throws errors::EndRequest{keyboardBreak}.
  std::string run();

 private:
  // Where a position of the line is echoed; row 0 once it scrolled out of the
  // top of the window.
  struct Cell {
    int row = 0;
    int column = 0;
  };

  // Reads the next key; a character key takes the character keys waiting
  // behind it with it, up to 16 in all, into `group`.
  keys::Key nextKey(std::string& group);
  // Edits the line by one key's action (the characters of `group` for a typed
  // key) and echoes the change, or rings the bell when the line refuses it.
  void act(EditAction action, const std::string& group);
  [[noreturn]] void breakOff();

  // Redraws the echo from the first character that differs from `before`,
  // blanks the cells the line no longer uses, and puts the cursor at the
  // editing position.
  void echo(const std::string& before);
  // Makes sure cells_ knows the cell of every position up to `position`,
  // advancing (and scrolling) the way printed text does. The position after
  // the line's end is laid out only when the cursor needs it there.
  void layOut(std::size_t position);
  void writeAt(std::size_t position, std::uint8_t code);
  void placeCursor(std::size_t position);
  void noteScroll();

  Console& console_;
  EditLine line_;
  std::vector<Cell> cells_;
};

}  // namespace console
