#pragma once

#include <memory>
#include <string>

#include "platform/terminal/frame_pacer.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/terminal.h"

namespace platform {

class TerminalSignalGuard;

// The front end when standard input or standard output is not a terminal: keys
// come from the input stream, decoded with the standard escape sequences (see
// KeyDecoder), each line feed an Enter and each byte of 128 or more the
// character of that code; nothing is drawn while the program runs, and the
// final screen is written to the output stream as text (see screenText) when
// the program ends, also when a request to end (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT) ends it: then the screen as it was a moment before, as an
// interactive front end leaves it in view.
//
// When the input is a terminal, someone types the answers there: each
// question the program waits for (see promptText) is shown on that terminal,
// on standard error when it is one, else on /dev/tty, unless the answer has
// been typed already.
class BatchTerminal final : public Terminal {
 public:
  explicit BatchTerminal(int inputFd = 0, int outputFd = 1, int errorFd = 2);
  ~BatchTerminal() override;

  bool interactive() const override { return false; }
  void changed(const ScreenSource& source) override;
  void present(const ScreenImage& screen) override;
  void bell() override {}
  keys::Key waitKey() override;
  std::optional<keys::Key> peekKey() override { return keyboard_.peek(); }
  void discardKeys() override { keyboard_.discard(); }
  // Nobody watches a batch run, so there is nothing to wait for.
  void pause(std::chrono::milliseconds) override {}
  int endRequest() const override;
  void finish(const ScreenImage& screen) override;
  int outputFailure() const override { return outputFailure_; }

 private:
  KeyReader keyboard_;
  int outputFd_;
  // What a request to end writes, kept up to date a few dozen times a second.
  FramePacer pacer_;
  std::unique_ptr<TerminalSignalGuard> signals_;
  int outputFailure_ = 0;
  // Where questions are shown (-1: nowhere), whether this front end opened
  // it, and the question of the screen last presented.
  int questionFd_ = -1;
  bool ownsQuestionFd_ = false;
  std::string question_;
};

}  // namespace platform
