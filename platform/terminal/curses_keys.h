#pragma once

#include "keys/key_sequence_table.h"

namespace platform {

// The key sequences of the terminal that curses was set up for: the standard
// ones (see standardKeySequences) merged with the key strings its terminal
// description lists, extended names included (kLFT5 for Ctrl+Left and the
// like); where the two differ, the description wins, but for the strings of
// the numeric keypad, which always type its digits and signs.
keys::KeySequenceTable describedKeySequences();

}  // namespace platform
