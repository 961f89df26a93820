#include "console/edit_keys.h"

#include <string_view>

namespace console {

namespace {

using keys::Key;
using keys::KeyName;

// Characters that go into the line: codes 32 to 255 and the Ctrl keys that
// have no editing meaning (A, D, O, P, Q, S, V to Z). None of them is a
// control code of the screen, so the echo always shows them as glyphs.
constexpr std::string_view kTypedControls = "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a";

bool isTyped(Key key) {
  if (!key.isCharacter()) return false;
  if (key.code >= 32) return true;
  return kTypedControls.find(static_cast<char>(key.code)) != std::string_view::npos;
}

}  // namespace

EditAction editActionFor(Key key) {
  if (isTyped(key)) return EditAction::type;
  switch (key.name) {
    case KeyName::character:
      break;
    case KeyName::left:
      return EditAction::left;
    case KeyName::right:
      return EditAction::right;
    case KeyName::home:
      return EditAction::home;
    case KeyName::end:
      return EditAction::end;
    case KeyName::insert:
      return EditAction::switchInsertMode;
    case KeyName::del:
      return EditAction::deleteAtPosition;
    case KeyName::ctrlLeft:
      return EditAction::wordLeft;
    case KeyName::ctrlRight:
      return EditAction::wordRight;
    case KeyName::ctrlEnd:
      return EditAction::deleteToEnd;
    case KeyName::ctrlBreak:
      return EditAction::breakOff;
    case KeyName::up:
    case KeyName::down:
    case KeyName::pageUp:
    case KeyName::pageDown:
    case KeyName::ctrlHome:
    case KeyName::ctrlPageUp:
    case KeyName::ctrlPageDown:
    case KeyName::shiftTab:
    case KeyName::altCharacter:
    case KeyName::ctrl2:
      return EditAction::bell;
    case KeyName::modifiedFunction:  // with F1 to F10 only
      return key.code >= 1 && key.code <= 10 ? EditAction::bell : EditAction::nothing;
    default:  // F1 to F12 and keys the program does not know
      return EditAction::nothing;
  }
  // The control codes: Ctrl with a letter, and the keys that produce one.
  switch (key.code) {
    case 2:  // Ctrl+B
      return EditAction::wordLeft;
    case 3:  // Ctrl+C
      return EditAction::breakOff;
    case 5:  // Ctrl+E
      return EditAction::deleteToEnd;
    case 6:  // Ctrl+F
      return EditAction::wordRight;
    case 8:  // Backspace, Ctrl+H
      return EditAction::backspace;
    case 9:  // Tab, Ctrl+I
      return EditAction::tab;
    case 11:  // Ctrl+K
      return EditAction::home;
    case 13:  // Enter, Ctrl+M
      return EditAction::enter;
    case 14:  // Ctrl+N
      return EditAction::end;
    case 18:  // Ctrl+R
      return EditAction::switchInsertMode;
    case 21:  // Ctrl+U
    case 27:  // Esc
      return EditAction::clear;
    case 28:  // Ctrl+backslash
      return EditAction::right;
    case 29:  // Ctrl+]
      return EditAction::left;
    case 7:   // Ctrl+G
    case 12:  // Ctrl+L
    case 30:  // Ctrl+^
    case 31:  // Ctrl+_
      return EditAction::bell;
    default:  // Ctrl+J, Ctrl+T and code 0
      return EditAction::nothing;
  }
}

}  // namespace console
