#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/files/file_streams.h"
#include "platform/files/posix_host_files.h"
#include "sorting/run_lock.h"

namespace app {

// How long readfil5-csv waits for a sort that holds a list to end.
inline constexpr std::chrono::milliseconds kSortWait{5000};

// readfil5 held the list (it was sorting it, or, for a replacement, another
// list in its directory) for longer than the conversion waits.
class SortIsRunning : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The list's rewrite was cut off: its marker is there and no sort is running,
// so the list stays half rewritten until readfil5 puts it back.
class RewriteWasCutOff : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Opens the list at `path` for reading it whole: a shared lock of the file
// that stands there is taken first (waiting up to `wait` while a sort holds
// it), then the marker of a cut-off rewrite is looked for; the reading then
// sees the list as no rewrite leaves it halfway. "-" is standard input, taken
// as it is. Throws SortIsRunning, RewriteWasCutOff, or std::system_error when
// the file cannot be opened.
std::unique_ptr<platform::InputFile> openListToRead(const std::string& path,
                                                    std::chrono::milliseconds wait = kSortWait);

// For as long as it lives, holds the locks that a sort holds on the list at
// `path` (its directory and the list file), so that the list is replaced
// while no sort of it runs. The constructor waits up to `wait` while a sort
// holds them, then looks for the marker of a cut-off rewrite; it throws
// SortIsRunning or RewriteWasCutOff.
class ListReplacement {
 public:
  explicit ListReplacement(const std::string& path, std::chrono::milliseconds wait = kSortWait);
  ListReplacement(const ListReplacement&) = delete;
  ListReplacement& operator=(const ListReplacement&) = delete;

  // Called right before the new list takes the old one's place: when another
  // file stands at the path now than the one locked, that one is locked
  // instead, and looked at anew, as the constructor does.
  void holdWhatStandsThere();

 private:
  void take();

  std::string path_;
  std::chrono::milliseconds wait_;
  platform::PosixHostFiles host_;
  sorting::RunLock lock_{host_};
};

}  // namespace app
