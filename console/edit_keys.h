#pragma once

#include "keys/key.h"

namespace console {

// What a key does while an answer is edited.
enum class EditAction {
  nothing,
  bell,
  type,
  enter,
  breakOff,
  backspace,
  deleteAtPosition,
  tab,
  switchInsertMode,
  left,
  right,
  home,
  end,
  wordLeft,
  wordRight,
  deleteToEnd,
  clear,
};

// The prompt's key table. Character keys that go into the line are `type`.
EditAction editActionFor(keys::Key key);

}  // namespace console
