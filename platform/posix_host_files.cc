#include "platform/posix_host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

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
  return info;
}

// stat or lstat; a missing entry is kind missing, not an error.
int statusOf(const std::string& path, FileInfo& info, bool followLinks) {
  struct stat status;
  int result = followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  if (result != 0) {
    if (errno == ENOENT) {
      info = FileInfo{};
      return 0;
    }
    return -errno;
  }
  info = infoOf(status);
  return 0;
}

// The directory that holds a path's last entry.
std::string directoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int syncDirectoryAt(const std::string& directory) {
  int handle;
  do {
    handle = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -errno;
  int result = ::fsync(handle) == 0 ? 0 : -errno;
  // Some file systems cannot sync a directory; their entries are then as
  // durable as the host makes them.
  if (result == -EINVAL || result == -EOPNOTSUPP) result = 0;
  ::close(handle);
  return result;
}

// Opens without waiting (a FIFO without a partner would block the open), then
// makes the handle blocking again, and refuses directories, which the DOS file
// calls never open.
int openWith(const std::string& path, int flags) {
  int handle;
  do {
    handle = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -errno;
  struct stat status;
  if (::fstat(handle, &status) != 0) {
    int error = errno;
    ::close(handle);
    return -error;
  }
  if (S_ISDIR(status.st_mode)) {
    ::close(handle);
    return -EISDIR;
  }
  int fileFlags = ::fcntl(handle, F_GETFL);
  if (fileFlags >= 0) ::fcntl(handle, F_SETFL, fileFlags & ~O_NONBLOCK);
  return handle;
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

int PosixHostFiles::openExisting(const std::string& path, FileAccess access, LinkRule links) {
  return openWith(path, accessFlags(access) | (links == LinkRule::refuse ? O_NOFOLLOW : 0));
}

int PosixHostFiles::createNew(const std::string& path, FileAccess access) {
  // O_EXCL never follows a link: a dangling one is refused, not created through.
  return openWith(path, accessFlags(access) | O_CREAT | O_EXCL);
}

std::int64_t PosixHostFiles::readAt(int handle, void* bytes, std::size_t count,
                                    std::int64_t position) {
  // One transfer: on a file, fewer bytes than asked means its end.
  for (;;) {
    ssize_t got = ::pread(handle, bytes, count, static_cast<off_t>(position));
    if (got >= 0) return got;
    if (errno != EINTR) return -errno;
  }
}

std::int64_t PosixHostFiles::writeAt(int handle, const void* bytes, std::size_t count,
                                     std::int64_t position) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = ::pwrite(handle, static_cast<const char*>(bytes) + done, count - done,
                           static_cast<off_t>(position + static_cast<std::int64_t>(done)));
    if (put < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;
      return -errno;
    }
    if (put == 0) break;
    done += static_cast<std::size_t>(put);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t PosixHostFiles::read(int handle, void* bytes, std::size_t count) {
  for (;;) {
    ssize_t got = ::read(handle, bytes, count);
    if (got >= 0) return got;
    if (errno != EINTR) return -errno;
  }
}

std::int64_t PosixHostFiles::write(int handle, const void* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = ::write(handle, static_cast<const char*>(bytes) + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;
      return -errno;
    }
    if (put == 0) break;
    done += static_cast<std::size_t>(put);
  }
  return static_cast<std::int64_t>(done);
}

int PosixHostFiles::truncate(int handle, std::int64_t length) {
  for (;;) {
    if (::ftruncate(handle, static_cast<off_t>(length)) == 0) return 0;
    if (errno != EINTR) return -errno;
  }
}

int PosixHostFiles::sync(int handle) {
  for (;;) {
    if (::fsync(handle) == 0) return 0;
    if (errno != EINTR) return -errno;
  }
}

int PosixHostFiles::close(int handle) {
  // Linux frees the descriptor even when close reports an error: never retry.
  return ::close(handle) == 0 ? 0 : -errno;
}

int PosixHostFiles::handleInfo(int handle, FileInfo& info) {
  struct stat status;
  if (::fstat(handle, &status) != 0) return -errno;
  info = infoOf(status);
  return 0;
}

int PosixHostFiles::pathInfo(const std::string& path, FileInfo& info) {
  return statusOf(path, info, true);
}

int PosixHostFiles::linkInfo(const std::string& path, FileInfo& info) {
  return statusOf(path, info, false);
}

int PosixHostFiles::unlink(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : -errno;
}

int PosixHostFiles::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : -errno;
}

int PosixHostFiles::syncDirectory(const std::string& path) { return syncDirectoryAt(path); }

int PosixHostFiles::lockDirectory(const std::string& path) {
  int handle;
  do {
    handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -errno;
  // flock, not fcntl: a lock of the open handle, so a second handle of this
  // same process is refused too, and it goes when the handle is closed.
  for (;;) {
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0) return handle;
    if (errno == EINTR) continue;
    int error = errno == EAGAIN ? EWOULDBLOCK : errno;
    ::close(handle);
    return -error;
  }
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

int PosixHostFiles::copyFile(const std::string& from, const std::string& to, CopyOutcome* outcome) {
  int source = openWith(from, O_RDONLY);
  if (source < 0) return source;
  std::string temporary = to + ".XXXXXX";
  int target = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (target < 0) {
    int error = errno;
    ::close(source);
    return -error;
  }
  int result = 0;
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
    std::int64_t got = read(source, buffer.get(), kBufferSize);
    if (got < 0) {
      result = static_cast<int>(got);
      break;
    }
    if (got == 0) break;
    std::int64_t put = write(target, buffer.get(), static_cast<std::size_t>(got));
    if (put < 0) {
      result = static_cast<int>(put);
      break;
    }
    if (put < got) {
      result = -ENOSPC;
      break;
    }
    copied += put;
    startWriteback(target, copied, flushed);
  }
  struct stat sourceStatus;
  if (result == 0 && ::fstat(source, &sourceStatus) != 0) result = -errno;
  if (result == 0 && outcome != nullptr) {
    outcome->source = infoOf(sourceStatus);
    outcome->bytesCopied = copied;
  }
  ::close(source);
  // The copy gets the permissions of a newly created file, not mkostemp's 0600.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (result == 0 && ::fchmod(target, 0666 & ~mask) != 0) result = -errno;
  if (result == 0 && ::fsync(target) != 0) result = -errno;
  if (::close(target) != 0 && result == 0) result = -errno;
  if (result == 0 && ::rename(temporary.c_str(), to.c_str()) != 0) result = -errno;
  if (result != 0) {
    ::unlink(temporary.c_str());
    return result;
  }
  return syncDirectoryAt(directoryOf(to));
}

int PosixHostFiles::currentDirectory(std::string& path) {
  // glibc allocates as much as the path needs, also beyond PATH_MAX.
  char* name = ::getcwd(nullptr, 0);
  if (name == nullptr) return -errno;
  path = name;
  std::free(name);
  return 0;
}

int PosixHostFiles::listDirectory(const std::string& path, std::vector<std::string>& names) {
  std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(path.c_str()));
  if (!directory) return -errno;
  names.clear();
  errno = 0;
  while (struct dirent* entry = ::readdir(directory.get())) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
    errno = 0;
  }
  return errno == 0 ? 0 : -errno;
}

}  // namespace platform
