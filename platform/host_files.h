#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How an existing file is opened.
enum class FileAccess { readWrite, writeOnly, readOnly };

// What a path or an open handle names. Only regular files hold data the program
// reads as records or lines; everything that is not a regular file or a
// directory (terminals, pipes, /dev/null) counts as a device.
enum class FileKind { missing, regular, directory, device };

struct FileInfo {
  FileKind kind = FileKind::missing;
  std::int64_t size = 0;  // bytes; meaningful for regular files
};

// The host's file system as the program sees it. Every call returns its result
// as a value: a handle or a byte count (>= 0), or a negative errno value. Nothing
// throws. Paths are host paths (use files::resolveHostPath or files::hostPathFor
// to get one from a typed name); a relative path is taken from the process's
// current directory.
class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // Opens an existing file; never creates, never empties. A directory is refused
  // with -EISDIR whatever the access, and opening never waits for a device.
  virtual int openExisting(const std::string& path, FileAccess access) = 0;
  // Creates the file when it is missing and opens it; an existing file is opened
  // as it is (never emptied). Refuses a directory with -EISDIR.
  virtual int openOrCreate(const std::string& path, FileAccess access) = 0;

  // Positioned transfers. readAt is one read: fewer bytes than asked at the end
  // of the file. writeAt keeps going until all is taken and returns the count
  // taken (short only when the file system refused the rest), or -errno when it
  // took nothing.
  virtual std::int64_t readAt(int handle, void* bytes, std::size_t count,
                              std::int64_t position) = 0;
  virtual std::int64_t writeAt(int handle, const void* bytes, std::size_t count,
                               std::int64_t position) = 0;

  // Sequential transfers at the handle's own position. read returns 0 at the end.
  // write keeps going until all is taken and returns the count taken (short only
  // when the file system refused the rest), or -errno when it took nothing.
  virtual std::int64_t read(int handle, void* bytes, std::size_t count) = 0;
  virtual std::int64_t write(int handle, const void* bytes, std::size_t count) = 0;

  // Cuts (or extends) the file to `length` bytes; the handle's position stays.
  virtual int truncate(int handle, std::int64_t length) = 0;
  // Closes the handle; it is gone even when the result is an error.
  virtual int close(int handle) = 0;

  virtual int handleInfo(int handle, FileInfo& info) = 0;
  // What the path names, following symbolic links; a missing path gives kind
  // missing and the result 0. Errors other than a missing entry give -errno.
  virtual int pathInfo(const std::string& path, FileInfo& info) = 0;

  // Removes a directory entry (not a directory).
  virtual int unlink(const std::string& path) = 0;
  // A plain byte-for-byte copy that replaces `to`. The copy is written beside
  // the target, flushed to the disk and then renamed over it, so a failed copy
  // leaves any earlier target as it was.
  virtual int copyFile(const std::string& from, const std::string& to) = 0;

  // The process's current directory, as an absolute host path.
  virtual int currentDirectory(std::string& path) = 0;
  // The names in a directory, without "." and "..", in no particular order.
  virtual int listDirectory(const std::string& path, std::vector<std::string>& names) = 0;
};

}  // namespace platform
