#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/files/host_files.h"

namespace app {

// How long readfil5-dir waits while readfil5 writes a new listing in the
// DIR file's place.
inline constexpr std::chrono::milliseconds kListingWait{5000};

// readfil5 held the DIR file's lock (it was writing a new listing to take its
// place) for longer than readfil5-dir waits.
class ListingIsRunning : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be found, read or written: the message names it and says
// why ("dir: No such file or directory").
class FileFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The host path of the DIR file named `name`: the file of exactly that name
// when there is one, otherwise the file that readfil5 would take for it, its
// name found in any letter case (files::resolveName).
std::string dirFilePath(platform::HostFiles& host, const std::string& name);

// The DIR file named `name`, opened for reading under its lock (see
// listing::DirFileLock), which is let go of once it is open: the reading then
// sees the file as it was, a complete listing, whatever takes its name later.
// Only a regular file is taken. Throws ListingIsRunning or FileFailure.
class OpenDirFile {
 public:
  OpenDirFile(platform::HostFiles& host, const std::string& name,
              std::chrono::milliseconds wait = kListingWait);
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

// `name` and the host's reason for a failed call: "dir: Permission denied".
std::string failureText(const std::string& name, const platform::HostStatus& status);

}  // namespace app
