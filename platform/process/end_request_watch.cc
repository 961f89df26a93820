#include "platform/process/end_request_watch.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process/ending_signals.h"

namespace platform {

struct EndRequestWatch::SavedMask {
  sigset_t mask;
};

EndRequestWatch::EndRequestWatch() : saved_(std::make_unique<SavedMask>()) {
  sigprocmask(SIG_SETMASK, nullptr, &saved_->mask);
  sigset_t watched;
  sigemptyset(&watched);
  bool any = false;
  for (int signalNumber : kEndingSignals) {
    // Held back already: the caller has chosen to let it wait until its work
    // is done, and the command is part of that work.
    if (sigismember(&saved_->mask, signalNumber) == 1) continue;
    // Ignored (nohup): it never asks for anything.
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&watched, signalNumber);
    any = true;
  }
  if (!any) return;
  sigprocmask(SIG_BLOCK, &watched, nullptr);
  fd_ = signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);
  // Without a descriptor (none left) nothing could hear a request: it acts at
  // once, as it would without the watch, rather than wait for the command.
  if (fd_ < 0) sigprocmask(SIG_SETMASK, &saved_->mask, nullptr);
}

// One that came after the last look acts as soon as it is let through.
EndRequestWatch::~EndRequestWatch() {
  if (fd_ >= 0) ::close(fd_);
  sigprocmask(SIG_SETMASK, &saved_->mask, nullptr);
}

std::optional<int> EndRequestWatch::take() {
  if (fd_ < 0) return taken_;
  signalfd_siginfo info{};
  for (;;) {
    ssize_t count = ::read(fd_, &info, sizeof info);
    if (count == static_cast<ssize_t>(sizeof info)) {
      if (!taken_) taken_ = static_cast<int>(info.ssi_signo);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return taken_;
  }
}

void endAsRequested(int signalNumber) { ::raise(signalNumber); }

}  // namespace platform
