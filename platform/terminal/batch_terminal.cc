#include "platform/terminal/batch_terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "keys/escape_sequence_keys.h"
#include "platform/process/deferred_signals.h"
#include "platform/process/end_requests.h"
#include "platform/terminal/screen_text.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {

BatchTerminal::BatchTerminal(int inputFd, int outputFd, int errorFd)
    : keyboard_(inputFd, keys::KeyDecoder(keys::standardKeySequences(), {.lineFeedIsEnter = true})),
      outputFd_(outputFd),
      // No terminal modes to give back (the descriptor -1 has none), nothing to
      // restore: only the screen is written.
      signals_(std::make_unique<TerminalSignalGuard>(outputFd, -1, termios{}, std::string())) {
  signals_->setEndingBytes(screenText(ScreenImage{}));
  if (::isatty(inputFd)) {
    if (::isatty(errorFd)) {
      questionFd_ = errorFd;
    } else {
      questionFd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
      ownsQuestionFd_ = questionFd_ >= 0;
    }
  }
}

BatchTerminal::~BatchTerminal() {
  if (ownsQuestionFd_) ::close(questionFd_);
}

void BatchTerminal::changed(const ScreenSource& source) {
  if (signals_ && pacer_.frameDue()) present(source.image());
}

void BatchTerminal::present(const ScreenImage& screen) {
  pacer_.presented();
  if (signals_) signals_->setEndingBytes(screenText(screen));
  if (questionFd_ >= 0) question_ = promptText(screen);
}

keys::Key BatchTerminal::waitKey() {
  // A question whose answer has not been typed yet is shown where it is typed.
  if (!question_.empty() && !keyboard_.peek()) {
    std::size_t written = 0;
    while (written < question_.size()) {
      const ssize_t count =
          ::write(questionFd_, question_.data() + written, question_.size() - written);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;  // the terminal is gone: the answer is read all the same
      written += static_cast<std::size_t>(count);
    }
  }
  question_.clear();
  std::optional<keys::Key> key = keyboard_.next();
  if (!key && endRequestNoted() != 0) return keys::Key::named(keys::KeyName::unknown);
  // The input has run out while the program waits for a key: a break.
  return key.value_or(keys::Key::character(3));
}

int BatchTerminal::endRequest() const { return endRequestNoted(); }

void BatchTerminal::finish(const ScreenImage& screen) {
  // The screen is written once: a request to end that comes meanwhile acts
  // when it is out, as the signal's own default.
  const DeferredSignals writing;
  signals_.reset();
  std::string text = screenText(screen);
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t count = ::write(outputFd_, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // Nowhere to write to: the program ends all the same, and says so.
      outputFailure_ = count < 0 ? errno : EIO;
      return;
    }
    written += static_cast<std::size_t>(count);
  }
}

}  // namespace platform
