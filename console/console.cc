#include "console/console.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/byte_scan.h"
#include "console/glyph_run.h"
#include "console/text_item.h"
#include "errors/end_actions.h"
#include "errors/raise.h"

namespace console {

namespace {

constexpr int kRows = platform::ScreenImage::kRows;
constexpr int kColumns = platform::ScreenImage::kColumns;
// Column 81 means that the row is full and a line advance is owed. The advance happens when the
// next glyph comes, so filling column 80 does not scroll by itself.
constexpr int kPendingColumn = kColumns + 1;
constexpr std::uint8_t kBlank = 32;

constexpr std::array<bool, 256> makeControlTable() {
  std::array<bool, 256> table{};
  constexpr std::array<std::uint8_t, 10> kControls{7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
  for (const std::uint8_t code : kControls) table[code] = true;
  return table;
}
constexpr std::array<bool, 256> kIsControl = makeControlTable();

}  // namespace

Console::Console(platform::Terminal& terminal) : terminal_(terminal) {
  for (std::size_t slot = 0; slot < rowOrder_.size(); ++slot) {
    rowOrder_[slot] = static_cast<std::uint8_t>(slot);
    codes_[slot].fill(platform::ScreenCell{}.code);
    attributes_[slot].fill(platform::ScreenCell{}.attribute);
  }
}

std::uint8_t Console::attribute() const { return attribute_; }

const platform::ScreenImage& Console::image() const {
  if (imageStale_) {
    for (int row = 1; row <= kRows; ++row) {
      const std::uint8_t* codes = rowCodesAt(row);
      const std::uint8_t* attributes = rowAttributesAt(row);
      platform::ScreenCell* cells = &image_.at(row, 1);
      for (int column = 0; column < kColumns; ++column) {
        cells[column] = platform::ScreenCell{codes[column], attributes[column]};
      }
    }
    imageStale_ = false;
  }
  // The cursor is refreshed even when the cells are not stale. A pending wrap at column 81 is
  // shown at column 80. The reference returned is to the one image_ member, which later calls
  // overwrite.
  image_.cursorRow = row_;
  image_.cursorColumn = std::min(column_, kColumns);
  return image_;
}

void Console::clearScreen() {
  blankRows(window_.top, window_.bottom);
  // Row 25 is cleared too when the window ends above it. With a window of 5 to 20, rows 5 to 20
  // and 25 are blanked, while 1 to 4 and 21 to 24 keep their text.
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
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
    errors::refuseArgument();
  foreground_ = foreground;
  background_ = background;
  const int blink = foreground >= 16 ? 0x80 : 0;
  // Foreground 20 on background 9 gives 0x80 for blink, 1 << 4 and 4, together 0x94. Cells already
  // on the screen keep their attributes, so the terminal is not told.
  attribute_ = static_cast<std::uint8_t>(blink | (background % 8) << 4 | foreground % 16);
}

void Console::moveCursor(int row, int column) {
  if (column < 1 || column > kColumns) errors::refuseArgument();
  bool inWindow = row >= window_.top && row <= window_.bottom;
  bool belowWindowOnLastRow = row == kRows && window_.bottom < kRows;
  if (!inWindow && !belowWindowOnLastRow) errors::refuseArgument();
  row_ = row;
  column_ = column;
  changed();
}

void Console::setTextWindow(int top, int bottom) {
  // These checks keep top <= bottom inside the screen; scrollWindow counts on that for a row count
  // of at least one.
  if (top < 1 || top > bottom || bottom > kRows) errors::refuseArgument();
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
  // Every control code is below 32: a run without such bytes is glyphs only.
  if (!base::byte_scan::holdsByteBelow(bytes, 32)) {
    writeGlyphs(codes, count);
    if (count > 0) changed();
    return;
  }
  std::size_t start = 0;
  while (start < count) {
    // For "AB", code 10, "C" this writes the run AB, acts on the 10, then writes C. Codes below 32
    // that are not controls, such as 1, stay in the glyph run.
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

void Console::endItem() {
  // Items may nest: the terminal is told when the outermost one ends. The test keeps an unmatched
  // call from taking the count below zero.
  if (heldUpdates_ > 0) --heldUpdates_;
  changed();
}

// Out of line, so that the quick way below needs none of the saving and
// restoring that a call of the general rules inside it would bring.
void Console::writeItemByTheRules(std::string_view text, PrintSeparator separator) {
  text_item::write(*this, text, separator);
}

void Console::writeTextItem(std::string_view text, PrintSeparator separator) {
  // The common case, taken in one step: at least a block of glyphs, on a row
  // that has room for all of them (so the fit rule starts no fresh line; a
  // pending wrap leaves no room), then the separator. The cells, the cursor
  // and the one notice at the end are those of the item rules, which take
  // everything else.
  const std::size_t size = text.size();
  const std::size_t start = static_cast<std::size_t>(column_ - 1);
  if (size < glyph_run::kBlock || size > kColumns - start ||
      !glyph_run::glyphsOnly(text.data(), size)) {
    writeItemByTheRules(text, separator);
    return;
  }
  glyph_run::copyWithAttribute(rowCodesAt(row_) + start, rowAttributesAt(row_) + start, text.data(),
                               size, attribute_);
  column_ += static_cast<int>(size);
  switch (separator) {
    case PrintSeparator::noSeparator:
      break;
    case PrintSeparator::endOfLine:
      advanceLine();
      break;
    case PrintSeparator::nextZone: {
      const int column = column_ - 1;
      const int blanks = text_item::kZoneWidth - column % text_item::kZoneWidth;
      if (blanks + text_item::kZoneWidth > kColumns - column) {
        advanceLine();
      } else {
        // The blanks (1 to 14) fit in the row, and a whole zone is left after
        // them.
        const auto count = static_cast<std::size_t>(blanks);
        glyph_run::fillShort(rowCodesAt(row_) + column, kBlank, count);
        glyph_run::fillShort(rowAttributesAt(row_) + column, attribute_, count);
        column_ += blanks;
      }
      break;
    }
  }
  changed();
}

void Console::showCursorMark(platform::CursorShape shape) {
  image_.cursorVisible = true;
  image_.cursorShape = shape;
  changed();
}

void Console::hideCursorMark() {
  image_.cursorVisible = false;
  changed();
}

void Console::present() { terminal_.present(image()); }

void Console::endIfRequested() const {
  if (const int request = terminal_.endRequest()) {
    throw errors::EndRequest{errors::EndKind::signalled, request};
  }
}

// Glyphs go into the row a block at a time: as many as the row has room for,
// then the owed line advance, and so on. The result is that of writing them one
// by one.
void Console::writeGlyphs(const std::uint8_t* codes, std::size_t count) {
  const std::uint8_t cellAttribute = attribute_;
  while (count > 0) {
    if (column_ == kPendingColumn) advanceLine();
    // Five glyphs from column 79 find room for two, which leaves column 81; the next pass advances
    // the line and writes three, ending at column 4.
    std::size_t room = static_cast<std::size_t>(kPendingColumn - column_);
    std::size_t run = std::min(count, room);
    std::memcpy(rowCodesAt(row_) + (column_ - 1), codes, run);
    std::memset(rowAttributesAt(row_) + (column_ - 1), cellAttribute, run);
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
      // From column 80 one blank is enough and leaves the wrap pending. From column 81 the first
      // blank takes the owed advance, and the blanks then run on to column 9.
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
  // The cursor may stand on row 25 below the window. Advancing from there goes to the window's
  // last row and scrolls it.
  if (row_ == kRows) row_ = window_.bottom;
  if (row_ == window_.bottom) {
    scrollWindow();
  } else {
    ++row_;
  }
}

// The window's rows move up one: the top row's slot comes round to the bottom
// and is blanked.
void Console::scrollWindow() {
  std::uint8_t* first = rowOrder_.data() + (window_.top - 1);
  const std::size_t count = static_cast<std::size_t>(window_.bottom - window_.top + 1);
  const std::uint8_t topSlot = first[0];
  glyph_run::moveDownOne(first, count - 1);
  first[count - 1] = topSlot;
  glyph_run::fillWithAttribute(codes_[topSlot].data(), attributes_[topSlot].data(), kBlank,
                               kColumns, attribute_);
}

void Console::blankRows(int first, int last) {
  for (int row = first; row <= last; ++row) {
    glyph_run::fillWithAttribute(rowCodesAt(row), rowAttributesAt(row), kBlank, kColumns,
                                 attribute_);
  }
}

}  // namespace console
