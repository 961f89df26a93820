// Fuzzes the line editor with arbitrary key sequences, in any text window and
// from any starting cell, against a plain model of its rules: the key table
// as its rows give it (prompt_key_table_model.h) and the edits written out
// here. After every key the line stays within 255 characters, the echo on the
// screen equals the model's line where it lies (wrapped after column 80,
// scrolled with the window), the cursor mark stands at the editing position
// in the mode's shape, and the bell has rung exactly for the refused and the
// bell keys.
//
// Input: four bytes choose the window's top and bottom, the starting row (row
// 25 below the window too) and column; then one key a byte (a character key
// of that code), 0xFF followed by a byte n being a named key (0xFF 0xFF: the
// character 255) with the byte after it choosing its code (the number of a
// function key, modulo 14 so that numbers beyond F12 come too; the letter or
// digit held with Alt).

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
#include "test_support/console/prompt_key_table_model.h"

namespace {

using fuzz::require;

using console::InsertModeAfter;
using console::ModelledEdit;
using console::ModelledKeyRule;
using console::modelledKeyRule;
using keys::Key;
using keys::KeyName;

constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kMaxGroup = 16;

bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A named key (any name but `character`) from two bytes of input: the name,
// and the code where the name has one.
Key namedKey(std::uint8_t name, std::uint8_t code) {
  constexpr std::string_view kLettersAndDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const auto keyName = static_cast<KeyName>(1 + name % static_cast<int>(KeyName::unknown));
  if (keyName == KeyName::altCharacter) {
    return Key::named(
        keyName, static_cast<std::uint8_t>(kLettersAndDigits[code % kLettersAndDigits.size()]));
  }
  return Key::named(keyName, code % 14);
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

  // The edit of the key's row, then what the row says of insert mode.
  void act(const ModelledKeyRule& rule, std::string_view group) {
    switch (rule.edit) {
      case ModelledEdit::nothing:
      case ModelledEdit::endEditing:
      case ModelledEdit::breakOff:
      case ModelledEdit::switchInsertMode:
        break;
      case ModelledEdit::bell:
        ++bells;
        break;
      case ModelledEdit::type:
        type(group);
        break;
      case ModelledEdit::deleteBefore:
        if (position > 0) {
          text.erase(--position, 1);
        } else if (!text.empty()) {
          text.erase(0, 1);
        }
        break;
      case ModelledEdit::deleteAt:
        if (position < text.size()) text.erase(position, 1);
        break;
      case ModelledEdit::tabBlanks:
        type(std::string(8 - position % 8, ' '));
        break;
      case ModelledEdit::oneLeft:
        if (position > 0) --position;
        break;
      case ModelledEdit::oneRight:
        if (position < text.size()) {
          ++position;
        } else {
          type(" ");
        }
        break;
      case ModelledEdit::toStart:
        position = 0;
        break;
      case ModelledEdit::toEnd:
        position = text.size();
        break;
      case ModelledEdit::wordLeft:
        while (position > 0 && !isWordCharacter(text[position - 1])) --position;
        while (position > 0 && isWordCharacter(text[position - 1])) --position;
        break;
      case ModelledEdit::wordRight:
        while (position < text.size() && isWordCharacter(text[position])) ++position;
        while (position < text.size() && !isWordCharacter(text[position])) ++position;
        break;
      case ModelledEdit::deleteToEnd:
        text.erase(position);
        break;
      case ModelledEdit::deleteLine:
        text.clear();
        position = 0;
        break;
    }
    if (rule.insertMode == InsertModeAfter::switched) insertMode = !insertMode;
    if (rule.insertMode == InsertModeAfter::off) insertMode = false;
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
      keys.push_back(namedKey(data[i + 1], data[i + 2]));
      i += 2;
    }
  }

  // The model's state after each action: a typed key takes the typed keys
  // waiting behind it along, up to 16 in all.
  std::vector<Model> states(1);
  states.front().startColumn = layout.startColumn;
  bool broken = false;
  for (std::size_t i = 0; i < keys.size();) {
    const ModelledKeyRule rule = modelledKeyRule(keys[i]);
    if (rule.edit == ModelledEdit::endEditing) break;
    if (rule.edit == ModelledEdit::breakOff) {
      broken = true;
      break;
    }
    std::string group;
    if (rule.edit == ModelledEdit::type) {
      while (group.size() < kMaxGroup && i < keys.size() &&
             modelledKeyRule(keys[i]).edit == ModelledEdit::type) {
        group.push_back(static_cast<char>(keys[i++].code));
      }
    } else {
      ++i;
    }
    states.push_back(states.back());
    states.back().act(rule, group);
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
