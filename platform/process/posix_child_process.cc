#include "platform/process/posix_child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

#include "platform/process/end_request_watch.h"

namespace platform {
namespace {

// How long the reader waits for output before it looks whether the child has
// ended (which only matters when something else still holds the pipe open).
constexpr int kPollMilliseconds = 50;

// Ending a command: how long its processes have after SIGTERM to end by
// themselves before SIGKILL ends them, how often the runner looks meanwhile,
// and how long it then waits for the kernel to take the command down (a
// process stuck in the kernel cannot be waited for for ever).
constexpr auto kGrace = std::chrono::milliseconds(300);
constexpr auto kLookInterval = std::chrono::milliseconds(5);
constexpr auto kKilledWait = std::chrono::seconds(2);

class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int fd = -1) : fd_(fd) {}
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  ~OwnedDescriptor() { close(); }

  int get() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

class SpawnActions {
 public:
  SpawnActions() { error_ = posix_spawn_file_actions_init(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() {
    if (ready_) posix_spawn_file_actions_destroy(&actions_);
  }

  // Standard input from /dev/null, output and error into `outputFd`, nothing else open.
  int prepare(int outputFd) {
    if (error_ != 0) return error_;
    ready_ = true;
    if (int e = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0)) return e;
    if (int e = posix_spawn_file_actions_adddup2(&actions_, outputFd, 1)) return e;
    if (int e = posix_spawn_file_actions_adddup2(&actions_, outputFd, 2)) return e;
    return posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  int error_ = 0;
  bool ready_ = false;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { error_ = posix_spawnattr_init(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() {
    if (error_ == 0) posix_spawnattr_destroy(&attributes_);
  }

  // Every signal back to its default action, none blocked, and a process
  // group of its own: whatever the command starts can be ended with it, and
  // it is not in the terminal's foreground group, so an interrupt typed at the
  // terminal reaches the program, which ends the command, and not the
  // command behind its back.
  int prepare() {
    if (error_ != 0) return error_;
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    if (int e = posix_spawnattr_setsigdefault(&attributes_, &all)) return e;
    if (int e = posix_spawnattr_setsigmask(&attributes_, &none)) return e;
    if (int e = posix_spawnattr_setpgroup(&attributes_, 0)) return e;
    return posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  }
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
  int error_ = 0;
};

// argv/envp arrays pointing into strings that outlive the call.
std::vector<char*> pointerArray(const std::vector<std::string>& texts,
                                const std::string* first = nullptr) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 2);
  if (first != nullptr) pointers.push_back(const_cast<char*>(first->c_str()));
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

void recordStatus(int status, ChildOutcome& outcome) {
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.endingSignal = WTERMSIG(status);
}

// Blocks until the child has ended. Without a child to wait for (SIGCHLD
// ignored elsewhere), the outcome simply has no status.
void waitForEnd(pid_t pid, ChildOutcome& outcome) {
  int status = 0;
  for (;;) {
    pid_t result = waitpid(pid, &status, 0);
    if (result == pid) {
      recordStatus(status, outcome);
      return;
    }
    if (result < 0 && errno != EINTR) return;
  }
}

// How the reading ended.
enum class ReadEnd {
  pipeDone,      // every writer closed the pipe, the child's status not yet taken
  childEnded,    // the child has ended (its status taken) and the pipe is empty
  endRequested,  // a request to end the program came first
};

// Hands the pipe's contents to `onOutput` until every writer has closed it, or
// the child has ended and nothing more is waiting, or a request to end the
// program makes `watchFd` readable.
ReadEnd readWhileRunning(int readFd, int watchFd, pid_t pid,
                         const ChildProcessRunner::OutputSink& onOutput, ChildOutcome& outcome) {
  std::array<char, 65536> buffer;
  bool childEnded = false;
  for (;;) {
    pollfd waiting[2] = {{readFd, POLLIN, 0}, {watchFd, POLLIN, 0}};
    int ready = poll(waiting, watchFd >= 0 ? 2 : 1, childEnded ? 0 : kPollMilliseconds);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return childEnded ? ReadEnd::childEnded : ReadEnd::pipeDone;
    }
    if (watchFd >= 0 && (waiting[1].revents & POLLIN) != 0) return ReadEnd::endRequested;
    if (ready > 0) {
      ssize_t count = read(readFd, buffer.data(), buffer.size());
      if (count > 0) {
        if (onOutput) onOutput(std::string_view(buffer.data(), static_cast<size_t>(count)));
        continue;
      }
      // Every writer has closed the pipe.
      if (count == 0) return childEnded ? ReadEnd::childEnded : ReadEnd::pipeDone;
      if (errno == EINTR || errno == EAGAIN) continue;
      return childEnded ? ReadEnd::childEnded : ReadEnd::pipeDone;
    }
    if (childEnded) return ReadEnd::childEnded;  // ended, and nothing left in the pipe
    int status = 0;
    pid_t result = waitpid(pid, &status, WNOHANG);
    if (result == pid) {
      recordStatus(status, outcome);
      childEnded = true;
    } else if (result < 0 && errno != EINTR) {
      childEnded = true;  // nothing to wait for
    }
  }
}

// Waits for the child to end, as waitForEnd does, unless a request to end the
// program makes `watchFd` readable first: then false.
bool waitWatching(pid_t pid, int watchFd, ChildOutcome& outcome) {
  if (watchFd < 0) {
    waitForEnd(pid, outcome);
    return true;
  }
  // Readable when the child has ended; without one, the runner looks now and then.
  OwnedDescriptor ended(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  for (;;) {
    int status = 0;
    pid_t result = waitpid(pid, &status, WNOHANG);
    if (result == pid) {
      recordStatus(status, outcome);
      return true;
    }
    if (result < 0 && errno != EINTR) return true;
    pollfd waiting[2] = {{watchFd, POLLIN, 0}, {ended.get(), POLLIN, 0}};
    const int count = ended.get() >= 0 ? 2 : 1;
    if (poll(waiting, count, ended.get() >= 0 ? -1 : kPollMilliseconds) > 0 &&
        (waiting[0].revents & POLLIN) != 0) {
      return false;
    }
  }
}

// Whether any process of the group `group` is still there.
bool groupAlive(pid_t group) { return kill(-group, 0) == 0 || errno != ESRCH; }

// Takes the child's status if it has ended; true once there is nothing more
// to wait for.
bool reapIfEnded(pid_t pid, ChildOutcome& outcome, bool& reaped) {
  if (reaped) return true;
  int status = 0;
  pid_t result = waitpid(pid, &status, WNOHANG);
  if (result == pid) recordStatus(status, outcome);
  if (result == pid || (result < 0 && errno == ECHILD)) reaped = true;
  return reaped;
}

// Ends the child and every process of its group: SIGTERM (with SIGCONT, so
// that a stopped one can act on it), and after the grace SIGKILL for whatever
// is left; the child itself is waited for. A process that left the group
// (setsid) is beyond reach.
void endGroup(pid_t pid, ChildOutcome& outcome) {
  using Clock = std::chrono::steady_clock;
  kill(-pid, SIGTERM);
  kill(-pid, SIGCONT);
  bool reaped = false;
  const Clock::time_point graceEnd = Clock::now() + kGrace;
  for (;;) {
    reapIfEnded(pid, outcome, reaped);
    if (reaped && !groupAlive(pid)) return;
    if (Clock::now() >= graceEnd) break;
    std::this_thread::sleep_for(kLookInterval);
  }
  kill(-pid, SIGKILL);
  const Clock::time_point waitEnd = Clock::now() + kKilledWait;
  while (!reapIfEnded(pid, outcome, reaped) && Clock::now() < waitEnd) {
    std::this_thread::sleep_for(kLookInterval);
  }
}

// What the command wrote before it was ended and is still in the pipe.
void drainPipe(int readFd, const ChildProcessRunner::OutputSink& onOutput) {
  std::array<char, 65536> buffer;
  for (;;) {
    ssize_t count = read(readFd, buffer.data(), buffer.size());
    if (count > 0) {
      if (onOutput) onOutput(std::string_view(buffer.data(), static_cast<size_t>(count)));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return;
  }
}

}  // namespace

ChildOutcome PosixChildProcessRunner::run(const std::string& program,
                                          const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& environment,
                                          const OutputSink& onOutput) {
  ChildOutcome outcome;
  auto notStarted = [&outcome](int error) {
    outcome.startFailure = error == ENOMEM ? StartFailure::noMemory : StartFailure::other;
    outcome.startErrno = error;
    return outcome;
  };

  // From here until the command is over, a request to end the program is
  // the runner's to carry out first.
  EndRequestWatch endRequests;
  if ((outcome.endRequest = endRequests.take())) return outcome;  // came before the start

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return notStarted(errno);
  OwnedDescriptor readEnd(pipeFds[0]);
  OwnedDescriptor writeEnd(pipeFds[1]);

  SpawnActions actions;
  if (int error = actions.prepare(writeEnd.get())) return notStarted(error);
  SpawnAttributes attributes;
  if (int error = attributes.prepare()) return notStarted(error);

  std::vector<char*> argv = pointerArray(arguments, &program);
  std::vector<char*> envp = pointerArray(environment);
  pid_t pid = -1;
  int error =
      posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(), envp.data());
  writeEnd.close();  // the child holds the only write end now: end of file when it is done
  if (error != 0) return notStarted(error);

  // Non-blocking, so the drain after the child's end never waits on a
  // grandchild that still holds the pipe.
  int flags = fcntl(readEnd.get(), F_GETFL);
  if (flags >= 0) fcntl(readEnd.get(), F_SETFL, flags | O_NONBLOCK);

  ReadEnd end = ReadEnd::pipeDone;
  try {
    end = readWhileRunning(readEnd.get(), endRequests.fd(), pid, onOutput, outcome);
  } catch (...) {
    readEnd.close();  // a child still writing gets EPIPE instead of blocking
    // A request to end that comes meanwhile ends the child; it then acts by
    // itself once the watch lets it through.
    if (!waitWatching(pid, endRequests.fd(), outcome)) endGroup(pid, outcome);
    throw;
  }
  if (end == ReadEnd::pipeDone && !waitWatching(pid, endRequests.fd(), outcome)) {
    end = ReadEnd::endRequested;  // the child closed its output but went on
  }
  if (end == ReadEnd::endRequested) {
    endGroup(pid, outcome);
    drainPipe(readEnd.get(), onOutput);
    outcome.endRequest = endRequests.take();
  }
  return outcome;
}

}  // namespace platform
