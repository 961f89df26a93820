#pragma once
// For the tests that cut a run of the real binary off at moments told from
// its own progress: a wait that polls for a moment with fine sleeps, a stop
// that is over before the test looks where the run is, a command
// put first on PATH that holds the run at a gate until the test lets it go on,
// and the tally of moments per stage, checked against the least number that
// each stage must get.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "test_support/file_bytes.h"
#include "test_support/platform/background_program.h"
#include "test_support/process_group.h"

namespace whole_program {

namespace fs = std::filesystem;

// Polls `seen` every 50 microseconds until it holds, `running` turns false or
// the time runs out; gives whether `seen` held.
inline bool waitForMoment(const std::function<bool()>& seen, const std::function<bool()>& running,
                          std::chrono::milliseconds timeout = std::chrono::minutes(2)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (seen()) return true;
    if (!running() || std::chrono::steady_clock::now() > deadline) return seen();
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// Stops `program` where it is, if it still runs, and waits until the system
// has it stopped, so that what the test looks at next is where it stopped;
// false when it had ended first.
inline bool stoppedWhileRunning(platform::BackgroundProgram& program) {
  return program.running() && test_support::stopProcess(program.pid());
}

// The size of `path`, or -1 while there is no such file.
inline std::intmax_t sizeOf(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  return error ? -1 : static_cast<std::intmax_t>(size);
}

// Whether a file whose name starts with `prefix` is in `directory`.
inline bool hasFileStartingWith(const fs::path& directory, const std::string& prefix) {
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The 96 bytes of record `index` (from 0) of the list in `path`, or fewer
// where it ends.
inline std::string recordOf(const fs::path& path, std::intmax_t index) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(index * 96);
  std::string record(96, '\0');
  in.read(record.data(), 96);
  record.resize(static_cast<std::size_t>(in.gcount()));
  return record;
}

// Whether the rewrite in place of the list `path`, from `list` to `sorted`,
// has its second half still ahead: the first record of that half that the
// sort moves does not hold its sorted value yet. The rewrite goes from the
// first record to the last, so many of the points where it carries out a
// request to end are then still to come (the last comes a few records before
// the end, and none comes while the rewritten list is synced).
inline bool rewriteHasHalfAhead(const fs::path& path, std::string_view list,
                                std::string_view sorted) {
  std::size_t at = list.size() / 96 / 2 * 96;
  while (at < list.size() && list.compare(at, 96, sorted, at, 96) == 0) at += 96;
  return at < list.size() &&
         recordOf(path, static_cast<std::intmax_t>(at / 96)) != sorted.substr(at, 96);
}

// A command of the program's shell (`sort` or `cp`) put first on PATH: when the
// run starts it, it says so and waits at a gate until the test lets it go on
// (it then runs the real command) or sends it away (it ends at once, having
// done nothing). With `holdAfter` it also waits once the real command is done,
// before it ends. Its files lie in a directory of its own, outside the run's.
class HeldCommand {
 public:
  HeldCommand(const fs::path& directory, const std::string& name, bool holdAfter = false)
      : directory_(directory) {
    fs::create_directories(directory_);
    std::string real = "/usr/bin/" + name;
    if (!fs::exists(real)) real = "/bin/" + name;
    std::string d = "'";
    d.append(directory_.string()).append("'");
    std::string script = "#!/bin/sh\n";
    script += "trap ': > " + d + "/ended' EXIT\n";
    script += "trap 'exit 1' TERM HUP INT QUIT\n";
    script += "echo $$ > " + d + "/pid\n";
    script += ": > " + d + "/held\n";
    script += "while [ ! -e " + d + "/go ] && [ ! -e " + d + "/away ]; do sleep 0.005; done\n";
    script += "[ -e " + d + "/away ] && exit 1\n";
    script += "'" + real + "' \"$@\" || exit $?\n";
    if (holdAfter) {
      script += ": > " + d + "/done\n";
      script += "while [ ! -e " + d + "/on ] && [ ! -e " + d + "/away ]; do sleep 0.005; done\n";
    }
    test_support::writeFile(directory_ / name, script);
    fs::permissions(directory_ / name, fs::perms::owner_all);
  }
  ~HeldCommand() { sendAway(); }

  // PATH for the program: this command first, then the system's.
  std::string pathVariable() const { return directory_.string() + ":/usr/bin:/bin"; }
  // Whether the run has started the command and it waits at its gate.
  bool held() const { return fs::exists(directory_ / "held"); }
  // Whether the real command is done and the command waits before it ends.
  bool done() const { return fs::exists(directory_ / "done"); }
  void letGo() const { test_support::writeFile(directory_ / "go", ""); }
  void letEnd() const { test_support::writeFile(directory_ / "on", ""); }
  // Sends a waiting command away and waits (a few seconds at most) until it
  // has ended; nothing happens when it never started.
  void sendAway() const {
    if (!held() || ended()) return;
    test_support::writeFile(directory_ / "away", "");
    waitForMoment([&] { return ended(); }, [] { return true; }, std::chrono::seconds(10));
  }

 private:
  // Whether the command has ended: it said so as it exited, or it was killed
  // outright (with the run's command group, say), which leaves no word but
  // ends its process.
  bool ended() const {
    if (fs::exists(directory_ / "ended")) return true;
    std::ifstream pidFile(directory_ / "pid");
    long pid = 0;
    if (!(pidFile >> pid) || pid <= 0) return false;
    // Gone, or a zombie that no one has reaped yet.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && line.compare(nameEnd, 4, ") Z ") == 0;
  }

  fs::path directory_;
};

// A script that runs the real readfil5 with PATH set to `path`, for the tests
// that start it as a program without an environment of its own.
inline fs::path readfil5WithPath(const fs::path& script, const std::string& path) {
  test_support::writeFile(
      script, "#!/bin/sh\nPATH='" + path + "'; export PATH\nexec '" READFIL5_BINARY "' \"$@\"\n");
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// The least number of moments that a stage must get.
struct StageMinimum {
  std::string stage;
  int minimum = 1;
};

// How many moments (kills, signals) landed in each stage. `check` prints the
// figures and fails for each named stage that got fewer than its minimum, so
// that a run which never reached a stage cannot pass unnoticed.
class StageTally {
 public:
  StageTally(std::string what, std::vector<StageMinimum> minimums)
      : what_(std::move(what)), minimums_(std::move(minimums)) {}

  void count(const std::string& stage) { ++counts_[stage]; }
  int countOf(const std::string& stage) const {
    const auto found = counts_.find(stage);
    return found == counts_.end() ? 0 : found->second;
  }

  void check() const {
    for (const StageMinimum& named : minimums_) {
      std::printf("%s in the %s: %d (at least %d)\n", what_.c_str(), named.stage.c_str(),
                  countOf(named.stage), named.minimum);
    }
    for (const auto& [stage, count] : counts_) {
      if (!isNamed(stage)) std::printf("%s %s: %d\n", what_.c_str(), stage.c_str(), count);
    }
    std::fflush(stdout);
    for (const StageMinimum& named : minimums_) {
      EXPECT_GE(countOf(named.stage), named.minimum)
          << "the " << named.stage << " stage got " << countOf(named.stage) << " " << what_
          << ", fewer than its minimum of " << named.minimum;
    }
  }

 private:
  bool isNamed(const std::string& stage) const {
    for (const StageMinimum& named : minimums_) {
      if (named.stage == stage) return true;
    }
    return false;
  }

  std::string what_;
  std::vector<StageMinimum> minimums_;
  std::map<std::string, int> counts_;
};

}  // namespace whole_program
