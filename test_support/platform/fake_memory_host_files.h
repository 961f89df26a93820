#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/host_files.h"

namespace platform {

// Host files kept in memory: a tree of directories and regular files under
// "/", with a current directory, for tests and fuzzers that need many small
// file systems quickly and need to see every path the program looks at. Reads
// can be cut into transfers of chosen sizes. Calls a program of this kind
// never makes on such a tree (copies, renames, locks) fail as other.
class MemoryHostFiles final : public HostFiles {
 public:
  MemoryHostFiles();
  ~MemoryHostFiles() override;

  // Makes the directory and the ones above it; false when a file is in the way.
  bool makeDirectory(const std::string& path);
  // Puts a regular file there (replacing a file of that name); false when a
  // directory is in the way or the directory above is missing.
  bool putFile(const std::string& path, std::string bytes);
  // What currentDirectory reports, taken as it is (it may name nothing).
  void setCurrentDirectory(std::string path) { currentDirectory_ = std::move(path); }
  // Sequential reads move at most these many bytes, one size per read in turn,
  // starting over at the end; a size of 0 stands for the whole request.
  void setReadSizes(std::vector<std::size_t> sizes);

  // The directories that pathInfo, linkInfo and listDirectory were asked
  // about, and the paths openExisting and createNew were given, in order.
  const std::vector<std::string>& pathsLookedAt() const { return looked_; }
  void clearLookedAt() { looked_.clear(); }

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
  struct Node {
    bool directory = false;
    std::string data;
    std::uint64_t inode = 0;
    std::map<std::string, std::unique_ptr<Node>> entries;
  };
  struct Handle {
    Node* node = nullptr;
    FileAccess access = FileAccess::readOnly;
    std::int64_t position = 0;
  };
  // The node a path names, or null with the failure in `error`; `parent` and
  // `last`, when given, get the directory that holds the last component and
  // its name even when that entry is missing.
  Node* find(const std::string& path, HostFailure& error, Node** parent = nullptr,
             std::string* last = nullptr);
  Node* newNode(bool directory);
  Handle* handle(int number);
  HandleResult openNode(Node* node, FileAccess access);
  static FileInfo infoOf(const Node& node);

  std::unique_ptr<Node> root_;
  std::string currentDirectory_ = "/";
  std::map<int, Handle> handles_;
  int nextHandle_ = 3;
  std::uint64_t nextInode_ = 1;
  std::vector<std::size_t> readSizes_;
  std::size_t nextReadSize_ = 0;
  std::vector<std::string> looked_;
};

}  // namespace platform
