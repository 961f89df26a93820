#pragma once

#include "platform/batch_keyboard.h"
#include "platform/terminal.h"

namespace platform {

// The front end when standard input or standard output is not a terminal: keys
// come from the input stream (see BatchKeyboard), nothing is drawn while the
// program runs, and the final screen is written to the output stream as text
// (see screenText) when the program ends.
class BatchTerminal final : public Terminal {
 public:
  explicit BatchTerminal(int inputFd = 0, int outputFd = 1)
      : keyboard_(inputFd), outputFd_(outputFd) {}

  bool interactive() const override { return false; }
  void update(const ScreenImage&) override {}
  void present(const ScreenImage&) override {}
  void bell() override {}
  Key waitKey() override;
  std::optional<Key> peekKey() override { return keyboard_.peek(); }
  void discardKeys() override { keyboard_.discard(); }
  // Nobody watches a batch run, so there is nothing to wait for.
  void pause(std::chrono::milliseconds) override {}
  void finish(const ScreenImage& screen) override;

 private:
  BatchKeyboard keyboard_;
  int outputFd_;
};

}  // namespace platform
