/*
 * Hands out queued keys in order, then defers to the wrapped terminal; waitKey removes the key it
 * returns, peekKey leaves it queued.
 */
#include "app/typed_ahead_terminal.h"

namespace app {

using keys::Key;

void TypedAheadTerminal::typeLine(std::string_view codes) {
  // The cast keeps codes above 127 from turning negative where char is signed.
  for (char c : codes) keys_.push_back(Key::character(static_cast<std::uint8_t>(c)));
  keys_.push_back(Key::character(13));
}

Key TypedAheadTerminal::waitKey() {
  if (keys_.empty()) return terminal_.waitKey();
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<Key> TypedAheadTerminal::peekKey() {
  if (keys_.empty()) return terminal_.peekKey();
  return keys_.front();
}

}  // namespace app
