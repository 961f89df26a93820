#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files/host_files.h"
#include "platform/files/posix_host_files.h"

namespace platform {

// The name of a kind of failure, as tests show it.
std::ostream& operator<<(std::ostream& out, HostFailure failure);

// The calls of HostFiles, for injecting failures and for counting.
enum class HostCall {
  openExisting,
  createNew,
  openInput,
  readAt,
  writeAt,
  read,
  write,
  truncate,
  setPermissions,
  sync,
  close,
  handleInfo,
  pathInfo,
  linkInfo,
  unlink,
  rename,
  syncDirectory,
  copyFile,
  lockDirectory,
  lockFile,
  shareLockFile,
  setFileNote,
  fileNote,
  removeFileNote,
  currentDirectory,
  listDirectory,
};

// The real host files with failures injected on request: a test makes any call
// fail with any kind of failure, or makes a transfer move fewer bytes than
// asked, without root and without filling a disk. Every call is logged.
class FakeHostFiles final : public HostFiles {
 public:
  struct LoggedCall {
    HostCall call;
    std::string path;       // the path given, or the one the handle was opened by
    std::size_t count = 0;  // bytes asked for, for transfers
  };

  // The next matching call (after `skip` matching calls pass) fails with
  // `failure` instead of running, `times` times in a row (0: for ever). A failing close
  // still closes the real handle, as close does. `pathPart`, when not empty,
  // limits the rule to calls whose path (for copyFile and rename: the source)
  // contains it.
  void failCall(HostCall call, HostFailure failure, int skip = 0, int times = 1,
                std::string pathPart = {});
  // The next matching transfer moves at most `count` bytes.
  void shortenTransfer(HostCall call, std::size_t count, int skip = 0, int times = 1,
                       std::string pathPart = {});
  // The files whose path ends with `pathEnding` are reported (by handleInfo,
  // pathInfo and linkInfo) as changed by `change`: owned by another user,
  // writable by others, with more names.
  void alterInfo(std::string pathEnding, std::function<void(FileInfo&)> change);
  // Runs `action` once, right before the first openExisting of a path that
  // ends with `pathEnding` opens it: another program changes the file then.
  void beforeOpening(std::string pathEnding, std::function<void()> action);
  // Runs `action` once, right before the first `call` of a path that ends
  // with `pathEnding` (for rename: its source) is made: another program
  // changes the files then.
  void beforeCall(HostCall call, std::string pathEnding, std::function<void()> action);
  // currentDirectory reports this text instead of asking the host.
  void setCurrentDirectory(std::string path) { currentDirectory_ = std::move(path); }

  const std::vector<LoggedCall>& calls() const { return log_; }
  int countOf(HostCall call) const;
  void clearLog() { log_.clear(); }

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
  struct Rule {
    HostCall call;
    HostFailure failure = HostFailure::none;  // none: a shortened transfer
    std::size_t shortCount = 0;
    int skip = 0;
    int times = 1;
    std::string pathPart;
  };
  // The rule that applies to this call, if any (consuming one use of it).
  const Rule* match(HostCall call, const std::string& path, std::size_t count);

  // The path each open handle was opened by, for the log and the rules.
  const std::string& pathOf(int handle) const;
  HandleResult opened(HandleResult handle, const std::string& path);

  void alter(const std::string& path, FileInfo& info) const;

  PosixHostFiles real_;
  std::vector<std::pair<std::string, std::function<void(FileInfo&)>>> alterations_;
  std::vector<std::pair<std::string, std::function<void()>>> beforeOpening_;
  struct Hook {
    HostCall call;
    std::string pathEnding;
    std::function<void()> action;
  };
  std::vector<Hook> beforeCall_;
  std::map<int, std::string> handlePaths_;
  std::vector<Rule> rules_;
  std::vector<LoggedCall> log_;
  Rule fired_;
  std::string currentDirectory_;
};

}  // namespace platform
