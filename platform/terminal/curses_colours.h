#pragma once

#include <curses.h>

#include <array>
#include <cstdint>
#include <string>

namespace platform {

// The attribute byte's colours on a curses terminal: the 16 foregrounds, 8
// backgrounds and blink. Terminals with 16 colours get them as they are; with
// only 8 the bright foregrounds are the 8 shown bold; without colours the
// background shows as reverse video.
class CursesColours {
 public:
  // Sets up the colour pairs; call once curses runs.
  void start();

  attr_t attributes(std::uint8_t attribute) const { return styles_[attribute].attributes; }
  short pair(std::uint8_t attribute) const { return styles_[attribute].pair; }

  // Terminfo strings that give `attribute` to text printed outside curses
  // (the final screen after the terminal is given back).
  std::string printedStyle(std::uint8_t attribute) const;

 private:
  struct Style {
    attr_t attributes = A_NORMAL;
    short pair = 0;
  };
  int foregroundColour(std::uint8_t attribute) const;
  int backgroundColour(std::uint8_t attribute) const;

  bool colours_ = false;
  bool sixteen_ = false;
  std::array<Style, 256> styles_{};
};

}  // namespace platform
