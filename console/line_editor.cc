#include "console/line_editor.h"

#include <algorithm>
#include <string_view>

#include "console/edit_keys.h"
#include "errors/end_actions.h"

namespace console {

namespace {

using keys::Key;

// The most characters typed ahead that go into the line in one step.
constexpr std::size_t kMaxGroup = 16;

constexpr std::string_view kBreakText = "*Break*";

}  // namespace

std::string LineEditor::run() {
  if (console_.wrapPending()) console_.lineAdvance();
  cells_.assign(1, Cell{console_.cursorRow(), console_.cursorColumn()});
  // While the prompt waits, Ctrl+C is a key; once it is answered, the
  // terminal's interrupt again, for as long as the program works.
  struct ReadingKeys {
    explicit ReadingKeys(platform::Terminal& keys) : terminal(keys) { keys.readKeys(true); }
    ~ReadingKeys() { terminal.readKeys(false); }
    platform::Terminal& terminal;
  } reading(console_.terminal());
  for (;;) {
    console_.endIfRequested();
    console_.showCursorMark(line_.insertMode() ? platform::CursorShape::halfBlock
                                               : platform::CursorShape::underline);
    console_.present();
    std::string group;
    const Key key = nextKey(group);
    console_.endIfRequested();
    EditAction action = editActionFor(key);
    if (action == EditAction::enter) break;
    if (action == EditAction::breakOff) breakOff();
    act(action, group);
  }
  console_.hideCursorMark();
  return line_.text();
}

Key LineEditor::nextKey(std::string& group) {
  platform::Terminal& terminal = console_.terminal();
  Key key = terminal.waitKey();
  if (editActionFor(key) != EditAction::type) return key;
  group.push_back(static_cast<char>(key.code));
  while (group.size() < kMaxGroup) {
    std::optional<Key> waiting = terminal.peekKey();
    if (!waiting || editActionFor(*waiting) != EditAction::type) break;
    group.push_back(static_cast<char>(terminal.waitKey().code));
  }
  return key;
}

void LineEditor::act(EditAction action, const std::string& group) {
  const std::string before = line_.text();
  bool accepted = true;
  switch (action) {
    case EditAction::nothing:
    case EditAction::enter:
    case EditAction::breakOff:
      return;
    case EditAction::bell:
      accepted = false;
      break;
    case EditAction::type:
      accepted = line_.type(group);
      break;
    case EditAction::backspace:
      line_.backspace();
      break;
    case EditAction::deleteAtPosition:
      line_.deleteAtPosition();
      break;
    case EditAction::tab:
      accepted = line_.typeTab();
      break;
    case EditAction::switchInsertMode:
      line_.switchInsertMode();
      break;
    case EditAction::left:
      line_.left();
      break;
    case EditAction::right:
      accepted = line_.right();
      break;
    case EditAction::home:
      line_.home();
      break;
    case EditAction::end:
      line_.end();
      break;
    case EditAction::wordLeft:
      line_.wordLeft();
      break;
    case EditAction::wordRight:
      line_.wordRight();
      break;
    case EditAction::deleteToEnd:
      line_.deleteToEnd();
      break;
    case EditAction::clear:
      line_.clear();
      break;
  }
  if (accepted) {
    echo(before);
  } else {
    console_.bell();
  }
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
  // How far the two agree: a distance from the start, never negative.
  const auto agreed = std::mismatch(before.begin(), before.end(), text.begin(), text.end()).first;
  const auto from = static_cast<std::size_t>(agreed - before.begin());
  std::size_t drawn = std::max(before.size(), text.size());
  if (!text.empty()) layOut(text.size() - 1);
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
  // The end of a line whose last character is in column 80 is where printed
  // text would stand after it: on that row, with the line advance owed (the
  // glyph written again leaves the console so), not yet on the next row.
  if (position > 0 && position == line_.text().size()) {
    layOut(position - 1);
    const Cell& last = cells_[position - 1];
    if (last.row != 0 && last.column == platform::ScreenImage::kColumns) {
      console_.moveCursor(last.row, last.column);
      console_.writeChar(static_cast<std::uint8_t>(line_.text()[position - 1]));
      return;
    }
  }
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
