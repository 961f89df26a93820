#include "platform/files/file_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {
namespace {

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

InputFile::InputFile(const std::string& path) : name_(path == "-" ? "standard input" : path) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
  } else {
    do {
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail(errno, "cannot open " + name_);
    ownsFd_ = true;
  }
  struct stat status;
  if (::fstat(fd_, &status) != 0) fail(errno, "cannot read " + name_);
  if (S_ISDIR(status.st_mode)) fail(EISDIR, "cannot read " + name_);
  if (S_ISREG(status.st_mode)) size_ = status.st_size;
}

InputFile::~InputFile() {
  if (ownsFd_) ::close(fd_);
}

std::size_t InputFile::read(char* bytes, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(fd_, bytes, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) fail(errno, "cannot read " + name_);
  }
}

InputFile::ShareLock InputFile::tryShareLock() {
  for (;;) {
    if (::flock(fd_, LOCK_SH | LOCK_NB) == 0) return ShareLock::taken;
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? ShareLock::heldByAnother : ShareLock::notPossible;
  }
}

bool InputFile::isFileAt(const std::string& path) const {
  struct stat here;
  struct stat there;
  return ::fstat(fd_, &here) == 0 && ::stat(path.c_str(), &there) == 0 &&
         here.st_dev == there.st_dev && here.st_ino == there.st_ino;
}

void writeAll(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno, "cannot write " + name);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void StandardOutput::write(std::string_view bytes) {
  writeAll(STDOUT_FILENO, bytes, "standard output");
}

void failWritesBeyondSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

bool sameFile(const std::string& first, const std::string& second) {
  struct stat a;
  struct stat b;
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace platform
