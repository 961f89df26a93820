#pragma once

#include "keys/key.h"
#include "keys/key_sequence_table.h"

namespace keys {

// The escape sequences that the terminals of the VT and xterm line send for
// their keys, whatever their terminal description says: the CSI and SS3 forms
// with xterm's modifier parameter (ESC [ 1 ; 5 D is Ctrl+Left), the VT220
// ESC [ n ~ keys, rxvt's ESC [ n $ (Shift), ^ (Ctrl) and @ (Ctrl+Shift) forms
// and its ESC O a to d (Ctrl with an arrow), the Linux console's ESC [ [ A to E
// (F1 to F5), Shift+Tab, and the numeric keypad in application mode.
KeySequenceTable standardKeySequences();

// A cursor-keypad key (an arrow, Home, End, PgUp, PgDn, Ins or Del) pressed with
// the modifiers of an xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, ...):
// Shift alone changes nothing, Ctrl gives the Ctrl variant where the key table
// has one (Ctrl+Left, Ctrl+Home...), anything else is an unknown key.
Key navigationKeyWithModifier(KeyName plain, int modifierParameter);

// Adds the numeric keypad's keys in application mode (ESC O and a letter) to
// `table`, in place of any other meaning: the digits, signs and Enter that a PC
// keypad types with Num Lock on. Descriptions of the VT100 line give some of
// these strings to the keypad's corners or to F5 to F10, yet the keys that
// send them are the keypad's.
void addKeypadKeys(KeySequenceTable& table);

// F1 to F12 with the modifiers of an xterm modifier parameter (1 for none).
Key functionKeyWithModifier(int number, int modifierParameter);

// The key pressed with Alt held (sent as Esc and the key): Alt with a letter or
// a digit and with F1 to F12 are keys of their own; Alt with anything else is a
// key the program does not know.
Key withAlt(Key key);

}  // namespace keys
