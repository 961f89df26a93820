#include "platform/batch_terminal.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/escape_sequence_keys.h"
#include "platform/screen_text.h"

namespace platform {

BatchTerminal::BatchTerminal(int inputFd, int outputFd)
    : keyboard_(inputFd, KeyDecoder(standardKeySequences(), {.lineFeedIsEnter = true})),
      outputFd_(outputFd) {}

Key BatchTerminal::waitKey() {
  // The input has run out while the program waits for a key: a break.
  return keyboard_.next().value_or(Key::character(3));
}

void BatchTerminal::finish(const ScreenImage& screen) {
  std::string text = screenText(screen);
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t count = ::write(outputFd_, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;  // nowhere to write to: the program ends all the same
    written += static_cast<std::size_t>(count);
  }
}

}  // namespace platform
