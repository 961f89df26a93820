#pragma once

#include <string_view>

#include "keys/key.h"

namespace console {

// For tests: the key table of prompted input, row by row as the line
// editor's rules lay it out (which keys, what they do, and what becomes of
// insert mode), written apart from console/edit_keys.cc so that the line
// editor can be held to it; its fuzzer is. Keys are the keys of keys/key.h:
// Enter, Backspace, Tab and Esc are the character keys of codes 13, 8, 9 and
// 27, Ctrl with a letter or with one of @ [ \ ] ^ _ the character of its
// control code.

// What a row of the table does.
enum class ModelledEdit {
  nothing,
  bell,
  type,          // the key's character goes into the line
  endEditing,    // Enter
  breakOff,      // the break: the program ends
  deleteBefore,  // Backspace
  deleteAt,      // Del
  tabBlanks,     // 8 - (position mod 8) blanks typed
  switchInsertMode,
  oneLeft,
  oneRight,  // a blank typed at the end of the line
  toStart,
  toEnd,
  wordLeft,
  wordRight,
  deleteToEnd,
  deleteLine,
};

// What becomes of insert mode after a row's edit.
enum class InsertModeAfter { unchanged, switched, off, notApplicable };

struct ModelledKeyRule {
  ModelledEdit edit = ModelledEdit::nothing;
  InsertModeAfter insertMode = InsertModeAfter::unchanged;
  std::string_view row;  // the row's keys as the table names them, for messages
};

// The rule of the row that lists `key`; a key no row lists does nothing and
// leaves insert mode as it is.
ModelledKeyRule modelledKeyRule(keys::Key key);

}  // namespace console
