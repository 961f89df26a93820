#include "platform/files/posix_host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/files/errno_failures.h"

namespace platform {
namespace {

// What the last failed call's errno stands for, with the errno itself.
HostStatus lastFailure() { return HostStatus(failureOfErrno(errno), errno); }

int accessFlags(FileAccess access) {
  switch (access) {
    case FileAccess::readWrite:
      return O_RDWR;
    case FileAccess::writeOnly:
      return O_WRONLY;
    case FileAccess::readOnly:
      return O_RDONLY;
  }
  return O_RDONLY;
}

FileKind kindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return FileKind::regular;
  if (S_ISDIR(status.st_mode)) return FileKind::directory;
  if (S_ISLNK(status.st_mode)) return FileKind::link;
  return FileKind::device;
}

FileInfo infoOf(const struct stat& status) {
  FileInfo info;
  info.kind = kindOf(status);
  info.size = status.st_size;
  info.device = static_cast<std::uint64_t>(status.st_dev);
  info.inode = static_cast<std::uint64_t>(status.st_ino);
  info.modifiedNanoseconds =
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  info.owner = static_cast<std::uint32_t>(status.st_uid);
  info.group = static_cast<std::uint32_t>(status.st_gid);
  info.permissions = static_cast<std::uint32_t>(status.st_mode & 07777);
  info.linkCount = static_cast<std::uint64_t>(status.st_nlink);
  info.othersMayWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return info;
}

// stat or lstat; a missing entry is kind missing, not a failure.
HostStatus statusOf(const std::string& path, FileInfo& info, bool followLinks) {
  struct stat status;
  int result = followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  if (result != 0) {
    if (errno == ENOENT) {
      info = FileInfo{};
      return {};
    }
    return lastFailure();
  }
  info = infoOf(status);
  return {};
}

// The directory that holds a path's last entry.
std::string directoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

HostStatus syncDirectoryAt(const std::string& directory) {
  int handle;
  do {
    handle = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return lastFailure();
  HostStatus result;
  // Some file systems cannot sync a directory; their entries are then as
  // durable as the host makes them.
  if (::fsync(handle) != 0 && errno != EINVAL && errno != EOPNOTSUPP) result = lastFailure();
  ::close(handle);
  return result;
}

// Whether an open waits for a named pipe's partner, as any program's open
// does, or never waits (a pipe without a partner would block the open).
enum class PipeOpen { wait, neverWait };

// Opens, never waiting unless `pipes` says so, makes the handle blocking, and
// refuses directories, which the DOS file calls never open.
HandleResult openWith(const std::string& path, int flags, mode_t mode = 0666,
                      PipeOpen pipes = PipeOpen::neverWait) {
  const int waiting = pipes == PipeOpen::neverWait ? O_NONBLOCK : 0;
  int handle;
  do {
    handle = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | waiting, mode);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return lastFailure();
  struct stat status;
  if (::fstat(handle, &status) != 0) {
    const HostStatus failure = lastFailure();
    ::close(handle);
    return failure;
  }
  if (S_ISDIR(status.st_mode)) {
    ::close(handle);
    return HostFailure::isDirectory;
  }
  if (waiting != 0) {
    int fileFlags = ::fcntl(handle, F_GETFL);
    if (fileFlags >= 0) ::fcntl(handle, F_SETFL, fileFlags & ~O_NONBLOCK);
  }
  return handle;
}

// Keeps calling `put(from, left, done)` (one write of the host) until all of
// `bytes` is taken: the count taken, short only when the file system refused
// the rest, or the failure when it took nothing.
template <typename Put>
CountResult writeAll(const void* bytes, std::size_t count, Put put) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t taken = put(static_cast<const char*>(bytes) + done, count - done, done);
    if (taken < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;
      return lastFailure();
    }
    if (taken == 0) break;
    done += static_cast<std::size_t>(taken);
  }
  return static_cast<std::int64_t>(done);
}

// Gives the file at `handle` the access of `model`: first its group, where
// this user may give it, then the permission bits for that. The file is never
// more open on the way than it was or than it ends.
HostStatus giveAccessOf(int handle, const FileInfo& model) {
  struct stat status;
  if (::fstat(handle, &status) != 0) return lastFailure();
  bool groupGiven = static_cast<std::uint32_t>(status.st_gid) == model.group;
  if (!groupGiven) groupGiven = ::fchown(handle, static_cast<uid_t>(-1), model.group) == 0;
  if (::fchmod(handle, static_cast<mode_t>(permissionsLike(model, groupGiven))) != 0) {
    return lastFailure();
  }
  return {};
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

HandleResult PosixHostFiles::openExisting(const std::string& path, FileAccess access,
                                          LinkRule links) {
  return openWith(path, accessFlags(access) | (links == LinkRule::refuse ? O_NOFOLLOW : 0));
}

HandleResult PosixHostFiles::createNew(const std::string& path, FileAccess access,
                                       NewFilePermissions permissions) {
  // O_EXCL never follows a link: a dangling one is refused, not created through.
  // The mask can only take permissions away, so 0600 leaves no one but the
  // owner able to read or write, whatever it is.
  const mode_t mode = permissions == NewFilePermissions::ownerOnly ? 0600 : 0666;
  return openWith(path, accessFlags(access) | O_CREAT | O_EXCL, mode);
}

HandleResult PosixHostFiles::openInput(const std::string& path) {
  return openWith(path, O_RDONLY, 0, PipeOpen::wait);
}

void PosixHostFiles::leaveAccessTime(int handle) {
  // O_NOATIME is refused (EPERM) on a file of another user: then the reads
  // simply go on updating its access time as before.
  const int flags = ::fcntl(handle, F_GETFL);
  if (flags >= 0) ::fcntl(handle, F_SETFL, flags | O_NOATIME);
}

CountResult PosixHostFiles::readAt(int handle, void* bytes, std::size_t count,
                                   std::int64_t position) {
  // One transfer: on a file, fewer bytes than asked means its end.
  for (;;) {
    ssize_t got = ::pread(handle, bytes, count, static_cast<off_t>(position));
    if (got >= 0) return got;
    if (errno != EINTR) return lastFailure();
  }
}

CountResult PosixHostFiles::writeAt(int handle, const void* bytes, std::size_t count,
                                    std::int64_t position) {
  return writeAll(bytes, count, [&](const char* from, std::size_t left, std::size_t done) {
    return ::pwrite(handle, from, left,
                    static_cast<off_t>(position + static_cast<std::int64_t>(done)));
  });
}

CountResult PosixHostFiles::read(int handle, void* bytes, std::size_t count) {
  for (;;) {
    ssize_t got = ::read(handle, bytes, count);
    if (got >= 0) return got;
    if (errno != EINTR) return lastFailure();
  }
}

CountResult PosixHostFiles::write(int handle, const void* bytes, std::size_t count) {
  return writeAll(bytes, count, [&](const char* from, std::size_t left, std::size_t) {
    return ::write(handle, from, left);
  });
}

HostStatus PosixHostFiles::truncate(int handle, std::int64_t length) {
  for (;;) {
    if (::ftruncate(handle, static_cast<off_t>(length)) == 0) return {};
    if (errno != EINTR) return lastFailure();
  }
}

HostStatus PosixHostFiles::setPermissions(int handle, const FileInfo& model) {
  return giveAccessOf(handle, model);
}

HostStatus PosixHostFiles::sync(int handle) {
  for (;;) {
    if (::fsync(handle) == 0) return {};
    if (errno != EINTR) return lastFailure();
  }
}

HostStatus PosixHostFiles::close(int handle) {
  // Linux frees the descriptor even when close reports an error: never retry.
  if (::close(handle) == 0) return {};
  return lastFailure();
}

HostStatus PosixHostFiles::handleInfo(int handle, FileInfo& info) {
  struct stat status;
  if (::fstat(handle, &status) != 0) return lastFailure();
  info = infoOf(status);
  return {};
}

HostStatus PosixHostFiles::pathInfo(const std::string& path, FileInfo& info) {
  return statusOf(path, info, true);
}

HostStatus PosixHostFiles::linkInfo(const std::string& path, FileInfo& info) {
  return statusOf(path, info, false);
}

HostStatus PosixHostFiles::unlink(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return {};
  return lastFailure();
}

HostStatus PosixHostFiles::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return {};
  return lastFailure();
}

HostStatus PosixHostFiles::syncDirectory(const std::string& path) { return syncDirectoryAt(path); }

namespace {

// Opens `path` for a lock only: read-only, never waiting for a device, never
// becoming the controlling terminal.
HandleResult openForLock(const std::string& path, int extraFlags) {
  int handle;
  do {
    handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return lastFailure();
  return handle;
}

// flock, not fcntl: a lock of the open handle, so a second handle of this same
// process is refused too, and it goes when the handle is closed. The handle is
// closed when the lock is not taken. `kind` is LOCK_EX or LOCK_SH.
HandleResult takeLock(int handle, int kind = LOCK_EX) {
  for (;;) {
    if (::flock(handle, kind | LOCK_NB) == 0) return handle;
    if (errno == EINTR) continue;
    const HostStatus failure =
        errno == EWOULDBLOCK ? HostStatus(HostFailure::heldByAnother, errno) : lastFailure();
    ::close(handle);
    return failure;
  }
}

}  // namespace

HandleResult PosixHostFiles::lockDirectory(const std::string& path) {
  const HandleResult opened = openForLock(path, O_DIRECTORY);
  if (!opened.ok()) return opened;
  return takeLock(opened.value());
}

namespace {

std::string userAttribute(std::string_view name) { return "user." + std::string(name); }

}  // namespace

HostStatus PosixHostFiles::setFileNote(const std::string& path, std::string_view name,
                                       std::string_view text) {
  if (::setxattr(path.c_str(), userAttribute(name).c_str(), text.data(), text.size(), 0) != 0) {
    return lastFailure();
  }
  return {};
}

HostStatus PosixHostFiles::fileNote(const std::string& path, std::string_view name,
                                    std::string& text) {
  const std::string attribute = userAttribute(name);
  for (;;) {
    const ssize_t size = ::getxattr(path.c_str(), attribute.c_str(), nullptr, 0);
    if (size < 0) {
      text.clear();
      return errno == ENODATA ? HostStatus() : lastFailure();
    }
    text.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(path.c_str(), attribute.c_str(), text.data(), text.size());
    if (got >= 0) {
      text.resize(static_cast<std::size_t>(got));
      return {};
    }
    if (errno != ERANGE) return lastFailure();  // it grew meanwhile: ask again
  }
}

HostStatus PosixHostFiles::removeFileNote(const std::string& path, std::string_view name) {
  if (::removexattr(path.c_str(), userAttribute(name).c_str()) != 0 && errno != ENODATA) {
    return lastFailure();
  }
  return {};
}

namespace {

// Opens the regular file at `path` for a lock and takes it (LOCK_EX or
// LOCK_SH); anything but a regular file is refused as other.
HandleResult lockRegularFile(const std::string& path, int kind) {
  const HandleResult opened = openForLock(path, 0);
  if (!opened.ok()) return opened;
  struct stat status;
  if (::fstat(opened.value(), &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(opened.value());
    return HostFailure::other;
  }
  return takeLock(opened.value(), kind);
}

}  // namespace

HandleResult PosixHostFiles::lockFile(const std::string& path) {
  return lockRegularFile(path, LOCK_EX);
}

HandleResult PosixHostFiles::shareLockFile(const std::string& path) {
  return lockRegularFile(path, LOCK_SH);
}

namespace {

// The copy's writing is handed to the disk in pieces of this size while the
// copy goes on, so that the flush at the end has only the last piece to wait for.
constexpr off_t kWritebackPiece = 8 << 20;

// Starts the disk writing of what lies between `flushed` and `copied`, once a
// piece has gathered, without waiting for it. Only a hint: a failure here
// leaves the work to the flush at the end.
void startWriteback(int target, off_t copied, off_t& flushed) {
  if (copied - flushed < kWritebackPiece) return;
  ::sync_file_range(target, flushed, copied - flushed, SYNC_FILE_RANGE_WRITE);
  flushed = copied;
}

}  // namespace

HostStatus PosixHostFiles::copyFile(const std::string& from, const std::string& to,
                                    CopyOutcome* outcome) {
  const HandleResult opened = openWith(from, O_RDONLY);
  if (!opened.ok()) return opened.status();
  const int source = opened.value();
  struct stat sourceAtStart;
  if (::fstat(source, &sourceAtStart) != 0) {
    const HostStatus failure = lastFailure();
    ::close(source);
    return failure;
  }
  // mkostemp makes the copy readable and writable by its owner only; it is
  // given the source's access only once it is complete.
  std::string temporary = to + std::string(kCopyInProgress) + "XXXXXX";
  int target = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (target < 0) {
    const HostStatus failure = lastFailure();
    ::close(source);
    return failure;
  }
  HostStatus result;
  off_t copied = 0;
  off_t flushed = 0;
  // The kernel copies between the files itself where it can; what it cannot
  // (a device, another file system on an old kernel) goes through a buffer,
  // from where the kernel's copy stopped.
  for (;;) {
    ssize_t moved = ::copy_file_range(source, nullptr, target, nullptr, kWritebackPiece, 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) break;
    copied += moved;
    startWriteback(target, copied, flushed);
  }
  constexpr std::size_t kBufferSize = 1 << 20;
  std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  for (;;) {
    const CountResult got = read(source, buffer.get(), kBufferSize);
    if (!got.ok()) {
      result = got.status();
      break;
    }
    if (got.value() == 0) break;
    const CountResult put = write(target, buffer.get(), static_cast<std::size_t>(got.value()));
    if (!put.ok()) {
      result = put.status();
      break;
    }
    // The disk took only part: it is full.
    if (put.value() < got.value()) {
      result = HostFailure::diskFull;
      break;
    }
    copied += put.value();
    startWriteback(target, copied, flushed);
  }
  struct stat sourceStatus;
  if (result.ok() && ::fstat(source, &sourceStatus) != 0) result = lastFailure();
  if (result.ok()) {
    const FileInfo atStart = infoOf(sourceAtStart);
    const FileInfo atEnd = infoOf(sourceStatus);
    if (outcome != nullptr) {
      outcome->source = atEnd;
      outcome->bytesCopied = copied;
    }
    // Written meanwhile: the copy may hold parts of two versions.
    if (atStart.kind == FileKind::regular && !sameUnchangedFile(atStart, atEnd)) {
      if (outcome != nullptr) outcome->sourceChanged = true;
      result = HostFailure::other;
    }
    if (result.ok()) result = giveAccessOf(target, backupAccessOf(atEnd));
  }
  ::close(source);
  if (result.ok() && ::fsync(target) != 0) result = lastFailure();
  if (::close(target) != 0 && result.ok()) result = lastFailure();
  if (result.ok() && ::rename(temporary.c_str(), to.c_str()) != 0) result = lastFailure();
  if (!result.ok()) {
    ::unlink(temporary.c_str());
    return result;
  }
  return syncDirectoryAt(directoryOf(to));
}

std::uint32_t PosixHostFiles::currentUser() { return static_cast<std::uint32_t>(::geteuid()); }

std::string PosixHostFiles::userName(std::uint32_t user) {
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(static_cast<uid_t>(user), &entry, buffer, sizeof buffer, &found) == 0 &&
      found != nullptr && found->pw_name != nullptr && found->pw_name[0] != '\0') {
    return found->pw_name;
  }
  return std::to_string(user);
}

HostStatus PosixHostFiles::currentDirectory(std::string& path) {
  // glibc allocates as much as the path needs, also beyond PATH_MAX.
  char* name = ::getcwd(nullptr, 0);
  if (name == nullptr) return lastFailure();
  path = name;
  std::free(name);
  return {};
}

HostStatus PosixHostFiles::listDirectory(const std::string& path, std::vector<std::string>& names) {
  std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(path.c_str()));
  if (!directory) return lastFailure();
  names.clear();
  errno = 0;
  while (struct dirent* entry = ::readdir(directory.get())) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
    errno = 0;
  }
  return HostStatus(failureOfErrno(errno), errno);
}

}  // namespace platform
