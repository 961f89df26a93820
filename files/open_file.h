#pragma once

#include <string>
#include <utility>

namespace files {

enum class FileMode { record, textOutput, textInput };

// The 512-byte transfers of the text files.
constexpr int kTextBufferSize = 512;

// What every open file has, whatever its kind: its mode, the full path it was
// opened by (the DOS form, as makeFullPath gives it), the name it was opened
// by (as typed, for telling the user about it) and the host's handle.
// The open-file table owns one object of a kind below per open number.
class OpenFile {
 public:
  OpenFile(FileMode mode, std::string fullPath, std::string name, int handle)
      : mode_(mode), fullPath_(std::move(fullPath)), name_(std::move(name)), handle_(handle) {}
  virtual ~OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  FileMode mode() const { return mode_; }
  const std::string& fullPath() const { return fullPath_; }
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }

 private:
  FileMode mode_;
  std::string fullPath_;
  std::string name_;
  int handle_;
};

}  // namespace files
