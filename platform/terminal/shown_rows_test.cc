#include "platform/terminal/shown_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// A screen as the program clears it, with `text` written on the rows given.
ScreenImage screenWith(std::initializer_list<int> rows, int cursorRow,
                       const std::string& text = "x") {
  ScreenImage screen;
  for (int row : rows) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.at(row, 1 + static_cast<int>(i)).code = static_cast<std::uint8_t>(text[i]);
    }
  }
  screen.cursorRow = cursorRow;
  return screen;
}

TEST(ShownRows, WhatACellShows) {
  EXPECT_FALSE(cellShowsSomething({32, 0x07}));
  EXPECT_FALSE(cellShowsSomething({0, 0x0F}));   // code 0 is a blank too
  EXPECT_FALSE(cellShowsSomething({32, 0x8E}));  // a blinking blank shows nothing
  EXPECT_TRUE(cellShowsSomething({32, 0x17}));   // a blue background does
  EXPECT_TRUE(cellShowsSomething({'-', 0x00}));  // black on black still holds a glyph
  EXPECT_TRUE(cellShowsSomething({205, 0x0F}));
}

TEST(ShownRows, TwentyFourRowsLeaveOutTheRowThatMattersLeast) {
  struct Case {
    const char* name;
    ScreenImage screen;
    int first;
  };
  const Case cases[] = {
      {"rows 3 to 24 in use", screenWith({3, 13, 24}, 14), 1},
      {"an empty screen", screenWith({}, 1), 1},
      {"the cursor alone on row 25", screenWith({3, 24}, 25), 1},
      {"row 25 in use, row 1 blank", screenWith({3, 24, 25}, 14), 2},
      {"row 25 in use, the cursor on row 1", screenWith({3, 25}, 1), 2},
      {"both edges in use, the cursor on row 25", screenWith({1, 25}, 25), 2},
      {"both edges in use, the cursor on row 1", screenWith({1, 25}, 1), 1},
      {"both edges in use, the cursor between", screenWith({1, 25}, 23), 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstShownRow(c.screen, 24), c.first) << c.name;
    // A terminal of 25 rows or more shows them all from the top; one too small
    // shows nothing of the screen anyway.
    EXPECT_EQ(firstShownRow(c.screen, 25), 1) << c.name;
    EXPECT_EQ(firstShownRow(c.screen, 40), 1) << c.name;
  }
  // The row the user types on stays in view, blank or not.
  ScreenImage typing = screenWith({3, 24}, 25);
  typing.cursorVisible = true;
  EXPECT_EQ(firstShownRow(typing, 24), 2);
  typing = screenWith({24, 25}, 1);
  typing.cursorVisible = true;
  EXPECT_EQ(firstShownRow(typing, 24), 1);
  // A background alone holds something.
  ScreenImage coloured = screenWith({3}, 10);
  coloured.at(25, 40).attribute = 0x10;
  EXPECT_EQ(firstShownRow(coloured, 24), 2);
}

TEST(ShownRows, TheShellGoesOnBelowEverythingTheScreenHolds) {
  struct Case {
    const char* name;
    ScreenImage screen;
    int row;
  };
  const Case cases[] = {
      {"the cursor above the lowest text", screenWith({3, 24}, 13), 25},
      {"the cursor below it", screenWith({3, 10}, 12), 13},
      {"the cursor on the lowest text", screenWith({3, 11}, 11), 12},
      {"row 25 in use", screenWith({3, 25}, 13), 26},
      {"the cursor on a blank row 25", screenWith({3, 20}, 25), 26},
      {"an empty screen", screenWith({}, 1), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(rowAfterScreen(c.screen), c.row) << c.name;
}

}  // namespace
}  // namespace platform
