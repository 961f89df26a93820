#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "app/companion_failure.h"
#include "platform/files/host_files.h"

namespace app {

// The host path of the DIR file named `name`: the file of exactly that name
// when there is one, otherwise the file that readfil5 would take for it, its
// name found in any letter case (files::resolveName).
std::string dirFilePath(platform::HostFiles& host, const std::string& name);

// The DIR file named `name`, opened for reading under its lock (see
// listing::DirFileLock), which is let go of once it is open: the reading then
// sees the file as it was, a complete listing, whatever takes its name later.
// Only a regular file is taken. Throws FileFailure, or HeldByReadfil5 (naming
// the file) while readfil5 writes a new listing in its place for longer than
// `wait`.
class OpenDirFile {
 public:
  OpenDirFile(platform::HostFiles& host, const std::string& name,
              std::chrono::milliseconds wait = kReadfil5Wait);
  ~OpenDirFile();
  OpenDirFile(const OpenDirFile&) = delete;
  OpenDirFile& operator=(const OpenDirFile&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  // What the file was when it was opened: its size, its time, its identity.
  const platform::FileInfo& info() const { return info_; }

  // Reads up to `count` bytes at `position`; 0 at the end. Throws FileFailure.
  std::size_t readAt(char* bytes, std::size_t count, std::int64_t position);
  // Every byte of the size it had when it was opened.
  std::string readAll();

 private:
  platform::HostFiles& host_;
  std::string name_;
  std::string path_;
  platform::FileInfo info_;
  int handle_ = -1;
};

}  // namespace app
