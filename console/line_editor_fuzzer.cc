// Fuzzes the line editor with arbitrary key sequences, in any text window and
// from any starting cell, against a plain model of the key table: after every
// key the line stays within 255 characters, the echo on the screen equals the
// model's line where it lies (wrapped after column 80, scrolled with the
// window), the cursor mark stands at the editing position in the mode's shape,
// and the bell has rung exactly for the refused and the bell keys.
//
// Input: four bytes choose the window's top and bottom, the starting row (row
// 25 below the window too) and column; then one key a byte (a character key
// of that code), 0xFF followed by a byte n being a named key (0xFF 0xFF: the
// character 255) with the byte after it as its code.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/line_editor.h"
#include "errors/end_actions.h"
#include "fuzz/fuzz_support.h"
#include "platform/terminal/terminal.h"

namespace {

using fuzz::require;

using keys::Key;
using keys::KeyName;

constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kMaxGroup = 16;

enum class Act {
  nothing,
  bell,
  type,
  enter,
  breakOff,
  backspace,
  del,
  tab,
  insert,
  left,
  right,
  home,
  end,
  wordLeft,
  wordRight,
  deleteToEnd,
  clear
};

// The key table, from the keys' side: the control codes 0 to 31 in order.
constexpr Act kControlActs[32] = {
    Act::nothing,   Act::type,        Act::wordLeft,  Act::breakOff,  // 0, ^A, ^B, ^C
    Act::type,      Act::deleteToEnd, Act::wordRight, Act::bell,      // ^D, ^E, ^F, ^G
    Act::backspace, Act::tab,         Act::nothing,   Act::home,      // ^H, ^I, ^J, ^K
    Act::bell,      Act::enter,       Act::end,       Act::type,      // ^L, ^M, ^N, ^O
    Act::type,      Act::type,        Act::insert,    Act::type,      // ^P, ^Q, ^R, ^S
    Act::nothing,   Act::clear,       Act::type,      Act::type,      // ^T, ^U, ^V, ^W
    Act::type,      Act::type,        Act::type,      Act::clear,     // ^X, ^Y, ^Z, Esc
    Act::right,     Act::left,        Act::bell,      Act::bell,      // ^\, ^], ^^, ^_
};

Act actOf(Key key) {
  if (key.name == KeyName::character) return key.code >= 32 ? Act::type : kControlActs[key.code];
  switch (key.name) {
    case KeyName::del:
      return Act::del;
    case KeyName::insert:
      return Act::insert;
    case KeyName::left:
      return Act::left;
    case KeyName::right:
      return Act::right;
    case KeyName::home:
      return Act::home;
    case KeyName::end:
      return Act::end;
    case KeyName::ctrlLeft:
      return Act::wordLeft;
    case KeyName::ctrlRight:
      return Act::wordRight;
    case KeyName::ctrlEnd:
      return Act::deleteToEnd;
    case KeyName::ctrlBreak:
      return Act::breakOff;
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
      return Act::bell;
    case KeyName::modifiedFunction:  // Shift, Ctrl or Alt with F1 to F10
      return key.code >= 1 && key.code <= 10 ? Act::bell : Act::nothing;
    default:
      return Act::nothing;
  }
}

bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The line as the key table edits it.
struct Model {
  std::string text;
  std::size_t position = 0;
  bool insertMode = false;
  // The last cell the echo has laid out so far: where it runs on to.
  std::size_t longest = 0;
  int bells = 0;
  int startColumn = 1;  // of the echo's first cell

  // Whether the line's last character fills column 80 of its row: the end of
  // the line is then on that row, with the line advance owed.
  bool endsInColumn80() const {
    return !text.empty() && (startColumn - 1 + static_cast<int>(text.size()) - 1) % 80 == 79;
  }
  // The cell of the editing position.
  std::size_t positionCell() const {
    return position == text.size() && endsInColumn80() ? position - 1 : position;
  }

  void type(std::string_view characters) {
    const std::size_t length = insertMode ? text.size() + characters.size()
                                          : std::max(text.size(), position + characters.size());
    if (length > kMaxLine) {
      ++bells;
      return;
    }
    for (char c : characters) {
      if (insertMode || position == text.size()) {
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(position), c);
      } else {
        text[position] = c;
      }
      ++position;
    }
  }

  void act(Act a, std::string_view group) {
    switch (a) {
      case Act::nothing:
      case Act::enter:
      case Act::breakOff:
        break;
      case Act::bell:
        ++bells;
        break;
      case Act::type:
        type(group);
        break;
      case Act::backspace:
        if (position > 0) {
          text.erase(--position, 1);
        } else if (!text.empty()) {
          text.erase(0, 1);
        }
        break;
      case Act::del:
        if (position < text.size()) text.erase(position, 1);
        break;
      case Act::tab:
        type(std::string(8 - position % 8, ' '));
        break;
      case Act::insert:
        insertMode = !insertMode;
        break;
      case Act::left:
        insertMode = false;
        if (position > 0) --position;
        break;
      case Act::right:
        insertMode = false;
        if (position < text.size()) {
          ++position;
        } else {
          type(" ");
        }
        break;
      case Act::home:
        insertMode = false;
        position = 0;
        break;
      case Act::end:
        insertMode = false;
        position = text.size();
        break;
      case Act::wordLeft:
        insertMode = false;
        while (position > 0 && !isWordCharacter(text[position - 1])) --position;
        while (position > 0 && isWordCharacter(text[position - 1])) --position;
        break;
      case Act::wordRight:
        insertMode = false;
        while (position < text.size() && isWordCharacter(text[position])) ++position;
        while (position < text.size() && !isWordCharacter(text[position])) ++position;
        break;
      case Act::deleteToEnd:
        insertMode = false;
        text.erase(position);
        break;
      case Act::clear:
        insertMode = false;
        text.clear();
        position = 0;
        break;
    }
    // The echo lays out the line up to its last character, and the cell of
    // the editing position.
    longest = std::max({longest, text.empty() ? 0 : text.size() - 1, positionCell()});
  }
};

// Where position i of the line shows: the echo runs on from its first cell
// like printed text, and the window has scrolled once for every row the
// longest line laid out needed below its bottom row.
struct Layout {
  int top, bottom, startRow, startColumn;

  int virtualRow(std::size_t i) const { return (startColumn - 1 + static_cast<int>(i)) / 80; }
  int column(std::size_t i) const { return (startColumn - 1 + static_cast<int>(i)) % 80 + 1; }
  // 0 once scrolled out of the window.
  int row(std::size_t i, std::size_t longest) const {
    const int last = virtualRow(longest);
    int row;
    if (startRow > bottom) {  // row 25 below the window: the next rows are the window's bottom
      row = virtualRow(i) == 0 ? startRow : bottom - (last - virtualRow(i));
    } else {
      row = startRow + virtualRow(i) - std::max(0, startRow + last - bottom);
    }
    return row < top ? 0 : row;
  }
};

// Keys from the input; when they run out, Enter. Each present is checked
// against the model's state after as many actions.
class FuzzTerminal final : public platform::Terminal {
 public:
  FuzzTerminal(std::deque<Key> keys, const std::vector<Model>& states, const Layout& layout)
      : keys_(std::move(keys)), states_(states), layout_(layout) {}

  bool interactive() const override { return false; }
  void changed(const platform::ScreenSource&) override {}
  void present(const platform::ScreenImage& screen) override {
    require(presents_ < states_.size());
    checkScreen(screen, states_[presents_], false);
    ++presents_;
  }
  void bell() override { ++bells_; }
  Key waitKey() override {
    if (keys_.empty()) return Key::character(13);
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::optional<Key> peekKey() override {
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
  }
  void discardKeys() override { keys_.clear(); }
  void pause(std::chrono::milliseconds) override {}
  void finish(const platform::ScreenImage&) override {}

  std::size_t presents() const { return presents_; }
  int bells() const { return bells_; }

  // The echo's rows (all rows when `whole`) hold the model's line at its
  // cells and blanks elsewhere; the cursor mark is at the editing position.
  void checkScreen(const platform::ScreenImage& screen, const Model& model, bool whole) const {
    require(model.text.size() <= kMaxLine);
    require(bells_ == model.bells);
    // The cells row by row; a cell (row, column) on the screen, each from 1, is at
    // a place that is never negative.
    std::vector<std::uint8_t> expected(25 * 80, ' ');
    const auto cellAt = [](int row, int column) {
      return static_cast<std::size_t>((row - 1) * 80 + column - 1);
    };
    // Whether each row (1 to 25) is one of the echo's.
    std::vector<bool> echoRow(26, whole);
    for (std::size_t i = 0; i <= model.longest; ++i) {
      const int row = layout_.row(i, model.longest);
      if (row == 0) continue;
      echoRow[static_cast<std::size_t>(row)] = true;
      if (i < model.text.size()) {
        expected[cellAt(row, layout_.column(i))] = static_cast<std::uint8_t>(model.text[i]);
      }
    }
    for (int row = 1; row <= 25; ++row) {
      if (!echoRow[static_cast<std::size_t>(row)]) continue;
      for (int column = 1; column <= 80; ++column) {
        const platform::ScreenCell& cell = screen.at(row, column);
        require(cell.code == expected[cellAt(row, column)] && cell.attribute == 7);
      }
    }
    if (whole) return;
    require(screen.cursorVisible);
    require(screen.cursorShape == (model.insertMode ? platform::CursorShape::halfBlock
                                                    : platform::CursorShape::underline));
    const std::size_t cell = model.positionCell();
    const int row = layout_.row(cell, model.longest);
    require(screen.cursorRow == (row == 0 ? layout_.top : row));
    require(screen.cursorColumn == (row == 0 ? 1 : layout_.column(cell)));
  }

 private:
  std::deque<Key> keys_;
  const std::vector<Model>& states_;
  const Layout& layout_;
  std::size_t presents_ = 0;
  int bells_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return -1;
  Layout layout;
  layout.top = 1 + data[0] % 25;
  layout.bottom = layout.top + data[1] % (26 - layout.top);
  layout.startRow = (data[2] & 1) && layout.bottom < 25
                        ? 25
                        : layout.top + (data[2] >> 1) % (layout.bottom - layout.top + 1);
  layout.startColumn = 1 + data[3] % 80;

  std::deque<Key> keys;
  for (std::size_t i = 4; i < size; ++i) {
    if (data[i] != 0xff) {
      keys.push_back(Key::character(data[i]));
    } else if (i + 1 < size && data[i + 1] == 0xff) {
      keys.push_back(Key::character(0xff));
      ++i;
    } else if (i + 2 < size) {
      keys.push_back(Key::named(static_cast<KeyName>(1 + data[i + 1] % 23), data[i + 2] % 14));
      i += 2;
    }
  }

  // The model's state after each action: a typed key takes the typed keys
  // waiting behind it along, up to 16 in all.
  std::vector<Model> states(1);
  states.front().startColumn = layout.startColumn;
  bool broken = false;
  for (std::size_t i = 0; i < keys.size();) {
    const Act a = actOf(keys[i]);
    if (a == Act::enter) break;
    if (a == Act::breakOff) {
      broken = true;
      break;
    }
    std::string group;
    if (a == Act::type) {
      while (group.size() < kMaxGroup && i < keys.size() && actOf(keys[i]) == Act::type) {
        group.push_back(static_cast<char>(keys[i++].code));
      }
    } else {
      ++i;
    }
    states.push_back(states.back());
    states.back().act(a, group);
  }

  FuzzTerminal terminal(std::move(keys), states, layout);
  // The terminal takes the image only at the presents, which the checks need.
  console::Console console(terminal);
  console.setTextWindow(layout.top, layout.bottom);
  console.moveCursor(layout.startRow, layout.startColumn);
  try {
    const std::string line = console::LineEditor(console).run();
    require(!broken);
    require(line == states.back().text);
    require(!console.screen().cursorVisible);
  } catch (const errors::EndRequest& end) {
    require(broken && end.kind == errors::EndKind::keyboardBreak);
  }
  require(terminal.presents() == states.size());
  // No stray cell anywhere on the screen; after a break "*Break*" follows the
  // line, which the model does not draw.
  if (!broken) terminal.checkScreen(console.screen(), states.back(), true);
  return 0;
}
