#include "platform/process/end_requests.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

// Long enough for the program to put a large list back from its backup; a
// program that has not ended by then is stuck in a system call.
constexpr unsigned int kSecondsToEnd = 10;

std::atomic<bool> carriedOut{false};
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written by signal handlers");

}  // namespace

void carryOutEndRequests() noexcept { carriedOut.store(true); }

bool endRequestsCarriedOut() noexcept { return carriedOut.load(); }

void noteEndRequest(int signalNumber) noexcept {
  int none = 0;
  if (noted.compare_exchange_strong(none, signalNumber)) ::alarm(kSecondsToEnd);
}

int endRequestNoted() noexcept { return noted.load(std::memory_order_relaxed); }

void endAsSignalled(int signalNumber) {
  ::signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::raise(signalNumber);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace platform
