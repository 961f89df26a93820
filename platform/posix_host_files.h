/*
 * Puts the platform's file interface on direct system calls, with integer handles that the caller
 * owns and must close; failures come back as negated errno values.
 */
#pragma once

#include "platform/host_files.h"

namespace platform {

// HostFiles on the POSIX calls. Interrupted calls are retried; nothing is
// buffered here.
class PosixHostFiles final : public HostFiles {
 public:
  // A directory is refused with -EISDIR even for reading, and a link under LinkRule::refuse with
  // -ELOOP.
  int openExisting(const std::string& path, FileAccess access,
                   LinkRule links = LinkRule::follow) override;
  int createNew(const std::string& path, FileAccess access) override;
  std::int64_t readAt(int handle, void* bytes, std::size_t count, std::int64_t position) override;
  std::int64_t writeAt(int handle, const void* bytes, std::size_t count,
                       std::int64_t position) override;
  std::int64_t read(int handle, void* bytes, std::size_t count) override;
  std::int64_t write(int handle, const void* bytes, std::size_t count) override;
  int truncate(int handle, std::int64_t length) override;
  int sync(int handle) override;
  int close(int handle) override;
  int handleInfo(int handle, FileInfo& info) override;
  // A path that names nothing, or a link that leads nowhere, is a success with the kind
  // FileKind::missing.
  int pathInfo(const std::string& path, FileInfo& info) override;
  int linkInfo(const std::string& path, FileInfo& info) override;
  int unlink(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int syncDirectory(const std::string& path) override;
  int copyFile(const std::string& from, const std::string& to,
               CopyOutcome* outcome = nullptr) override;
  // The lock lasts as long as the returned handle stays open, so closing it is how the caller lets
  // go.
  int lockDirectory(const std::string& path) override;
  int currentDirectory(std::string& path) override;
  int listDirectory(const std::string& path, std::vector<std::string>& names) override;
};

}  // namespace platform
