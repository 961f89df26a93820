#include "platform/files/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/files/file_streams.h"

namespace platform {
namespace {

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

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

// What stands at `target` now: false when nothing does; throws for anything
// but a regular file. `mode` gets a regular file's permissions.
bool regularTarget(const std::string& target, mode_t& mode) {
  struct stat status;
  if (::lstat(target.c_str(), &status) != 0) {
    if (errno == ENOENT) return false;
    fail(errno, "cannot look at " + target);
  }
  if (S_ISLNK(status.st_mode)) {
    throw std::runtime_error(target + " is a symbolic link; only a regular file is replaced");
  }
  if (!S_ISREG(status.st_mode)) {
    throw std::runtime_error(target + " is not a regular file; only a regular file is replaced");
  }
  mode = status.st_mode & 07777;
  return true;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporaryPattern(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  // Room for the dot and ".XXXXXX" within the longest name a directory holds.
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 240);
  return directory + "." + name + ".XXXXXX";
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& target) : target_(target) {
  mode_t mode = 0;
  if (!regularTarget(target_, mode)) mode = newFileMode();
  std::string pattern = temporaryPattern(target_);
  if (pattern.size() > PATH_MAX) fail(ENAMETOOLONG, "cannot write " + target_);
  if (pendingSet) throw std::logic_error("only one ReplacingFile may be pending");
  // A signal that comes between the making of the new file and the handlers
  // that remove it waits for them.
  sigset_t cleaned;
  sigset_t before;
  sigemptyset(&cleaned);
  forEachCleanedSignal([&](int signalNumber) { sigaddset(&cleaned, signalNumber); });
  ::sigprocmask(SIG_BLOCK, &cleaned, &before);
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  const int makeError = errno;
  if (fd_ >= 0) {
    temporary_ = pattern;
    watchSignals(temporary_);
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (fd_ < 0) fail(makeError, "cannot make a new file beside " + target_);
  if (::fchmod(fd_, mode) != 0) {
    const int error = errno;
    discard();
    fail(error, "cannot write " + target_);
  }
}

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard() {
  if (temporary_.empty()) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
  temporary_.clear();
  stopWatchingSignals();
}

void ReplacingFile::write(std::string_view bytes) { writeAll(fd_, bytes, target_); }

void ReplacingFile::commit(const std::function<void()>& lastLook) {
  if (::fsync(fd_) != 0) fail(errno, "cannot write " + target_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno, "cannot write " + target_);
  // The target is looked at again: it may have become a link meanwhile.
  mode_t ignored;
  regularTarget(target_, ignored);
  if (lastLook) lastLook();
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno, "cannot replace " + target_);
  temporary_.clear();
  stopWatchingSignals();
  // The rename itself reaches the disk with the directory.
  const int directory = ::open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
}

}  // namespace platform
