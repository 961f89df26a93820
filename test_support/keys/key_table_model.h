#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key.h"

namespace keys {

// For tests: what the keys of the line editor's key table send on the
// terminals the program supports, written out key by key and terminal by
// terminal from how those terminals behave (xterm and its modifier
// parameter, the VT220, rxvt, the Linux console, the numeric keypad in
// application mode), apart from the decoder and its tables. The decoder is
// checked against it.
struct ModelledKey {
  std::string bytes;
  Key key;
  std::string label;  // the key and the terminal, such as "Ctrl+Left (xterm)"
};

// Every sequence of the model, each once: the escape sequences of the named
// keys, the same with Alt (Esc first), and Esc with each single byte.
const std::vector<ModelledKey>& modelledKeySequences();

// The sequences of the numeric keypad in application mode, which type its
// digits, signs and Enter under every TERM.
std::vector<ModelledKey> modelledKeypadSequences();

// What a single byte typed at a keyboard is (`lineFeedIsEnter` for a script),
// in the code page: every byte is one key.
Key modelledByteKey(unsigned char byte, bool lineFeedIsEnter);

// The longest sequence of the model that `bytes` starts with.
std::optional<ModelledKey> modelledKeyAtFront(std::string_view bytes);

// A readable form of a key, for messages.
std::string describeKey(Key key);

}  // namespace keys
