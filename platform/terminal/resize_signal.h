#pragma once

#include <signal.h>

namespace platform {

// Hears of SIGWINCH (the terminal was resized) through a pipe, so that a wait
// for keys wakes up for it and nothing is lost between a check and the wait.
// Made before curses starts, curses leaves the signal to it. At most one
// exists at a time.
class ResizeSignal {
 public:
  ResizeSignal();
  ~ResizeSignal();
  ResizeSignal(const ResizeSignal&) = delete;
  ResizeSignal& operator=(const ResizeSignal&) = delete;

  // Readable after a resize, until takeResize().
  int fd() const { return pipe_[0]; }

  // True once for every run of resizes since the last call.
  bool takeResize();

 private:
  static void handle(int signalNumber);

  int pipe_[2] = {-1, -1};
  struct sigaction previous_ {};
};

}  // namespace platform
