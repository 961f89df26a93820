#include "platform/deferred_signals.h"

#include <signal.h>

namespace platform {

// The signal mask from before, put back at the end.
struct DeferredSignals::SavedMask {
  sigset_t mask;
};

DeferredSignals::DeferredSignals() : saved_(std::make_unique<SavedMask>()) {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&ending, signalNumber);
  sigprocmask(SIG_BLOCK, &ending, &saved_->mask);
}

DeferredSignals::~DeferredSignals() { sigprocmask(SIG_SETMASK, &saved_->mask, nullptr); }

}  // namespace platform
