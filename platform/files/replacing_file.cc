#include "platform/files/replacing_file.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/files/file_streams.h"
#include "platform/files/unique_file.h"

namespace platform {
namespace {

// The new file that a signal must remove, kept where a handler may read it.
char pendingForSignals[PATH_MAX + 1];
volatile sig_atomic_t pendingSet = 0;

// Every signal whose default is to end the process and that a handler may
// catch: the requests to end, the timers and user signals a script may send
// (SIGALRM from `timeout`, SIGUSR1), a reader that went away (SIGPIPE), the
// faults, and the real-time signals. SIGXFSZ is not among them: the program
// ignores it, so that a file-size limit comes back as a failed write.
constexpr int kFixedCleanedSignals[] = {
    SIGTERM, SIGHUP,  SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
    SIGXCPU, SIGPOLL, SIGPWR, SIGSYS,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,    SIGSEGV,
};

// The actions before watchSignals, by signal number.
struct sigaction previousActions[NSIG];

template <typename Visit>
void forEachCleanedSignal(Visit visit) {
  for (int signalNumber : kFixedCleanedSignals) visit(signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) visit(signalNumber);
}

void removePendingAndDie(int signalNumber) {
  if (pendingSet) ::unlink(pendingForSignals);
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

void watchSignals(const std::string& path) {
  std::memcpy(pendingForSignals, path.c_str(), path.size() + 1);
  pendingSet = 1;
  struct sigaction action {};
  action.sa_handler = removePendingAndDie;
  sigemptyset(&action.sa_mask);
  forEachCleanedSignal([&](int signalNumber) {
    ::sigaction(signalNumber, &action, &previousActions[signalNumber]);
    // A signal that the run was started to ignore (nohup) stays ignored.
    if (previousActions[signalNumber].sa_handler == SIG_IGN) {
      ::sigaction(signalNumber, &previousActions[signalNumber], nullptr);
    }
  });
}

void stopWatchingSignals() {
  forEachCleanedSignal(
      [](int signalNumber) { ::sigaction(signalNumber, &previousActions[signalNumber], nullptr); });
  pendingSet = 0;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The new file's name up to its random part: ".NAME." beside the target.
std::string temporaryPrefix(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  // Room for the dots and the random part within the longest name a
  // directory holds.
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 240);
  return directory + "." + name + ".";
}

}  // namespace

ReplacingFile::ReplacingFile(HostFiles& host, std::string target)
    : host_(host), target_(std::move(target)) {}

HostStatus ReplacingFile::fail(Stage stage, HostStatus status) {
  stage_ = stage;
  discard();
  return status;
}

HostStatus ReplacingFile::lookAtTarget(FileInfo& info) {
  const HostStatus looked = host_.linkInfo(target_, info);
  if (!looked.ok()) return fail(Stage::lookingAtTarget, looked);
  switch (info.kind) {
    case FileKind::missing:
    case FileKind::regular:
      return {};
    case FileKind::link:
      return fail(Stage::targetNotRegular, HostFailure::linkRefused);
    case FileKind::directory:
      return fail(Stage::targetNotRegular, HostFailure::isDirectory);
    case FileKind::device:
      break;
  }
  return fail(Stage::targetNotRegular, HostFailure::other);
}

HostStatus ReplacingFile::open() {
  discard();
  if (const HostStatus looked = lookAtTarget(targetInfo_); !looked.ok()) return looked;
  const std::string prefix = temporaryPrefix(target_);
  // The path is kept where a signal handler reads it.
  if (prefix.size() + 6 > PATH_MAX) return fail(Stage::makingNewFile, HostFailure::nameTooLong);
  if (pendingSet) throw std::logic_error("only one ReplacingFile may be pending");
  // Where a file is replaced, the new one is its owner's alone until it is
  // complete; a file that was not there gets what the mask leaves at once.
  const NewFilePermissions permissions = targetInfo_.kind == FileKind::regular
                                             ? NewFilePermissions::ownerOnly
                                             : NewFilePermissions::asMaskAllows;
  // A signal that comes between the making of the new file and the handlers
  // that remove it waits for them.
  sigset_t cleaned;
  sigset_t before;
  sigemptyset(&cleaned);
  forEachCleanedSignal([&](int signalNumber) { sigaddset(&cleaned, signalNumber); });
  ::sigprocmask(SIG_BLOCK, &cleaned, &before);
  std::string path;
  const HandleResult made = createUniqueFile(host_, prefix, "", permissions, path);
  if (made.ok()) {
    handle_ = made.value();
    temporary_ = path;
    watchSignals(temporary_);
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (!made.ok()) return fail(Stage::makingNewFile, made.status());
  return {};
}

void ReplacingFile::discard() {
  if (temporary_.empty()) return;
  if (handle_ >= 0) host_.close(handle_);
  handle_ = -1;
  host_.unlink(temporary_);
  temporary_.clear();
  stopWatchingSignals();
}

HostStatus ReplacingFile::write(std::string_view bytes) {
  if (handle_ < 0) return fail(Stage::writing, HostFailure::other);
  const HostStatus written = writeWhole(host_, handle_, bytes);
  if (!written.ok()) return fail(Stage::writing, written);
  return {};
}

HostStatus ReplacingFile::commit(const std::function<void()>& lastLook) {
  if (handle_ < 0) return fail(Stage::writing, HostFailure::other);
  if (targetInfo_.kind == FileKind::regular) {
    if (const HostStatus given = host_.setPermissions(handle_, targetInfo_); !given.ok()) {
      return fail(Stage::writing, given);
    }
  }
  if (const HostStatus synced = host_.sync(handle_); !synced.ok()) {
    return fail(Stage::writing, synced);
  }
  const int handle = std::exchange(handle_, -1);
  if (const HostStatus closed = host_.close(handle); !closed.ok()) {
    return fail(Stage::writing, closed);
  }
  // The target is looked at again: it may have become a link meanwhile.
  FileInfo now;
  if (const HostStatus looked = lookAtTarget(now); !looked.ok()) return looked;
  if (lastLook) lastLook();
  if (const HostStatus renamed = host_.rename(temporary_, target_); !renamed.ok()) {
    return fail(Stage::replacing, renamed);
  }
  temporary_.clear();
  stopWatchingSignals();
  // The rename itself reaches the disk with the directory. The target has
  // been replaced by now, whatever this says: a directory that cannot be
  // synced leaves it as durable as the host makes it.
  host_.syncDirectory(directoryOf(target_));
  return {};
}

}  // namespace platform
