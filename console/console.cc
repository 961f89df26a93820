#include "console/console.h"

#include <algorithm>
#include <array>

#include "errors/raise.h"

namespace console {

namespace {

constexpr int kRows = platform::ScreenImage::kRows;
constexpr int kColumns = platform::ScreenImage::kColumns;
constexpr int kPendingColumn = kColumns + 1;
constexpr std::uint8_t kBlank = 32;

constexpr std::array<bool, 256> makeControlTable() {
  std::array<bool, 256> table{};
  for (int code : {7, 9, 10, 11, 12, 13, 28, 29, 30, 31}) table[code] = true;
  return table;
}
constexpr std::array<bool, 256> kIsControl = makeControlTable();

[[noreturn]] void refuse() { errors::raiseError(errors::ErrorCode::illegalFunctionCall); }

}  // namespace

Console::Console(platform::Terminal& terminal) : terminal_(terminal) {}

std::uint8_t Console::attribute() const {
  int blink = foreground_ >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | (background_ % 8) << 4 | foreground_ % 16);
}

platform::ScreenCell Console::cell(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) refuse();
  return screen_.at(row, column);
}

std::string Console::rowCodes(int row) const {
  if (row < 1 || row > kRows) refuse();
  std::string codes(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column) {
    codes[column - 1] = static_cast<char>(screen_.at(row, column).code);
  }
  return codes;
}

void Console::clearScreen() {
  blankRows(window_.top, window_.bottom);
  if (window_.bottom < kRows) blankRows(kRows, kRows);
  row_ = window_.top;
  column_ = 1;
  changed();
}

void Console::clearTextWindow() {
  blankRows(window_.top, window_.bottom);
  row_ = window_.top;
  column_ = 1;
  changed();
}

void Console::setColour(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) refuse();
  foreground_ = foreground;
  background_ = background;
}

void Console::moveCursor(int row, int column) {
  if (column < 1 || column > kColumns) refuse();
  bool inWindow = row >= window_.top && row <= window_.bottom;
  bool belowWindowOnLastRow = row == kRows && window_.bottom < kRows;
  if (!inWindow && !belowWindowOnLastRow) refuse();
  row_ = row;
  column_ = column;
  changed();
}

void Console::setTextWindow(int top, int bottom) {
  if (top < 1 || top > bottom || bottom > kRows) refuse();
  window_ = TextWindow{top, bottom};
  row_ = top;
  column_ = 1;
  changed();
}

void Console::resetTextWindow() {
  window_ = TextWindow{1, kRows};
  row_ = 1;
  column_ = 1;
  changed();
}

void Console::writeChar(std::uint8_t code) {
  if (kIsControl[code]) {
    writeControl(code);
  } else {
    writeGlyphs(&code, 1);
  }
  changed();
}

void Console::writeChars(std::string_view bytes) {
  const auto* codes = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t count = bytes.size();
  std::size_t start = 0;
  while (start < count) {
    std::size_t end = start;
    while (end < count && !kIsControl[codes[end]]) ++end;
    writeGlyphs(codes + start, end - start);
    if (end < count) writeControl(codes[end++]);
    start = end;
  }
  if (count > 0) changed();
}

void Console::lineAdvance() {
  advanceLine();
  changed();
}

void Console::bell() { terminal_.bell(); }

int Console::currentColumn() const { return column_ - 1; }

void Console::endItem() {
  if (heldUpdates_ > 0) --heldUpdates_;
  changed();
}

void Console::showCursorMark(platform::CursorShape shape) {
  screen_.cursorVisible = true;
  screen_.cursorShape = shape;
  changed();
}

void Console::hideCursorMark() {
  screen_.cursorVisible = false;
  changed();
}

void Console::present() {
  screen_.cursorRow = row_;
  screen_.cursorColumn = std::min(column_, kColumns);
  terminal_.present(screen_);
}

// Glyphs go into the row a block at a time: as many as the row has room for,
// then the owed line advance, and so on. The result is that of writing them one
// by one.
void Console::writeGlyphs(const std::uint8_t* codes, std::size_t count) {
  const std::uint8_t cellAttribute = attribute();
  while (count > 0) {
    if (column_ == kPendingColumn) advanceLine();
    std::size_t room = static_cast<std::size_t>(kPendingColumn - column_);
    std::size_t run = std::min(count, room);
    platform::ScreenCell* cells = &screen_.at(row_, column_);
    for (std::size_t i = 0; i < run; ++i) cells[i] = platform::ScreenCell{codes[i], cellAttribute};
    column_ += static_cast<int>(run);
    codes += run;
    count -= run;
  }
}

void Console::writeControl(std::uint8_t code) {
  switch (code) {
    case 7:
      terminal_.bell();
      break;
    case 9: {
      // Blanks up to the next tab stop (columns 9, 17, ..., 81), at least one.
      const std::uint8_t blank = kBlank;
      do {
        writeGlyphs(&blank, 1);
      } while ((column_ - 1) % 8 != 0);
      break;
    }
    case 10:
    case 13:
      advanceLine();
      break;
    case 11:
      row_ = window_.top;
      column_ = 1;
      break;
    case 12:
      blankRows(window_.top, window_.bottom);
      row_ = window_.top;
      column_ = 1;
      break;
    case 28:
      if (column_ < kColumns) {
        ++column_;
      } else if (row_ != window_.bottom && row_ < kRows) {
        ++row_;
        column_ = 1;
      }
      break;
    case 29:
      if (column_ > 1) {
        column_ = std::min(column_ - 1, kColumns);
      } else if (row_ != window_.top && row_ > 1) {
        --row_;
        column_ = kColumns;
      }
      break;
    case 30:
      if (row_ != window_.top && row_ > 1) --row_;
      break;
    case 31:
      if (row_ != window_.bottom && row_ < kRows) ++row_;
      break;
    default:
      break;
  }
}

void Console::advanceLine() {
  column_ = 1;
  if (row_ == kRows) row_ = window_.bottom;
  if (row_ == window_.bottom) {
    scrollWindow();
  } else {
    ++row_;
  }
}

void Console::scrollWindow() {
  auto rowStart = [this](int row) { return screen_.cells.begin() + (row - 1) * kColumns; };
  std::copy(rowStart(window_.top + 1), rowStart(window_.bottom + 1), rowStart(window_.top));
  blankRows(window_.bottom, window_.bottom);
}

void Console::blankRows(int first, int last) {
  const platform::ScreenCell blank{kBlank, attribute()};
  std::fill(&screen_.at(first, 1), &screen_.at(last, kColumns) + 1, blank);
}

void Console::changed() {
  screen_.cursorRow = row_;
  screen_.cursorColumn = std::min(column_, kColumns);
  if (heldUpdates_ == 0) terminal_.update(screen_);
}

}  // namespace console
