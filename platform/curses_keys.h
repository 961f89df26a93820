#pragma once

#include <optional>
#include <unordered_map>

#include "platform/key.h"

namespace platform {

// Turns what ncurses delivers into keys. Built once the terminal is set up, so
// that the key codes ncurses gave to the terminal's extended key names (kLFT5
// for Ctrl+Left and the like) are known.
class CursesKeyMap {
 public:
  CursesKeyMap();

  // A key code (get_wch returned KEY_CODE_YES).
  Key forKeyCode(int code) const;

  // A character (get_wch returned OK): control codes as themselves, 0 as
  // Ctrl+2, 127 as Backspace, others by their code page 437 code.
  static Key forCharacter(unsigned int character);

 private:
  std::unordered_map<int, Key> extended_;
};

}  // namespace platform
