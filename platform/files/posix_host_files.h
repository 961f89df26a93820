/*
 * Puts the host file interface onto POSIX descriptors: the opens and locks hand out a descriptor,
 * the transfer, sync and permission calls work on it, and the caller must give it back through
 * close. The class adds no fields of its own, so what lasts between calls lives in the descriptor.
 */
#pragma once

#include "platform/files/host_files.h"

namespace platform {

// HostFiles on the POSIX calls. Interrupted calls are retried; nothing is
// buffered here.
class PosixHostFiles final : public HostFiles {
 public:
  HandleResult openExisting(const std::string& path, FileAccess access,
                            LinkRule links = LinkRule::follow) override;
  HandleResult createNew(
      const std::string& path, FileAccess access,
      NewFilePermissions permissions = NewFilePermissions::asMaskAllows) override;
  HandleResult openInput(const std::string& path) override;
  CountResult readAt(int handle, void* bytes, std::size_t count, std::int64_t position) override;
  // A short count is still a success: if 6 of 10 bytes go in before the disk fills, the result is
  // 6, not the error.
  CountResult writeAt(int handle, const void* bytes, std::size_t count,
                      std::int64_t position) override;
  CountResult read(int handle, void* bytes, std::size_t count) override;
  CountResult write(int handle, const void* bytes, std::size_t count) override;
  void leaveAccessTime(int handle) override;
  HostStatus truncate(int handle, std::int64_t length) override;
  // Tries the group first, since the bits depend on it: 0640 becomes 0600 when the group cannot be
  // given.
  HostStatus setPermissions(int handle, const FileInfo& model) override;
  HostStatus sync(int handle) override;
  HostStatus close(int handle) override;
  HostStatus handleInfo(int handle, FileInfo& info) override;
  // A missing entry is a success with kind missing, so check the kind too.
  HostStatus pathInfo(const std::string& path, FileInfo& info) override;
  HostStatus linkInfo(const std::string& path, FileInfo& info) override;
  HostStatus unlink(const std::string& path) override;
  HostStatus rename(const std::string& from, const std::string& to) override;
  HostStatus syncDirectory(const std::string& path) override;
  // Fills a temporary file beside `to`, syncs it, then renames it over `to`; a failure before the
  // rename leaves the old target.
  HostStatus copyFile(const std::string& from, const std::string& to,
                      CopyOutcome* outcome = nullptr) override;
  HandleResult lockDirectory(const std::string& path) override;
  HandleResult lockFile(const std::string& path) override;
  HandleResult shareLockFile(const std::string& path) override;
  HostStatus setFileNote(const std::string& path, std::string_view name,
                         std::string_view text) override;
  // An absent note succeeds with empty text.
  HostStatus fileNote(const std::string& path, std::string_view name, std::string& text) override;
  HostStatus removeFileNote(const std::string& path, std::string_view name) override;
  std::uint32_t currentUser() override;
  std::string userName(std::uint32_t user) override;
  HostStatus currentDirectory(std::string& path) override;
  HostStatus listDirectory(const std::string& path, std::vector<std::string>& names) override;
};

}  // namespace platform
