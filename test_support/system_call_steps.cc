#include "test_support/system_call_steps.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "test_support/process_group.h"

namespace test_support {
namespace {

// What the process stopped for, as waitpid gave it.
bool atSystemCall(int status) { return WSTOPSIG(status) == (SIGTRAP | 0x80); }
bool atEventStop(int status) { return (status >> 16) == PTRACE_EVENT_STOP; }

// Looks at the next change of the process without taking it, so that an end
// stays for its parent's own wait; false when it has ended.
bool nextStop(int pid, int& status) {
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) {
      return false;
    }
    if (::waitpid(pid, &status, 0) == pid) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool canFollowChildren() {
  static const bool can = [] {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
      for (;;) ::pause();
    }
    const bool followed = ::ptrace(PTRACE_SEIZE, child, nullptr, nullptr) == 0;
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return followed;
  }();
  return can;
}

StepOutcome stepToMoment(int pid, const std::function<void()>& letGo,
                         const std::function<bool()>& reached,
                         const std::function<void()>& between) {
  // Followed from here on; should this process end meanwhile, its child goes
  // with it rather than being left stopped.
  if (::ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    return StepOutcome::notFollowed;
  }
  ::ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr);
  letGo();
  for (;;) {
    int status = 0;
    if (!nextStop(pid, status)) return StepOutcome::ended;
    long signalToPass = 0;
    if (atSystemCall(status) || atEventStop(status)) {
      if (between) between();
      if (reached()) {
        // Stopped once it is no longer followed, before it does anything more
        // than the system call it is in.
        ::kill(pid, SIGSTOP);
        ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
        return stopProcess(pid) ? StepOutcome::reached : StepOutcome::ended;
      }
    } else {
      // A signal for the process (the end of a child of its, say): it gets it.
      signalToPass = WSTOPSIG(status);
    }
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, signalToPass);
  }
}

}  // namespace test_support
