#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal.h"

namespace platform {

// A terminal for tests: keys come from a script, and what the program did to
// the terminal is counted. All scripted keys count as waiting in the buffer.
// When the script runs out, waitKey delivers Ctrl+C, as the batch front end
// does at the end of its input.
class FakeTerminal final : public Terminal {
 public:
  explicit FakeTerminal(bool interactive = false) : interactive_(interactive) {}

  // Each byte is one character key (13 for Enter).
  void typeText(std::string_view bytes);
  void typeKey(keys::Key key) { keys_.push_back(key); }

  bool interactive() const override { return interactive_; }
  void changed(const ScreenSource&) override { ++changes; }
  void present(const ScreenImage& screen) override;
  void bell() override { ++bells; }
  keys::Key waitKey() override;
  std::optional<keys::Key> peekKey() override;
  void discardKeys() override;
  void pause(std::chrono::milliseconds duration) override { paused += duration; }
  void readKeys(bool reading) override { readingKeys = reading; }
  int endRequest() const override { return endRequestSignal; }
  void finish(const ScreenImage& screen) override;

  int bells = 0;
  int changes = 0;
  int presents = 0;
  int keysDiscarded = 0;
  int finishes = 0;
  std::chrono::milliseconds paused{0};
  // The image as it was each time the program waited for a key.
  std::vector<ScreenImage> waits;
  std::optional<ScreenImage> lastPresented;
  // Whether the program last said it reads keys at a prompt.
  bool readingKeys = false;
  // A request to end the program, as a signal number (0: none), that the
  // program finds at its check points.
  int endRequestSignal = 0;

 private:
  bool interactive_;
  std::deque<keys::Key> keys_;
};

}  // namespace platform
