#pragma once
// What the console tests share.

#include <string>

#include "console/console.h"

namespace console {

// Writes a distinct letter over every row (A on row 1, B on row 2, ...), so
// that moved and cleared rows can be told apart.
inline void markEveryRow(Console& console) {
  console.resetTextWindow();
  for (int row = 1; row <= 25; ++row) {
    console.moveCursor(row, 1);
    console.writeChars(std::string(80, static_cast<char>('A' + row - 1)));
  }
}

}  // namespace console
