#include "platform/posix_child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace platform {
namespace {

// How long the reader waits for output before it looks whether the child has
// ended (which only matters when something else still holds the pipe open).
constexpr int kPollMilliseconds = 50;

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

  // Every signal back to its default action, none blocked.
  int prepare() {
    if (error_ != 0) return error_;
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    if (int e = posix_spawnattr_setsigdefault(&attributes_, &all)) return e;
    if (int e = posix_spawnattr_setsigmask(&attributes_, &none)) return e;
    return posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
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

// Hands the pipe's contents to `onOutput` until every writer has closed it, or
// the child has ended and nothing more is waiting. Returns true when it has
// already collected the child's status.
bool readWhileRunning(int readFd, pid_t pid, const ChildProcessRunner::OutputSink& onOutput,
                      ChildOutcome& outcome) {
  std::array<char, 65536> buffer;
  bool childEnded = false;
  for (;;) {
    pollfd waiting{readFd, POLLIN, 0};
    int ready = poll(&waiting, 1, childEnded ? 0 : kPollMilliseconds);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return childEnded;
    }
    if (ready > 0) {
      ssize_t count = read(readFd, buffer.data(), buffer.size());
      if (count > 0) {
        if (onOutput) onOutput(std::string_view(buffer.data(), static_cast<size_t>(count)));
        continue;
      }
      if (count == 0) return childEnded;  // every writer has closed the pipe
      if (errno == EINTR || errno == EAGAIN) continue;
      return childEnded;
    }
    if (childEnded) return true;  // ended, and nothing left in the pipe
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

  bool collected = false;
  try {
    collected = readWhileRunning(readEnd.get(), pid, onOutput, outcome);
  } catch (...) {
    readEnd.close();  // a child still writing gets EPIPE instead of blocking
    waitForEnd(pid, outcome);
    throw;
  }
  readEnd.close();
  if (!collected) waitForEnd(pid, outcome);
  return outcome;
}

}  // namespace platform
