#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/byte_streams.h"
#include "platform/files/host_files.h"

namespace platform {

// Writes all of `bytes` through `handle`, going on after a short write: the
// host's failure when it refuses the rest (a write that takes nothing, and
// says no more, is a full disk).
HostStatus writeWhole(HostFiles& host, int handle, std::string_view bytes);

// A file read once from start to end (HostFiles::openInput: a named pipe is
// waited for), or standard input for the name "-". What it opened is closed
// when the object goes.
class InputFile final : public ByteSource {
 public:
  explicit InputFile(HostFiles& host) : host_(host) {}
  ~InputFile() override { close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens the file at `path`, or takes standard input for "-", closing what
  // was open before. Gives the host's failure when it cannot be opened or
  // looked at; a directory is refused as isDirectory.
  HostStatus open(const std::string& path);
  // A read of one that is not open fails (other).
  CountResult read(char* bytes, std::size_t count) override;

  // What it was when it was opened: which file, its kind, its size.
  const FileInfo& info() const { return info_; }
  // The size of a regular file; none for a pipe, a terminal or a device.
  std::optional<std::int64_t> size() const {
    if (info_.kind != FileKind::regular) return std::nullopt;
    return info_.size;
  }

 private:
  void close();

  HostFiles& host_;
  int handle_ = -1;
  bool ownsHandle_ = false;
  FileInfo info_;
};

// The process's standard output.
class StandardOutput final : public ByteSink {
 public:
  explicit StandardOutput(HostFiles& host) : host_(host) {}
  HostStatus write(std::string_view bytes) override {
    return writeWhole(host_, kStandardOutput, bytes);
  }

 private:
  HostFiles& host_;
};

// Whether the two paths name one existing file (the same device and inode,
// after following symbolic links).
bool sameFile(HostFiles& host, const std::string& first, const std::string& second);

}  // namespace platform
