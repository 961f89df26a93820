#include "platform/posix_host_files.h"

#include <dirent.h>
#include <fcntl.h>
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
  return FileKind::device;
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

int PosixHostFiles::openExisting(const std::string& path, FileAccess access) {
  return openWith(path, accessFlags(access));
}

int PosixHostFiles::openOrCreate(const std::string& path, FileAccess access) {
  return openWith(path, accessFlags(access) | O_CREAT);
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

int PosixHostFiles::close(int handle) {
  // Linux frees the descriptor even when close reports an error: never retry.
  return ::close(handle) == 0 ? 0 : -errno;
}

int PosixHostFiles::handleInfo(int handle, FileInfo& info) {
  struct stat status;
  if (::fstat(handle, &status) != 0) return -errno;
  info.kind = kindOf(status);
  info.size = status.st_size;
  return 0;
}

int PosixHostFiles::pathInfo(const std::string& path, FileInfo& info) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) {
      info = FileInfo{};
      return 0;
    }
    return -errno;
  }
  info.kind = kindOf(status);
  info.size = status.st_size;
  return 0;
}

int PosixHostFiles::unlink(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : -errno;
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

int PosixHostFiles::copyFile(const std::string& from, const std::string& to) {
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
  ::close(source);
  // The copy gets the permissions of a newly created file, not mkostemp's 0600.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (result == 0 && ::fchmod(target, 0666 & ~mask) != 0) result = -errno;
  if (result == 0 && ::fsync(target) != 0) result = -errno;
  if (::close(target) != 0 && result == 0) result = -errno;
  if (result == 0 && ::rename(temporary.c_str(), to.c_str()) != 0) result = -errno;
  if (result != 0) ::unlink(temporary.c_str());
  return result;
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
