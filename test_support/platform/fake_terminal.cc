/*
 * Scripted keys join the back of one queue and leave at its front, while calls are counted and
 * screens copied for the test to examine.
 */
#include "test_support/platform/fake_terminal.h"

namespace platform {

void FakeTerminal::typeText(std::string_view bytes) {
  for (char c : bytes) keys_.push_back(keys::Key::character(static_cast<std::uint8_t>(c)));
}

void FakeTerminal::present(const ScreenImage& screen) {
  ++presents;
  lastPresented = screen;
}

keys::Key FakeTerminal::waitKey() {
  // Stored before the key is taken, so a wait that finds the script empty is recorded too.
  if (lastPresented) waits.push_back(*lastPresented);
  if (keys_.empty()) return keys::Key::character(3);
  keys::Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<keys::Key> FakeTerminal::peekKey() {
  if (keys_.empty()) return std::nullopt;
  return keys_.front();
}

void FakeTerminal::discardKeys() {
  keysDiscarded += static_cast<int>(keys_.size());
  keys_.clear();
}

void FakeTerminal::finish(const ScreenImage& screen) {
  ++finishes;
  lastPresented = screen;
}

}  // namespace platform
