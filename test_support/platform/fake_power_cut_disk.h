#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/host_files.h"
#include "platform/files/posix_host_files.h"

namespace platform {

// The real host files, and beside them what a disk would still hold if the
// power failed: only what a sync made durable. A file's data is durable once
// the file is synced; a name (created, renamed, removed) once its directory
// is. Writes not yet synced are kept aside, so that a cut can let none, all
// or some of them survive, as the host's own write-back might have.
//
// It follows the files of one directory, the run's current directory, as the
// program names them there ("./name"). What other programs write there (the
// sort filter, the copy command) is never synced, so only its names can
// survive, with the data the disk had for them.
class FakePowerCutDisk final : public HostFiles {
 public:
  // What the current directory holds now is taken as on the disk.
  FakePowerCutDisk();

  // Called after every operation that changes the files, where a test may
  // take a cut; `transfer` tells the writes of data, of which a pass makes
  // many alike, from the other operations.
  std::function<void(bool transfer)> afterChange;
  // While afterChange runs: the name in the current directory of the file the
  // change was made to (for a rename, its new name), or an empty text for a
  // file elsewhere or the directory itself.
  const std::string& changedFile() const { return changedFile_; }

  enum class Unsynced { lost, kept, someKept };
  // Writes into the empty directory `target` what the disk would hold after a
  // power cut now. `seed` picks the unsynced writes that survive under someKept.
  void cutInto(const std::string& target, Unsynced unsynced, unsigned seed) const;

  HandleResult openExisting(const std::string& path, FileAccess access,
                            LinkRule links = LinkRule::follow) override;
  HandleResult createNew(
      const std::string& path, FileAccess access,
      NewFilePermissions permissions = NewFilePermissions::asMaskAllows) override;
  HandleResult openInput(const std::string& path) override;
  CountResult readAt(int handle, void* bytes, std::size_t count, std::int64_t position) override;
  CountResult writeAt(int handle, const void* bytes, std::size_t count,
                      std::int64_t position) override;
  CountResult read(int handle, void* bytes, std::size_t count) override;
  CountResult write(int handle, const void* bytes, std::size_t count) override;
  HostStatus truncate(int handle, std::int64_t length) override;
  HostStatus setPermissions(int handle, const FileInfo& model) override;
  HostStatus sync(int handle) override;
  HostStatus close(int handle) override;
  HostStatus handleInfo(int handle, FileInfo& info) override;
  HostStatus pathInfo(const std::string& path, FileInfo& info) override;
  HostStatus linkInfo(const std::string& path, FileInfo& info) override;
  HostStatus unlink(const std::string& path) override;
  HostStatus rename(const std::string& from, const std::string& to) override;
  HostStatus syncDirectory(const std::string& path) override;
  HostStatus copyFile(const std::string& from, const std::string& to,
                      CopyOutcome* outcome = nullptr) override;
  HandleResult lockDirectory(const std::string& path) override;
  HandleResult lockFile(const std::string& path) override;
  HandleResult shareLockFile(const std::string& path) override;
  HostStatus setFileNote(const std::string& path, std::string_view name,
                         std::string_view text) override;
  HostStatus fileNote(const std::string& path, std::string_view name, std::string& text) override;
  HostStatus removeFileNote(const std::string& path, std::string_view name) override;
  std::uint32_t currentUser() override;
  std::string userName(std::uint32_t user) override;
  HostStatus currentDirectory(std::string& path) override;
  HostStatus listDirectory(const std::string& path, std::vector<std::string>& names) override;

 private:
  using InodeKey = std::pair<std::uint64_t, std::uint64_t>;
  // A write or a cut of the length that has not been synced yet.
  struct PendingWrite {
    std::int64_t offset = 0;
    std::string bytes;
    std::optional<std::int64_t> newLength;  // a truncation
  };
  struct Inode {
    std::optional<std::string> durable;  // none: never synced
    std::vector<PendingWrite> pending;
  };

  std::optional<InodeKey> keyOf(int handle);
  std::optional<InodeKey> keyOfName(const std::string& name);
  // A new file took the inode number of one that is gone: what the disk holds
  // under the old file's durable names stays the old file's.
  void freshInode(const InodeKey& key);
  void makeNamesDurable();
  void makeDataDurable(const InodeKey& key, const std::string& name);
  void changed(bool transfer, const std::string& file);
  // The name in the current directory of the file open as `handle`.
  std::string nameOf(int handle) const;
  // A write through `handle` at `position` took what `put` says: it is kept
  // aside until a sync.
  void wrote(int handle, std::int64_t position, const void* bytes, const CountResult& put);

  PosixHostFiles real_;
  std::map<InodeKey, Inode> inodes_;
  std::map<std::string, InodeKey> durableNames_;
  std::uint64_t ghosts_ = 0;
  std::string changedFile_;
};

}  // namespace platform
