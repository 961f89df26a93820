#include "platform/process/command_guardian.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long the group has after SIGTERM to end by itself before SIGKILL, how
// often the guardian looks while the group goes, and, without a descriptor
// for the command's end, how often it looks for that.
constexpr auto kGrace = std::chrono::milliseconds(300);
constexpr auto kLookInterval = std::chrono::milliseconds(1);
constexpr int kFallbackPollMilliseconds = 20;

void report(int fd, GuardianReport::Kind kind, int value) {
  const GuardianReport message{kind, value};
  // One small write to a pipe arrives whole; a program that has gone gets
  // nothing, and the guardian goes on ending the group.
  while (::write(fd, &message, sizeof message) < 0 && errno == EINTR) {
  }
}

// Closes every descriptor but the standard three and those `kept`, and puts
// /dev/null in place of the standard three: the guardian holds nothing of the
// program's (its files, its terminal, a pipe someone reads to its end).
void keepOnly(std::array<int, 3> kept) {
  std::sort(kept.begin(), kept.end());
  unsigned int from = 3;
  for (int fd : kept) {
    if (fd < 0 || static_cast<unsigned int>(fd) < from) continue;
    if (static_cast<unsigned int>(fd) > from)
      ::close_range(from, static_cast<unsigned int>(fd) - 1, 0);
    from = static_cast<unsigned int>(fd) + 1;
  }
  ::close_range(from, UINT_MAX, 0);
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
    if (null > 2) ::close(null);
  }
}

// Nothing that asks the program to end, or stops it, acts on the guardian:
// it ends the command when the program says so or has gone. SIGCHLD keeps its
// default, so that the guardian can wait for what it reaps.
void ignoreEndingSignals() {
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (signalNumber == SIGKILL || signalNumber == SIGSTOP) continue;
    ::signal(signalNumber, SIG_DFL);
  }
  for (int signalNumber :
       {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGXFSZ}) {
    ::signal(signalNumber, SIG_IGN);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Starts the command as the leader of a group of its own, every signal at its
// default and none blocked, standard input from /dev/null, output and error
// into the pipe, nothing else open.
int spawnCommand(const GuardedCommand& command, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (int e = posix_spawn_file_actions_init(&actions)) return e;
  if (int e = posix_spawnattr_init(&attributes)) return e;
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  int error = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, command.outputFd, 1);
  if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, command.outputFd, 2);
  if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &all);
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
  if (error == 0) error = posix_spawnattr_setpgroup(&attributes, 0);
  if (error == 0) {
    error = posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  }
  if (error == 0) {
    error = posix_spawn(&pid, command.program.c_str(), &actions, &attributes, command.argv.data(),
                        command.envp.data());
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error;
}

// Whether any process of the group is still there; a zombie counts until it
// is reaped. One that this user may not signal is beyond reach, and so is not
// waited for.
bool groupAlive(pid_t group) { return ::kill(-group, 0) == 0; }

// Reaps every child that has ended: the command's first process, and, as the
// subreaper, every process of its group that lost its parent. Gives the wait
// status of `first` when it was among them.
void reapEnded(pid_t first, bool& firstReaped, int& firstStatus) {
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(-1, &status, WNOHANG);
    if (ended <= 0) {
      if (ended < 0 && errno == EINTR) continue;
      return;
    }
    if (ended == first) {
      firstReaped = true;
      firstStatus = status;
    }
  }
}

// Waits, reaping, until nothing of the group is left, or until `until` when
// that comes first (then false). A closed lifeline cuts a grace short.
bool awaitEmptyGroup(pid_t group, Clock::time_point until, int lifelineFd) {
  bool firstReaped = false;
  int status = 0;
  for (;;) {
    reapEnded(group, firstReaped, status);
    if (!groupAlive(group)) return true;
    if (Clock::now() >= until) return false;
    if (lifelineFd >= 0) {
      pollfd lifeline{lifelineFd, POLLIN, 0};
      if (::poll(&lifeline, 1, 0) > 0) {
        char byte = 0;
        if (::read(lifelineFd, &byte, 1) <= 0) return false;  // the program has gone
      }
    }
    ::usleep(static_cast<useconds_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(kLookInterval).count()));
  }
}

[[noreturn]] void killAndAwait(pid_t group) {
  ::kill(-group, SIGKILL);
  ::kill(-group, SIGCONT);
  awaitEmptyGroup(group, Clock::time_point::max(), -1);
  ::_exit(0);
}

[[noreturn]] void endPolitely(pid_t group, int lifelineFd) {
  ::kill(-group, SIGTERM);
  ::kill(-group, SIGCONT);
  if (awaitEmptyGroup(group, Clock::now() + kGrace, lifelineFd)) ::_exit(0);
  killAndAwait(group);
}

}  // namespace

void runGuardian(const GuardedCommand& command) {
  ::setpgid(0, 0);
  ignoreEndingSignals();
  keepOnly({command.outputFd, command.reportFd, command.lifelineFd});
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);

  pid_t pid = -1;
  if (int error = spawnCommand(command, pid)) {
    report(command.reportFd, GuardianReport::Kind::notStarted, error);
    ::_exit(0);
  }
  ::close(command.outputFd);  // the command holds the pipe now
  report(command.reportFd, GuardianReport::Kind::started, pid);

  // Readable when the command's first process has ended.
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    bool firstReaped = false;
    int status = 0;
    reapEnded(pid, firstReaped, status);
    if (firstReaped) {
      report(command.reportFd, GuardianReport::Kind::exited, status);
      if (!groupAlive(pid)) ::_exit(0);
      killAndAwait(pid);
    }
    pollfd waiting[2] = {{command.lifelineFd, POLLIN, 0}, {ended, POLLIN, 0}};
    const nfds_t count = ended >= 0 ? 2 : 1;
    if (::poll(waiting, count, ended >= 0 ? -1 : kFallbackPollMilliseconds) <= 0) continue;
    if ((waiting[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char byte = 0;
      const ssize_t got = ::read(command.lifelineFd, &byte, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got == 1 && byte == kEndPolitely) endPolitely(pid, command.lifelineFd);
      if (got <= 0) killAndAwait(pid);  // the program has gone
    }
  }
}

}  // namespace platform
