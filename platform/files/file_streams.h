#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/byte_streams.h"

namespace platform {

// A file opened for reading, or standard input for the name "-".
class InputFile final : public ByteSource {
 public:
  // Throws std::system_error naming `path` when it cannot be opened, or when
  // it is a directory.
  explicit InputFile(const std::string& path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::size_t read(char* bytes, std::size_t count) override;
  // The size of a regular file; none for a pipe, a terminal or a device.
  std::optional<std::int64_t> size() const { return size_; }

  // Takes a shared advisory lock (flock) of the file, without waiting: many
  // readers may hold one at once, but not while another holds the exclusive
  // lock (a sort that rewrites the list). Kept until the file is closed.
  enum class ShareLock { taken, heldByAnother, notPossible };
  ShareLock tryShareLock();
  // Whether `path` names, now, the very file that this one reads (symbolic
  // links followed): not so once another file has been put in its place.
  bool isFileAt(const std::string& path) const;

 private:
  std::string name_;
  int fd_ = -1;
  bool ownsFd_ = false;
  std::optional<std::int64_t> size_;
};

// The process's standard output.
class StandardOutput final : public ByteSink {
 public:
  void write(std::string_view bytes) override;
};

// Writes all of `bytes` to the open descriptor `fd`, retrying short and
// interrupted writes; throws std::system_error naming `name` when the system
// refuses.
void writeAll(int fd, std::string_view bytes, const std::string& name);

// Makes a write beyond the file-size limit (ulimit -f) fail (EFBIG), to be
// reported as a failed write like any other, instead of ending the process
// with SIGXFSZ.
void failWritesBeyondSizeLimit();

// Whether the two paths name one existing file (the same device and inode,
// after following symbolic links).
bool sameFile(const std::string& first, const std::string& second);

}  // namespace platform
