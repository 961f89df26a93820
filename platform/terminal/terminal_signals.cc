#include "platform/terminal/terminal_signals.h"

#include <unistd.h>

#include <atomic>
#include <iterator>
#include <utility>

#include "platform/process/end_requests.h"
#include "platform/process/ending_signals.h"

namespace platform {
namespace {

// The ending signals, and the watch on a program that carries requests out
// itself (see end_requests.h).
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGALRM};
constexpr std::size_t kSignalCount = std::size(kSignals);
static_assert(kSignalCount == std::size(kEndingSignals) + 1);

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
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    // A signal the process was started to ignore (nohup) stays ignored.
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

TerminalSignalGuard::~TerminalSignalGuard() {
  for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  activeGuard.store(nullptr);
}

void TerminalSignalGuard::setEndingBytes(std::string bytes) {
  int next = shownEnding_.load() == 0 ? 1 : 0;
  endingBytes_[next] = std::move(bytes);
  shownEnding_.store(next);
}

void TerminalSignalGuard::writeAll(int fd, const std::string& bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t count = ::write(fd, next, left);
    if (count <= 0) break;
    next += count;
    left -= static_cast<std::size_t>(count);
  }
}

void TerminalSignalGuard::handle(int signalNumber) {
  if (signalNumber == SIGALRM) {
    // The program has not carried out the request in the time it had.
    signalNumber = endRequestNoted();
    if (signalNumber == 0) return;
  } else if (endRequestsCarriedOut()) {
    noteEndRequest(signalNumber);
    return;
  }
  const TerminalSignalGuard* guard = activeGuard.exchange(nullptr);
  if (guard != nullptr) {
    writeAll(guard->outputFd_, guard->restoreBytes_);
    int ending = guard->shownEnding_.load();
    if (ending >= 0) writeAll(guard->outputFd_, guard->endingBytes_[ending]);
    ::tcsetattr(guard->modesFd_, TCSANOW, &guard->original_);
  }
  // Ends the process the way the signal would have without this handler.
  endAsSignalled(signalNumber);
}

}  // namespace platform
