#include "platform/terminal/resize_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

// The pipe the handler writes to; see the class comment.
std::atomic<int> resizeWriteEnd{-1};

}  // namespace

ResizeSignal::ResizeSignal() {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_[0] = pipe_[1] = -1;
    return;
  }
  resizeWriteEnd.store(pipe_[1]);
  struct sigaction action {};
  action.sa_handler = &ResizeSignal::handle;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &previous_);
}

ResizeSignal::~ResizeSignal() {
  if (pipe_[0] < 0) return;
  sigaction(SIGWINCH, &previous_, nullptr);
  resizeWriteEnd.store(-1);
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

bool ResizeSignal::takeResize() {
  if (pipe_[0] < 0) return false;
  bool resized = false;
  char drained[64];
  while (::read(pipe_[0], drained, sizeof drained) > 0) resized = true;
  return resized;
}

void ResizeSignal::handle(int) {
  int savedErrno = errno;
  int fd = resizeWriteEnd.load();
  // A full pipe already says that a resize is waiting.
  if (fd >= 0) {
    ssize_t written = ::write(fd, "w", 1);
    static_cast<void>(written);
  }
  errno = savedErrno;
}

}  // namespace platform
