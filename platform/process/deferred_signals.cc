#include "platform/process/deferred_signals.h"

#include <signal.h>

#include "platform/process/ending_signals.h"

namespace platform {

// The signal mask from before, put back at the end.
struct DeferredSignals::SavedMask {
  sigset_t mask;
};

DeferredSignals::DeferredSignals() : saved_(std::make_unique<SavedMask>()) {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signalNumber : kEndingSignals) sigaddset(&ending, signalNumber);
  sigprocmask(SIG_BLOCK, &ending, &saved_->mask);
}

DeferredSignals::~DeferredSignals() { sigprocmask(SIG_SETMASK, &saved_->mask, nullptr); }

}  // namespace platform
