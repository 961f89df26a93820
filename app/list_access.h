#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/companion_failure.h"
#include "platform/files/byte_streams.h"
#include "platform/files/file_streams.h"
#include "platform/files/held_lock.h"
#include "platform/files/host_files.h"
#include "sorting/run_lock.h"

namespace app {

// How readfil5-csv reaches lists: never while readfil5 sorts them (it waits
// up to kReadfil5Wait, then throws HeldByReadfil5, naming the list), and
// never one whose rewrite was cut off.

// The list's rewrite was cut off: its marker is there and no sort is running,
// so the list stays half rewritten until readfil5 puts it back. what() names
// the list.
class RewriteWasCutOff : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A list read whole, as no rewrite leaves it halfway: it holds a shared lock
// of the file it reads for as long as it lives, which readers share but a
// sort's lock keeps out.
class ListToRead final : public platform::ByteSource {
 public:
  explicit ListToRead(platform::HostFiles& host) : host_(host), file_(host) {}

  // Opens the list at `path` ("-": standard input, taken as it is). The
  // shared lock of the file that stands there is taken first (waiting up to
  // `wait` while a sort holds it, and taking the file that stands there then
  // when another took its place meanwhile), then the marker of a cut-off
  // rewrite is looked for. A pipe or a device is read as it comes. Throws
  // HeldByReadfil5, RewriteWasCutOff, or FileFailure ("cannot open NAME:
  // REASON") when the file cannot be opened.
  void open(const std::string& path, std::chrono::milliseconds wait = kReadfil5Wait);

  platform::CountResult read(char* bytes, std::size_t count) override {
    return file_.read(bytes, count);
  }
  // The size of a regular file; none for a pipe, a terminal or a device.
  std::optional<std::int64_t> size() const { return file_.size(); }

 private:
  platform::HostFiles& host_;
  platform::InputFile file_;
  platform::HeldLock shared_;
};

// For as long as it lives, holds the locks that a sort holds on the list at
// `path` (its directory and the list file), so that the list is replaced
// while no sort of it runs. The constructor waits up to `wait` while a sort
// holds them, then looks for the marker of a cut-off rewrite; it throws
// HeldByReadfil5 or RewriteWasCutOff.
class ListReplacement {
 public:
  ListReplacement(platform::HostFiles& host, const std::string& path,
                  std::chrono::milliseconds wait = kReadfil5Wait);
  ListReplacement(const ListReplacement&) = delete;
  ListReplacement& operator=(const ListReplacement&) = delete;

  // Called right before the new list takes the old one's place: when another
  // file stands at the path now than the one locked, that one is locked
  // instead, and looked at anew, as the constructor does.
  void holdWhatStandsThere();

 private:
  void take();

  platform::HostFiles& host_;
  std::string path_;
  std::chrono::milliseconds wait_;
  sorting::RunLock lock_;
};

}  // namespace app
