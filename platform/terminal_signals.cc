#include "platform/terminal_signals.h"

#include <unistd.h>

#include <atomic>
#include <utility>

namespace platform {
namespace {

constexpr int kSignals[3] = {SIGTERM, SIGHUP, SIGINT};

// The guard the handler restores from; see the class comment.
std::atomic<const TerminalSignalGuard*> activeGuard{nullptr};

}  // namespace

TerminalSignalGuard::TerminalSignalGuard(int outputFd, int modesFd, const termios& original,
                                         std::string restoreBytes)
    : outputFd_(outputFd),
      modesFd_(modesFd),
      original_(original),
      restoreBytes_(std::move(restoreBytes)) {
  activeGuard.store(this);
  struct sigaction action {};
  action.sa_handler = &TerminalSignalGuard::handle;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kSignals) sigaddset(&action.sa_mask, signalNumber);
  for (int i = 0; i < 3; ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    // A signal the process was started to ignore (nohup) stays ignored.
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

TerminalSignalGuard::~TerminalSignalGuard() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  activeGuard.store(nullptr);
}

void TerminalSignalGuard::handle(int signalNumber) {
  const TerminalSignalGuard* guard = activeGuard.exchange(nullptr);
  if (guard != nullptr) {
    const char* bytes = guard->restoreBytes_.data();
    std::size_t left = guard->restoreBytes_.size();
    while (left > 0) {
      ssize_t count = ::write(guard->outputFd_, bytes, left);
      if (count <= 0) break;
      bytes += count;
      left -= static_cast<std::size_t>(count);
    }
    ::tcsetattr(guard->modesFd_, TCSANOW, &guard->original_);
  }
  // Ends the process the way the signal would have without this handler; the
  // signal is blocked while the handler runs and arrives as soon as it returns.
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

}  // namespace platform
