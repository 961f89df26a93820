// Shows a known screen through the front end that makeTerminal picks and
// writes down every key it receives, for the front end's tests on a
// pseudo-terminal (and for trying a terminal by hand).
//
//   row 1      "probe ready" in 14 on 1, then "╔═╗ ☺♥ é" in 7 on 0
//   rows 3-6   the 256 codes, 64 a row, in 7 on 0
//   rows 8-9   "X" in every foreground 0-15 on every background 0-7 (the
//              cell at column 1 + background * 16 + foreground)
//   row 10     "blink" blinking, 12 on 0
//   row 25     "Z" at column 80
//   rows 13-24 "key N: NAME CODE" for each key received, the latest last
//
// The cursor mark shows at (11, 5); Ins switches its shape. 'q' ends the
// program (with the final screen left in view), 'b' rings the bell, 'p' waits a
// second and then reports the keys typed meanwhile as waiting, 'u' counts
// to 20000 on row 12 with an update for each step, as a busy pass would, 'f'
// fills row 12 with '#'.

#include <string>

#include "keys/key.h"
#include "platform/terminal/make_terminal.h"
#include "platform/terminal/screen_image.h"

namespace {

// The probe's screen as the front end takes it.
struct ImageSource final : platform::ScreenSource {
  explicit ImageSource(const platform::ScreenImage& shown) : screen(shown) {}
  const platform::ScreenImage& image() const override { return screen; }
  const platform::ScreenImage& screen;
};

using keys::Key;
using keys::KeyName;
using platform::ScreenImage;

const char* nameOf(KeyName name) {
  switch (name) {
    case KeyName::character:
      return "character";
    case KeyName::up:
      return "up";
    case KeyName::down:
      return "down";
    case KeyName::left:
      return "left";
    case KeyName::right:
      return "right";
    case KeyName::home:
      return "home";
    case KeyName::end:
      return "end";
    case KeyName::pageUp:
      return "pageUp";
    case KeyName::pageDown:
      return "pageDown";
    case KeyName::insert:
      return "insert";
    case KeyName::del:
      return "del";
    case KeyName::ctrlLeft:
      return "ctrlLeft";
    case KeyName::ctrlRight:
      return "ctrlRight";
    case KeyName::ctrlHome:
      return "ctrlHome";
    case KeyName::ctrlEnd:
      return "ctrlEnd";
    case KeyName::ctrlPageUp:
      return "ctrlPageUp";
    case KeyName::ctrlPageDown:
      return "ctrlPageDown";
    case KeyName::shiftTab:
      return "shiftTab";
    case KeyName::function:
      return "function";
    case KeyName::modifiedFunction:
      return "modifiedFunction";
    case KeyName::altCharacter:
      return "altCharacter";
    case KeyName::ctrl2:
      return "ctrl2";
    case KeyName::ctrlBreak:
      return "ctrlBreak";
    case KeyName::unknown:
      return "unknown";
  }
  return "?";
}

void put(ScreenImage& screen, int row, int column, const std::string& text,
         std::uint8_t attribute = 7) {
  for (const char byte : text) {
    if (column > ScreenImage::kColumns) break;
    screen.at(row, column++) = platform::ScreenCell{static_cast<std::uint8_t>(byte), attribute};
  }
}

void putBytes(ScreenImage& screen, int row, int column, std::initializer_list<int> codes) {
  for (int code : codes) screen.at(row, column++).code = static_cast<std::uint8_t>(code);
}

ScreenImage knownScreen() {
  ScreenImage screen;
  put(screen, 1, 1, "probe ready", 0x1E);
  putBytes(screen, 1, 13, {201, 205, 187, 32, 1, 3, 32, 130});
  for (int code = 0; code < 256; ++code) {
    screen.at(3 + code / 64, 1 + code % 64).code = static_cast<std::uint8_t>(code);
  }
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      int index = background * 16 + foreground;
      screen.at(8 + index / 80, 1 + index % 80) =
          platform::ScreenCell{'X', static_cast<std::uint8_t>(background << 4 | foreground)};
    }
  }
  put(screen, 10, 1, "blink", 0x8C);
  screen.at(25, 80).code = 'Z';
  screen.cursorRow = 11;
  screen.cursorColumn = 5;
  screen.cursorVisible = true;
  return screen;
}

void report(ScreenImage& screen, int count, const std::string& text) {
  // Rows 13 to 24 scroll up by one for each report.
  for (int row = 13; row < 24; ++row) {
    for (int column = 1; column <= ScreenImage::kColumns; ++column) {
      screen.at(row, column) = screen.at(row + 1, column);
    }
  }
  for (int column = 1; column <= ScreenImage::kColumns; ++column) screen.at(24, column) = {};
  put(screen, 24, 1, "key " + std::to_string(count) + ": " + text);
}

}  // namespace

int main() {
  std::unique_ptr<platform::Terminal> terminal = platform::makeTerminal();
  ScreenImage screen = knownScreen();
  put(screen, 1, 30, terminal->interactive() ? "interactive" : "batch");
  terminal->present(screen);
  int count = 0;
  for (;;) {
    Key key = terminal->waitKey();
    ++count;
    report(screen, count, std::string(nameOf(key.name)) + " " + std::to_string(key.code));
    if (key == Key::character('q')) break;
    if (key == Key::named(KeyName::insert)) {
      screen.cursorShape = screen.cursorShape == platform::CursorShape::underline
                               ? platform::CursorShape::halfBlock
                               : platform::CursorShape::underline;
    }
    if (key == Key::character('b')) terminal->bell();
    if (key == Key::character('f')) put(screen, 12, 1, std::string(ScreenImage::kColumns, '#'));
    if (key == Key::character('u')) {
      const ImageSource source{screen};
      for (int step = 1; step <= 20000; ++step) {
        put(screen, 12, 1, "count " + std::to_string(step));
        terminal->changed(source);
      }
    }
    if (key == Key::character('p')) {
      terminal->present(screen);
      terminal->pause(std::chrono::milliseconds(1000));
      int waiting = 0;
      while (auto next = terminal->peekKey()) {
        ++waiting;
        ++count;
        Key taken = terminal->waitKey();
        report(screen, count,
               std::string("waiting ") + nameOf(taken.name) + " " + std::to_string(taken.code));
        if (waiting > 20) break;
      }
    }
    if (!terminal->interactive() && count > 1000) break;
    terminal->present(screen);
  }
  screen.cursorVisible = false;
  terminal->finish(screen);
  return 0;
}
