#pragma once

#include <array>
#include <cstdint>

namespace platform {

// One character cell: a code page 437 character code and its attribute byte
// (bit 7 blink, bits 4-6 background, bits 0-3 foreground).
struct ScreenCell {
  std::uint8_t code = 32;
  std::uint8_t attribute = 7;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// The two shapes of the visible cursor mark: the bottom scan line of the cell
// (overwrite) and its lower half (insert).
enum class CursorShape { underline, halfBlock };

// What a front end presents: the 25x80 cells and the cursor mark.
struct ScreenImage {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  std::array<ScreenCell, kRows * kColumns> cells{};
  int cursorRow = 1;     // 1 to 25
  int cursorColumn = 1;  // 1 to 80: where the mark shows
  bool cursorVisible = false;
  CursorShape cursorShape = CursorShape::underline;

  // Positions count from 1, as (row, column), and are on the screen.
  ScreenCell& at(int row, int column) { return cells[indexOf(row, column)]; }
  const ScreenCell& at(int row, int column) const { return cells[indexOf(row, column)]; }

  // The place in `cells` of a position on the screen: never negative.
  static std::size_t indexOf(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
};

}  // namespace platform
