#include "platform/process/posix_child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/process/command_guardian.h"
#include "platform/process/end_request_watch.h"

namespace platform {
namespace {

// How long the program waits for the guardian to report the whole group gone
// once it has asked for the end: the grace the guardian gives, and then time
// for the kernel to take the group down (a process stuck in the kernel cannot
// be waited for for ever; the guardian goes on waiting for it alone).
constexpr auto kEndedWait = std::chrono::seconds(5);

class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int fd = -1) : fd_(fd) {}
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  ~OwnedDescriptor() { close(); }
  int get() const { return fd_; }
  void reset(int fd) {
    close();
    fd_ = fd;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// A pipe whose ends are closed on exec; 0 or the system's reason.
int makePipe(OwnedDescriptor& readEnd, OwnedDescriptor& writeEnd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  readEnd.reset(fds[0]);
  writeEnd.reset(fds[1]);
  return 0;
}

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

void setNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// The program's side of a guarded command: the output pipe, the guardian's
// reports, and the lifeline that ends the command's group.
class GuardedRun {
 public:
  GuardedRun(OwnedDescriptor& output, OwnedDescriptor& reports, OwnedDescriptor& lifeline,
             pid_t guardian, const ChildProcessRunner::OutputSink& onOutput, ChildOutcome& outcome)
      : output_(output),
        reports_(reports),
        lifeline_(lifeline),
        guardian_(guardian),
        onOutput_(onOutput),
        outcome_(outcome) {}

  // Hands the output on until the guardian has reported the whole group gone
  // (its report pipe closed). A request to end the program that makes
  // `watchFd` readable asks the guardian to end the group, and gives true.
  bool follow(int watchFd) {
    bool requested = false;
    while (reports_.get() >= 0) {
      if (endBy_ && Clock::now() >= *endBy_) break;
      // A descriptor of -1 is passed over by poll.
      pollfd waiting[3] = {{reports_.get(), POLLIN, 0},
                           {output_.get(), POLLIN, 0},
                           {requested ? -1 : watchFd, POLLIN, 0}};
      int ready = poll(waiting, 3, endBy_ ? 20 : -1);
      if (ready < 0 && errno != EINTR) break;
      if (ready <= 0) continue;
      if ((waiting[2].revents & POLLIN) != 0) {
        requested = true;
        askToEnd();
      }
      if (waiting[1].revents != 0) readOutput();
      if (waiting[0].revents != 0) readReport();
    }
    drainOutput();
    return requested;
  }

  // Asks the guardian to end the group (SIGTERM, then SIGKILL after a grace)
  // and stops taking the command's status.
  void askToEnd() {
    if (asked_) return;
    asked_ = true;
    const char byte = kEndPolitely;
    while (::write(lifeline_.get(), &byte, 1) < 0 && errno == EINTR) {
    }
    endBy_ = Clock::now() + kEndedWait;
  }

  // The output is no longer wanted: a command still writing gets EPIPE
  // instead of blocking.
  void stopReading() { output_.close(); }

  // Takes the guardian's exit; without one in time (a process of the group
  // stuck in the kernel), the guardian is left to finish alone, with the
  // lifeline closed.
  void finish() {
    lifeline_.close();
    int status = 0;
    while (waitpid(guardian_, &status, 0) < 0 && errno == EINTR) {
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  void readOutput() {
    std::array<char, 65536> buffer;
    ssize_t count = read(output_.get(), buffer.data(), buffer.size());
    if (count > 0) {
      if (onOutput_) onOutput_(std::string_view(buffer.data(), static_cast<size_t>(count)));
      return;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // Every writer has closed the pipe.
    stopReading();
  }

  // What the command wrote and is still in the pipe, once the group is gone
  // (or beyond waiting for).
  void drainOutput() {
    while (output_.get() >= 0) {
      std::array<char, 65536> buffer;
      ssize_t count = read(output_.get(), buffer.data(), buffer.size());
      if (count > 0) {
        if (onOutput_) onOutput_(std::string_view(buffer.data(), static_cast<size_t>(count)));
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      stopReading();
    }
  }

  void readReport() {
    GuardianReport message;
    ssize_t count = read(reports_.get(), &message, sizeof message);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count != static_cast<ssize_t>(sizeof message)) {
      // The guardian has gone: the whole group has gone with it.
      reports_.close();
      return;
    }
    switch (message.kind) {
      case GuardianReport::Kind::started:
        break;
      case GuardianReport::Kind::notStarted:
        outcome_.startFailure =
            message.value == ENOMEM ? StartFailure::noMemory : StartFailure::other;
        outcome_.startErrno = message.value;
        break;
      case GuardianReport::Kind::exited:
        // A command ended at the program's request has no status of its own.
        if (!asked_) recordStatus(message.value, outcome_);
        break;
    }
  }

  OwnedDescriptor& output_;
  OwnedDescriptor& reports_;
  OwnedDescriptor& lifeline_;
  pid_t guardian_;
  const ChildProcessRunner::OutputSink& onOutput_;
  ChildOutcome& outcome_;
  bool asked_ = false;
  std::optional<Clock::time_point> endBy_;
};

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

  OwnedDescriptor outputRead, outputWrite, reportRead, reportWrite, lifelineRead, lifelineWrite;
  for (auto [readEnd, writeEnd] :
       {std::pair{&outputRead, &outputWrite}, std::pair{&reportRead, &reportWrite},
        std::pair{&lifelineRead, &lifelineWrite}}) {
    if (int error = makePipe(*readEnd, *writeEnd)) return notStarted(error);
  }
  GuardedCommand command{program, {}, {}, outputWrite.get(), reportWrite.get(), lifelineRead.get()};
  command.argv = pointerArray(arguments, &command.program);
  command.envp = pointerArray(environment);

  const pid_t guardian = fork();
  if (guardian < 0) return notStarted(errno);
  if (guardian == 0) runGuardian(command);
  // The guardian and the command hold the other ends now: end of file on the
  // output when the command's group is done writing, on the reports when the
  // guardian has gone, and on the lifeline, for the guardian, when the
  // program has gone, however it went.
  outputWrite.close();
  reportWrite.close();
  lifelineRead.close();
  setNonBlocking(outputRead.get());

  GuardedRun run(outputRead, reportRead, lifelineWrite, guardian, onOutput, outcome);
  bool requested = false;
  try {
    requested = run.follow(endRequests.fd());
  } catch (...) {
    // The output cannot be taken any more: the command is ended with all it
    // started, and a request to end that comes meanwhile acts by itself once
    // the watch lets it through.
    run.stopReading();
    run.askToEnd();
    run.follow(-1);
    run.finish();
    throw;
  }
  run.finish();
  if (requested) outcome.endRequest = endRequests.take();
  return outcome;
}

}  // namespace platform
