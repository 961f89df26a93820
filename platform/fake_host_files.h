#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/posix_host_files.h"

namespace platform {

// The calls of HostFiles, for injecting failures and for counting.
enum class HostCall {
  openExisting,
  createNew,
  readAt,
  writeAt,
  read,
  write,
  truncate,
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
  currentDirectory,
  listDirectory,
};

// The real host files with failures injected on request: a test makes any call
// fail with any errno, or makes a transfer move fewer bytes than asked, without
// root and without filling a disk. Every call is logged.
class FakeHostFiles final : public HostFiles {
 public:
  struct LoggedCall {
    HostCall call;
    std::string path;       // for calls that take a path
    std::size_t count = 0;  // bytes asked for, for transfers
  };

  // The next matching call (after `skip` matching calls pass) returns -errnoValue
  // instead of running, `times` times in a row (0: for ever). A failing close
  // still closes the real handle, as close does. `pathPart`, when not empty,
  // limits the rule to calls whose path (for copyFile and rename: the source)
  // contains it.
  void failCall(HostCall call, int errnoValue, int skip = 0, int times = 1,
                std::string pathPart = {});
  // The next matching transfer moves at most `count` bytes.
  void shortenTransfer(HostCall call, std::size_t count, int skip = 0, int times = 1);
  // currentDirectory reports this text instead of asking the host.
  void setCurrentDirectory(std::string path) { currentDirectory_ = std::move(path); }

  const std::vector<LoggedCall>& calls() const { return log_; }
  int countOf(HostCall call) const;
  void clearLog() { log_.clear(); }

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
  int pathInfo(const std::string& path, FileInfo& info) override;
  int linkInfo(const std::string& path, FileInfo& info) override;
  int unlink(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int syncDirectory(const std::string& path) override;
  int copyFile(const std::string& from, const std::string& to,
               CopyOutcome* outcome = nullptr) override;
  int lockDirectory(const std::string& path) override;
  int currentDirectory(std::string& path) override;
  int listDirectory(const std::string& path, std::vector<std::string>& names) override;

 private:
  struct Rule {
    HostCall call;
    int errnoValue = 0;  // 0: a shortened transfer
    std::size_t shortCount = 0;
    int skip = 0;
    int times = 1;
    std::string pathPart;
  };
  // The rule that applies to this call, if any (consuming one use of it).
  const Rule* match(HostCall call, const std::string& path, std::size_t count);

  PosixHostFiles real_;
  std::vector<Rule> rules_;
  std::vector<LoggedCall> log_;
  Rule fired_;
  std::string currentDirectory_;
};

// A fresh directory under $TMPDIR (or /tmp) for a test, made with mkdtemp and
// removed with everything in it when the object goes. While `enter` is in
// force it is the process's current directory; the old one comes back at the end.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Makes it the current directory until destruction.
  void enter();

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace platform
