#include "test_support/console/screen_contents.h"

namespace console {

// Read through the image the terminals are given, so that a test sees what
// a user would.
std::string rowCodes(const Console& console, int row) {
  const platform::ScreenImage& image = console.image();
  std::string codes;
  for (int column = 1; column <= 80; ++column) {
    codes += static_cast<char>(image.at(row, column).code);
  }
  return codes;
}

platform::ScreenCell cellAt(const Console& console, int row, int column) {
  return console.image().at(row, column);
}

}  // namespace console
