#include "console/line_editor.h"

#include <algorithm>
#include <string_view>

#include "errors/end_actions.h"

namespace console {

namespace {

using platform::Key;
using platform::KeyName;

// The most characters typed ahead that go into the line in one step.
constexpr std::size_t kMaxGroup = 16;

constexpr std::string_view kBreakText = "*Break*";

// Characters that go into the line: codes 32 to 255 and the Ctrl keys that
// have no editing meaning (A, D, O, P, Q, S, V to Z). None of them is a
// control code of the screen, so the echo always shows them as glyphs.
constexpr std::string_view kTypedControls = "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a";

bool isTyped(Key key) {
  if (!key.isCharacter()) return false;
  if (key.code >= 32) return true;
  return kTypedControls.find(static_cast<char>(key.code)) != std::string_view::npos;
}

bool isBreak(Key key) {
  return key.name == KeyName::ctrlBreak || (key.isCharacter() && key.code == 3);
}

}  // namespace

std::string LineEditor::run() {
  if (console_.wrapPending()) console_.lineAdvance();
  cells_.assign(1, Cell{console_.cursorRow(), console_.cursorColumn()});
  for (;;) {
    console_.showCursorMark(line_.insertMode() ? platform::CursorShape::halfBlock
                                               : platform::CursorShape::underline);
    console_.present();
    std::string group;
    Key key = nextKey(group);
    if (isBreak(key)) breakOff();
    if (act(key, group)) break;
  }
  console_.hideCursorMark();
  return line_.text();
}

Key LineEditor::nextKey(std::string& group) {
  platform::Terminal& terminal = console_.terminal();
  Key key = terminal.waitKey();
  if (!isTyped(key)) return key;
  group.push_back(static_cast<char>(key.code));
  while (group.size() < kMaxGroup) {
    std::optional<Key> waiting = terminal.peekKey();
    if (!waiting || !isTyped(*waiting)) break;
    group.push_back(static_cast<char>(terminal.waitKey().code));
  }
  return key;
}

bool LineEditor::act(Key key, const std::string& group) {
  const std::string before = line_.text();
  bool refused = false;
  switch (key.name) {
    case KeyName::character:
      if (key.code == 13) return true;
      if (!group.empty()) {
        refused = !line_.type(group);
      } else {
        actOnControl(key.code);
        return false;
      }
      break;
    case KeyName::left:
      line_.left();
      break;
    case KeyName::right:
      refused = !line_.right();
      break;
    case KeyName::home:
      line_.home();
      break;
    case KeyName::end:
      line_.end();
      break;
    case KeyName::insert:
      line_.switchInsertMode();
      break;
    case KeyName::del:
      line_.deleteAtPosition();
      break;
    case KeyName::ctrlLeft:
      line_.wordLeft();
      break;
    case KeyName::ctrlRight:
      line_.wordRight();
      break;
    case KeyName::ctrlEnd:
      line_.deleteToEnd();
      break;
    case KeyName::up:
    case KeyName::down:
    case KeyName::pageUp:
    case KeyName::pageDown:
    case KeyName::ctrlHome:
    case KeyName::ctrlPageUp:
    case KeyName::ctrlPageDown:
    case KeyName::shiftTab:
    case KeyName::altCharacter:
    case KeyName::ctrl2:
      console_.bell();
      return false;
    case KeyName::modifiedFunction:
      if (key.code >= 1 && key.code <= 10) console_.bell();
      return false;
    default:  // F1 to F12 and keys the program does not know
      return false;
  }
  if (refused) {
    console_.bell();
    return false;
  }
  echo(before);
  return false;
}

void LineEditor::actOnControl(std::uint8_t code) {
  const std::string before = line_.text();
  bool refused = false;
  switch (code) {
    case 2:
      line_.wordLeft();
      break;  // Ctrl+B
    case 5:
      line_.deleteToEnd();
      break;  // Ctrl+E
    case 6:
      line_.wordRight();
      break;  // Ctrl+F
    case 8:
      line_.backspace();
      break;  // Backspace, Ctrl+H
    case 9:
      refused = !line_.typeTab();
      break;  // Tab, Ctrl+I
    case 11:
      line_.home();
      break;  // Ctrl+K
    case 14:
      line_.end();
      break;  // Ctrl+N
    case 18:
      line_.switchInsertMode();
      break;  // Ctrl+R
    case 21:
    case 27:
      line_.clear();
      break;  // Ctrl+U, Esc
    case 28:
      refused = !line_.right();
      break;  // Ctrl+backslash
    case 29:
      line_.left();
      break;  // Ctrl+]
    case 7:
    case 12:
    case 30:
    case 31:  // Ctrl+G, Ctrl+L, Ctrl+^, Ctrl+_
      refused = true;
      break;
    default:  // Ctrl+J, Ctrl+T, code 0
      return;
  }
  if (refused) {
    console_.bell();
    return;
  }
  echo(before);
}

void LineEditor::breakOff() {
  console_.terminal().discardKeys();
  placeCursor(line_.text().size());
  for (char c : kBreakText) console_.writeChar(static_cast<std::uint8_t>(c));
  console_.hideCursorMark();
  throw errors::EndRequest{errors::EndKind::keyboardBreak};
}

void LineEditor::echo(const std::string& before) {
  const std::string& text = line_.text();
  std::size_t from =
      std::mismatch(before.begin(), before.end(), text.begin(), text.end()).first - before.begin();
  std::size_t drawn = std::max(before.size(), text.size());
  layOut(text.size());
  for (std::size_t i = from; i < drawn; ++i) {
    writeAt(i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
  }
  placeCursor(line_.position());
}

void LineEditor::layOut(std::size_t position) {
  while (cells_.size() <= position) {
    Cell last = cells_.back();
    if (last.column < platform::ScreenImage::kColumns) {
      cells_.push_back(Cell{last.row, last.column + 1});
      continue;
    }
    // The next cell lies on the next row: advance the line as printed text
    // would, scrolling the window when the row is its bottom row.
    console_.moveCursor(last.row, last.column);
    int row = console_.cursorRow();
    if (row == platform::ScreenImage::kRows || row == console_.textWindow().bottom) noteScroll();
    console_.lineAdvance();
    cells_.push_back(Cell{console_.cursorRow(), console_.cursorColumn()});
  }
}

void LineEditor::noteScroll() {
  TextWindow window = console_.textWindow();
  for (Cell& cell : cells_) {
    if (cell.row < window.top || cell.row > window.bottom) continue;
    cell.row = cell.row == window.top ? 0 : cell.row - 1;
  }
}

void LineEditor::writeAt(std::size_t position, std::uint8_t code) {
  const Cell& cell = cells_[position];
  if (cell.row == 0) return;
  console_.moveCursor(cell.row, cell.column);
  console_.writeChar(code);
}

void LineEditor::placeCursor(std::size_t position) {
  layOut(position);
  const Cell& cell = cells_[position];
  if (cell.row == 0) {
    // Scrolled out of the window: the mark stops at its top left corner, as
    // stepping left and up does.
    console_.moveCursor(console_.textWindow().top, 1);
  } else {
    console_.moveCursor(cell.row, cell.column);
  }
}

}  // namespace console
