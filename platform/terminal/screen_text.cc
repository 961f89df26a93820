/*
 * Turns the screen's cells into UTF-8, as the whole screen or just the prompt before the cursor,
 * judging blanks by glyph and not by code.
 */
#include "platform/terminal/screen_text.h"

#include "cp437/cp437_glyphs.h"

namespace platform {

std::string screenText(const ScreenImage& screen) {
  std::string text;
  // 25 * 81 = 2025 bytes, one per cell and line feed; glyphs of several bytes make the string
  // grow.
  text.reserve(ScreenImage::kRows * (ScreenImage::kColumns + 1));
  for (int row = 1; row <= ScreenImage::kRows; ++row) {
    int last = ScreenImage::kColumns;
    while (last > 0 && cp437::cp437Glyph(screen.at(row, last).code) == U' ') --last;
    for (int column = 1; column <= last; ++column) {
      cp437::appendUtf8(text, cp437::cp437Glyph(screen.at(row, column).code));
    }
    text += '\n';
  }
  return text;
}

std::string promptText(const ScreenImage& screen) {
  if (!screen.cursorVisible) return {};
  int first = 1;
  // Stops before the cursor's cell; blanks after the text stay, so "Ok? " with the cursor in
  // column 5 keeps its last blank.
  while (first < screen.cursorColumn &&
         cp437::cp437Glyph(screen.at(screen.cursorRow, first).code) == U' ') {
    ++first;
  }
  std::string text;
  for (int column = first; column < screen.cursorColumn; ++column) {
    cp437::appendUtf8(text, cp437::cp437Glyph(screen.at(screen.cursorRow, column).code));
  }
  return text;
}

}  // namespace platform
