#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "console/console.h"
#include "errors/raise.h"
#include "test_support/console/screen_contents.h"
#include "test_support/platform/fake_terminal.h"

namespace console {
namespace {

using platform::ScreenCell;
using platform::ScreenImage;

// The screen rules written the plain way: one image, rows moved cell by cell
// when the window scrolls. The console keeps its rows another way for speed;
// both must give the same screens.
class ReferenceScreen {
 public:
  // These starting values have to match those of a new Console, window 1 to 24 included, because
  // the test compares the two from the first step. The cursor position is kept in row and column,
  // not in the image.
  ScreenImage image;
  int row = 1, column = 1, top = 1, bottom = 24;
  std::uint8_t attribute = 0x07;

  void setColour(int foreground, int background) {
    attribute = static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) | (background % 8) << 4 |
                                          foreground % 16);
  }
  // Reports a refused position by returning false with nothing changed, where the console raises
  // an error.
  bool moveCursor(int toRow, int toColumn) {
    if (toColumn < 1 || toColumn > 80) return false;
    if (!(toRow >= top && toRow <= bottom) && !(toRow == 25 && bottom < 25)) return false;
    row = toRow;
    column = toColumn;
    return true;
  }
  void setWindow(int newTop, int newBottom) {
    top = newTop;
    bottom = newBottom;
    row = top;
    column = 1;
  }
  void blank(int first, int last) {
    for (int r = first; r <= last; ++r) {
      for (int c = 1; c <= 80; ++c) image.at(r, c) = ScreenCell{32, attribute};
    }
  }
  void clearWindow() {
    blank(top, bottom);
    row = top;
    column = 1;
  }
  void clearScreen() {
    blank(top, bottom);
    if (bottom < 25) blank(25, 25);
    row = top;
    column = 1;
  }
  void advance() {
    column = 1;
    if (row == 25) row = bottom;
    if (row != bottom) {
      ++row;
      return;
    }
    // Goes from the top down so that each row is read before it is overwritten. With a window of
    // one row the loop does nothing and the row is only blanked.
    for (int r = top; r < bottom; ++r) {
      for (int c = 1; c <= 80; ++c) image.at(r, c) = image.at(r + 1, c);
    }
    blank(bottom, bottom);
  }
  void glyph(std::uint8_t code) {
    // The advance owed after column 80 is paid here, before the next glyph; column 81 is where the
    // increment below leaves a full row.
    if (column == 81) advance();
    image.at(row, column++) = ScreenCell{code, attribute};
  }
  void write(std::uint8_t code) {
    switch (code) {
      case 7:
        return;
      case 9:
        do glyph(32);
        while ((column - 1) % 8 != 0);
        return;
      case 10:
      case 13:
        advance();
        return;
      case 11:
        row = top;
        column = 1;
        return;
      case 12:
        clearWindow();
        return;
      case 28:
        if (column < 80) {
          ++column;
        } else if (row != bottom && row < 25) {
          ++row;
          column = 1;
        }
        return;
      case 29:
        if (column > 1) {
          column = std::min(column - 1, 80);
        } else if (row != top && row > 1) {
          --row;
          column = 80;
        }
        return;
      case 30:
        if (row != top && row > 1) --row;
        return;
      case 31:
        if (row != bottom && row < 25) ++row;
        return;
      default:
        glyph(code);
    }
  }
  ScreenImage expected() const {
    // Works on a copy, so the cursor put in for the comparison does not touch the model. Column 81
    // becomes 80, as in the console's image.
    ScreenImage shown = image;
    shown.cursorRow = row;
    shown.cursorColumn = std::min(column, 80);
    return shown;
  }
};

bool sameImage(const ScreenImage& a, const ScreenImage& b) {
  // The mark's shape is compared even while the mark is hidden, so hiding must leave the shape
  // alone on both sides.
  return a.cells == b.cells && a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn &&
         a.cursorVisible == b.cursorVisible && a.cursorShape == b.cursorShape;
}

// A terminal that takes the image at every change and every present.
class KeepingTerminal final : public platform::Terminal {
 public:
  bool interactive() const override { return false; }
  void changed(const platform::ScreenSource& source) override {
    ++updates;
    last = source.image();
  }
  void present(const ScreenImage& screen) override {
    ++presents;
    last = screen;
  }
  void bell() override {}
  keys::Key waitKey() override { return keys::Key::character(3); }
  std::optional<keys::Key> peekKey() override { return std::nullopt; }
  void discardKeys() override {}
  void pause(std::chrono::milliseconds) override {}
  void finish(const ScreenImage&) override {}

  int updates = 0;
  int presents = 0;
  // Empty until the first call; the test reads it only after a count has risen or after present().
  std::optional<ScreenImage> last;
};

std::string randomText(std::mt19937& random) {
  static const std::uint8_t controls[] = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
  std::string text;
  // Up to 119 characters, more than a row holds, so a single text can wrap.
  const int length = static_cast<int>(random() % 120);
  for (int i = 0; i < length; ++i) {
    // About one character in twelve is picked from the control codes; the rest are any byte, which
    // can be a control code as well.
    if (random() % 12 == 0) {
      text += static_cast<char>(controls[random() % std::size(controls)]);
    } else {
      text += static_cast<char>(random() % 256);
    }
  }
  return text;
}

// Random operations of every kind, windows and scrolls included, on the console
// and on the plain model: the screens, the cursor, single cells, row codes and
// every image the terminal is handed agree all the way.
TEST(ConsoleModelTest, AgreesWithThePlainModelOverRandomOperations) {
  std::mt19937 random(20261223);
  for (int round = 0; round < 40; ++round) {
    KeepingTerminal terminal;
    Console console(terminal);
    ReferenceScreen model;
    for (int step = 0; step < 1500; ++step) {
      int updatesBefore = terminal.updates + terminal.presents;
      switch (random() % 12) {
        case 0:
        case 1:
        case 2: {
          const std::string text = randomText(random);
          console.writeChars(text);
          for (char c : text) model.write(static_cast<std::uint8_t>(c));
          break;
        }
        case 3: {
          const auto code = static_cast<std::uint8_t>(random() % 256);
          console.writeChar(code);
          model.write(code);
          break;
        }
        case 4:
          console.lineAdvance();
          model.advance();
          break;
        case 5: {
          const int top = 1 + static_cast<int>(random() % 25);
          const int bottom = top + static_cast<int>(random() % static_cast<unsigned>(26 - top));
          console.setTextWindow(top, bottom);
          model.setWindow(top, bottom);
          break;
        }
        case 6:
          if (random() % 4 == 0) {
            console.resetTextWindow();
            model.setWindow(1, 25);
          } else {
            console.clearTextWindow();
            model.clearWindow();
          }
          break;
        case 7: {
          const int row = 1 + static_cast<int>(random() % 25);
          const int column = 1 + static_cast<int>(random() % 80);
          if (model.moveCursor(row, column)) {
            console.moveCursor(row, column);
          } else {
            EXPECT_THROW(console.moveCursor(row, column), errors::RaisedError);
          }
          break;
        }
        case 8: {
          const int foreground = static_cast<int>(random() % 32);
          const int background = static_cast<int>(random() % 16);
          console.setColour(foreground, background);
          model.setColour(foreground, background);
          break;
        }
        case 9:
          if (random() % 8 == 0) {
            console.clearScreen();
            model.clearScreen();
          } else {
            // A burst of line ends: the window scrolls many times over.
            const int count = static_cast<int>(random() % 60);
            for (int i = 0; i < count; ++i) {
              console.lineAdvance();
              model.advance();
              if (terminal.updates + terminal.presents > updatesBefore) {
                ASSERT_TRUE(sameImage(*terminal.last, model.expected()))
                    << "round " << round << " step " << step << " line " << i;
                updatesBefore = terminal.updates + terminal.presents;
              }
            }
          }
          break;
        case 10:
          if (random() % 2 == 0) {
            const auto shape = random() % 2 == 0 ? platform::CursorShape::underline
                                                 : platform::CursorShape::halfBlock;
            console.showCursorMark(shape);
            model.image.cursorVisible = true;
            model.image.cursorShape = shape;
          } else {
            console.hideCursorMark();
            model.image.cursorVisible = false;
          }
          break;
        case 11:
          console.present();
          break;
      }
      // What the terminal was handed last is what the screen was then.
      if (terminal.updates + terminal.presents > updatesBefore) {
        ASSERT_TRUE(sameImage(*terminal.last, model.expected()))
            << "round " << round << " step " << step;
      }
      ASSERT_EQ(console.cursorRow(), model.row) << "round " << round << " step " << step;
      ASSERT_EQ(console.cursorColumn(), model.column) << "round " << round << " step " << step;
      const int row = 1 + static_cast<int>(random() % 25);
      const int column = 1 + static_cast<int>(random() % 80);
      ASSERT_EQ(cellAt(console, row, column), model.image.at(row, column))
          << "round " << round << " step " << step;
      if (step % 50 == 0) {
        std::string codes;
        for (int c = 1; c <= 80; ++c) codes += static_cast<char>(model.image.at(row, c).code);
        ASSERT_EQ(rowCodes(console, row), codes) << "round " << round << " step " << step;
        ASSERT_TRUE(sameImage(console.screen(), model.expected()))
            << "round " << round << " step " << step;
      }
    }
    console.present();
    ASSERT_TRUE(sameImage(*terminal.last, model.expected())) << "round " << round;
  }
}

// Text items on the screen take a quicker way in the common case (glyphs that
// fit in the row); the general item rules, written through the same console's
// bytes and line ends, must give the same screens, cursor and notices. Items
// of every length near the row's end, with and without control codes, under
// every separator, in windows of any height.
TEST(ConsoleModelTest, TextItemsAgreeWithTheGeneralItemRules) {
  std::mt19937 random(20261231);
  for (int round = 0; round < 30; ++round) {
    KeepingTerminal quickTerminal;
    KeepingTerminal generalTerminal;
    Console quick(quickTerminal);
    Console general(generalTerminal);
    const int top = 1 + static_cast<int>(random() % 25);
    const int bottom = top + static_cast<int>(random() % static_cast<unsigned>(26 - top));
    quick.setTextWindow(top, bottom);
    general.setTextWindow(top, bottom);
    for (int step = 0; step < 600; ++step) {
      if (random() % 10 == 0) {
        const int foreground = static_cast<int>(random() % 32);
        const int background = static_cast<int>(random() % 16);
        quick.setColour(foreground, background);
        general.setColour(foreground, background);
      }
      std::string text(random() % 90, ' ');
      for (char& c : text) c = static_cast<char>(32 + random() % 224);
      if (!text.empty() && random() % 8 == 0) {
        text[random() % text.size()] = static_cast<char>(random() % 32);
      }
      const auto separator = static_cast<PrintSeparator>(random() % 3);
      quick.writeTextItem(text, separator);
      general.PrintTarget::writeTextItem(text, separator);
      ASSERT_TRUE(sameImage(quick.screen(), general.screen()))
          << "round " << round << " step " << step;
      ASSERT_EQ(quick.cursorColumn(), general.cursorColumn())
          << "round " << round << " step " << step;
      ASSERT_EQ(quickTerminal.updates, generalTerminal.updates)
          << "round " << round << " step " << step;
    }
  }
}

// The edges of the quick way, case by case: lengths around its block size and
// the row's end, one byte of every telling kind (a control code, a glyph below
// 32 such as NUL or Ctrl-Z, the high codes) at the first, a middle and the last
// place, on a row already full of other glyphs (so that a write of one cell too
// many, or a blank run that spills, shows), under every separator and in the
// colour the console has. Both ways must leave the same screen, cursor and
// notices.
TEST(ConsoleModelTest, TextItemsAtTheEdgesAgreeWithTheGeneralItemRules) {
  const std::size_t lengths[] = {1, 7, 8, 9, 15, 16, 17, 30, 31, 32, 33, 36, 47, 48, 49, 79, 80};
  const int columns[] = {1, 2, 8, 15, 29, 37, 43, 45, 57, 64, 65, 66, 80, 81};
  const std::uint8_t oddBytes[] = {0, 7, 9, 13, 26, 27, 31, 32, 127, 128, 255};
  const PrintSeparator separators[] = {PrintSeparator::noSeparator, PrintSeparator::nextZone,
                                       PrintSeparator::endOfLine};
  for (std::size_t length : lengths) {
    for (int column : columns) {
      for (std::uint8_t odd : oddBytes) {
        for (std::size_t place : {std::size_t{0}, length / 2, length - 1}) {
          for (PrintSeparator separator : separators) {
            KeepingTerminal quickTerminal;
            KeepingTerminal generalTerminal;
            Console quick(quickTerminal);
            Console general(generalTerminal);
            for (Console* console : {&quick, &general}) {
              console->setTextWindow(14, 23);
              console->moveCursor(23, 1);
              console->writeChars(std::string(80, '#'));
              console->setColour(14, 1);
              // Column 81 is the pending wrap after a full row.
              if (column <= 80) console->moveCursor(23, column);
            }
            std::string text(length, 'k');
            for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('A' + i % 26);
            text[place] = static_cast<char>(odd);
            const std::string where = "length " + std::to_string(length) + " column " +
                                      std::to_string(column) + " byte " + std::to_string(odd) +
                                      " at " + std::to_string(place) + " separator " +
                                      std::to_string(static_cast<int>(separator));
            quick.writeTextItem(text, separator);
            general.PrintTarget::writeTextItem(text, separator);
            ASSERT_TRUE(sameImage(quick.screen(), general.screen())) << where;
            ASSERT_EQ(quick.cursorColumn(), general.cursorColumn()) << where;
            ASSERT_EQ(quickTerminal.updates, generalTerminal.updates) << where;
            ASSERT_TRUE(sameImage(*quickTerminal.last, *generalTerminal.last)) << where;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace console
