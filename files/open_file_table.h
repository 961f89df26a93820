#pragma once
// Sketch of the interface the other folders code against; the files/ work
// completes it (the entry layout is its own).

#include <string>
#include <string_view>

namespace platform {
class HostFiles;
}

namespace files {

using FileNumber = int;

// The open files, addressed by numbers 1 to 255, one entry each.
class OpenFileTable {
 public:
  explicit OpenFileTable(platform::HostFiles& host);
  ~OpenFileTable();
  OpenFileTable(const OpenFileTable&) = delete;
  OpenFileTable& operator=(const OpenFileTable&) = delete;

  // Closes every open file (text output writes out its buffer first).
  void closeAllFiles();

  bool isOpen(FileNumber number) const;
  // Whether a file of this full path (as makeFullPath gives it) is open under any number.
  bool isPathOpen(std::string_view fullPath) const;

  platform::HostFiles& host() { return host_; }

 private:
  platform::HostFiles& host_;
};

}  // namespace files
