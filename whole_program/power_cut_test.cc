// The power fails at every moment of a whole run: what the disk still holds is
// only what the run made durable (a file's data once it was synced, a name once
// its directory was), with none, all or some of the writes not yet synced. A
// fresh run on what survived must end with the list completely sorted: the
// old list, or the sorted one, was on the disk at every moment, and nothing
// in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/files/posix_host_files.h"
#include "platform/process/posix_child_process.h"
#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/platform/fake_power_cut_disk.h"
#include "test_support/platform/fake_terminal.h"
#include "test_support/temporary_directory.h"

namespace whole_program {

using app::Program;
namespace {

namespace fs = std::filesystem;
using platform::FakePowerCutDisk;

// The cut leaves its disk as copies in another directory; on a real disk the
// list and its backup would still be the same files, so the marker is told
// they are.
void keepTheFilesIdentities(const fs::path& target) {
  const fs::path marker = target / "dir-lst.mrk";
  if (!fs::exists(marker)) return;
  platform::PosixHostFiles host;
  std::string text = test_support::readFile(marker);
  for (const auto& [key, file] :
       {std::pair{"list-file ", "dir.lst"}, std::pair{"backup-file ", "dir-lst.old"}}) {
    platform::FileInfo info;
    if (!fs::exists(target / file)) continue;
    ASSERT_TRUE(host.pathInfo((target / file).string(), info).ok());
    const std::size_t line = text.find(std::string("\n") + key);
    if (line == std::string::npos) continue;
    text.replace(line + 1, text.find('\n', line + 1) - line - 1,
                 key + std::to_string(info.device) + " " + std::to_string(info.inode));
  }
  test_support::writeFile(marker, text);
}

// A whole run in the current directory: sort dir.lst, write the DIR file.
void runProgram(platform::HostFiles& host, const std::string& answers) {
  platform::FakeTerminal terminal;
  terminal.typeText(answers);
  platform::PosixChildProcessRunner runner;
  Program program(terminal, host, runner, {"PATH=/usr/bin:/bin"});
  EXPECT_EQ(program.run(), 0);
}

TEST(PowerCut, AfterEveryOperationTheNextRunFindsTheListWhole) {
  // Enough records for every pass to make many transfers; the cuts inside the
  // long passes are a sample of them, the other operations are all cut after.
  constexpr int kRecords = 300;
  constexpr int kEveryNthTransfer = 4;
  const std::string list = test_support::scrambledList(kRecords, "", 1009);
  test_support::TemporaryDirectory cuts;

  std::string sorted;
  int operations = 0;
  int transfers = 0;
  std::vector<fs::path> cutDirectories;
  {
    test_support::TemporaryDirectory directory;
    directory.enter();
    std::ofstream("dir.lst", std::ios::binary) << list;
    FakePowerCutDisk disk;
    disk.afterChange = [&](bool transfer) {
      ++operations;
      if (transfer && ++transfers % kEveryNthTransfer != 1) return;
      for (auto unsynced : {FakePowerCutDisk::Unsynced::lost, FakePowerCutDisk::Unsynced::kept,
                            FakePowerCutDisk::Unsynced::someKept}) {
        const fs::path target =
            fs::path(cuts.path()) /
            (std::to_string(operations) + "-" + std::to_string(static_cast<int>(unsynced)));
        fs::create_directory(target);
        disk.cutInto(target.string(), unsynced, static_cast<unsigned>(operations));
        cutDirectories.push_back(target);
      }
    };
    runProgram(disk, "\ry\r");
    sorted = test_support::readFile("dir.lst");
    ASSERT_EQ(sorted.size(), list.size());
    ASSERT_NE(sorted, list);
  }

  int recordsLost = 0;
  const fs::path home = fs::current_path();
  for (const fs::path& target : cutDirectories) {
    SCOPED_TRACE("power cut " + target.filename().string());
    keepTheFilesIdentities(target);
    fs::current_path(target);
    platform::PosixHostFiles host;
    runProgram(host, "\rn\r");
    const std::string after = test_support::readFile(target / "dir.lst");
    if (after != sorted) ++recordsLost;
    EXPECT_TRUE(after == sorted) << "the list after the next run is not the sorted old list";
    EXPECT_FALSE(fs::exists(target / "dir-lst.mrk"));
    fs::current_path(home);
    fs::remove_all(target);
  }
  std::printf("power cuts: %zu after %d operations, records lost in %d\n", cutDirectories.size(),
              operations, recordsLost);
}

// Every record of this list moves when it is sorted, the first one included:
// record i holds the key that sorts at place i + 1, the last one the first key.
// So each transfer of the rewrite changes the list on the disk.
std::string listWhoseEveryRecordMoves(int records) {
  std::string list;
  for (int i = 0; i < records; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "KEY %03d", (i + 1) % records);
    list += test_support::listRecord("first " + std::to_string(i), "b", key);
  }
  return list;
}

std::vector<std::string> recordsOf(const std::string& list) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + 96 <= list.size(); at += 96) records.push_back(list.substr(at, 96));
  return records;
}

// The records of `whole` that `list` lacks, each as often as it lacks it.
int recordsMissing(const std::string& whole, const std::string& list) {
  std::multiset<std::string> left;
  for (const std::string& record : recordsOf(list)) left.insert(record);
  int missing = 0;
  for (const std::string& record : recordsOf(whole)) {
    const auto found = left.find(record);
    if (found == left.end()) {
      ++missing;
    } else {
      left.erase(found);
    }
  }
  return missing;
}

// One change of a run on the power-cut disk, as a plan of cuts sees it.
struct Change {
  bool transfer = false;
  std::string file;      // the name it was made to in the run's directory
  int listTransfer = 0;  // the how-manieth transfer to dir.lst it is; 0 for none
};
// The cuts to take after a change: one for each way the unsynced writes fare.
using CutPlan = std::function<std::vector<FakePowerCutDisk::Unsynced>(const Change&)>;

const std::vector<FakePowerCutDisk::Unsynced> kEveryWay = {FakePowerCutDisk::Unsynced::lost,
                                                           FakePowerCutDisk::Unsynced::kept,
                                                           FakePowerCutDisk::Unsynced::someKept};

std::vector<FakePowerCutDisk::Unsynced> afterEveryChange(const Change&) { return kEveryWay; }

// What the disk held after the cuts of a run: each state once, however many
// cuts left it.
class PowerCuts {
 public:
  struct Counts {
    int changes = 0;
    int listTransfers = 0;
    int cutPoints = 0;  // changes after which a cut was taken
    int listTransfersCut = 0;
  };
  struct State {
    fs::path directory;
    bool marker = false;  // the rewrite's marker survived the cut
  };

  // The states go into `into`, a directory of their own.
  explicit PowerCuts(fs::path into) : into_(std::move(into)) { fs::create_directories(into_); }

  // Runs the program once in `directory` on the power-cut disk, its files as
  // they are taken as durable, and keeps each new state a cut of `plan` left.
  std::vector<State> run(const fs::path& directory, const std::string& answers, const CutPlan& plan,
                         Counts& counts) {
    std::vector<State> states;
    const fs::path home = fs::current_path();
    fs::current_path(directory);
    {
      FakePowerCutDisk disk;
      disk.afterChange = [&](bool transfer) {
        ++counts.changes;
        Change change{transfer, disk.changedFile(), 0};
        if (transfer && change.file == "dir.lst") change.listTransfer = ++counts.listTransfers;
        const std::vector<FakePowerCutDisk::Unsynced> ways = plan(change);
        if (ways.empty()) return;
        ++counts.cutPoints;
        if (change.listTransfer > 0) ++counts.listTransfersCut;
        for (FakePowerCutDisk::Unsynced way : ways) {
          const fs::path target = into_ / std::to_string(++made_);
          fs::create_directory(target);
          disk.cutInto(target.string(), way, static_cast<unsigned>(counts.changes));
          if (keptAsNew(target)) states.push_back({target, fs::exists(target / "dir-lst.mrk")});
        }
      };
      runProgram(disk, answers);
    }
    fs::current_path(home);
    return states;
  }

 private:
  bool keptAsNew(const fs::path& target) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(target)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string content;
    for (const std::string& name : names) {
      const std::string bytes = test_support::readFile(target / name);
      content += name + '\0' + std::to_string(bytes.size()) + '\0' + bytes;
    }
    if (seen_.insert(content).second) return true;
    fs::remove_all(target);
    return false;
  }

  fs::path into_;
  std::set<std::string> seen_;
  int made_ = 0;
};

fs::path copyOf(const fs::path& state, const fs::path& into) {
  fs::copy(state, into, fs::copy_options::recursive);
  return into;
}

// A fresh run on what a cut left, on the real disk: the list must come out
// sorted and whole, the marker gone. Gives the records lost.
int recordsLostAfterTheNextRun(const fs::path& state, const std::string& sorted) {
  SCOPED_TRACE("the state in " + state.string());
  keepTheFilesIdentities(state);
  const fs::path home = fs::current_path();
  fs::current_path(state);
  platform::PosixHostFiles host;
  runProgram(host, "\rn\r");
  fs::current_path(home);
  const std::string after = test_support::readFile(state / "dir.lst");
  EXPECT_TRUE(after == sorted) << "the list after the next run is not the sorted old list";
  EXPECT_FALSE(fs::exists(state / "dir-lst.mrk"));
  fs::remove_all(state);
  return recordsMissing(sorted, after);
}

// Every state the cuts left, each checked by a fresh run.
int recordsLostInTheNextRuns(const std::vector<PowerCuts::State>& states,
                             const std::string& sorted) {
  int lost = 0;
  for (const PowerCuts::State& state : states)
    lost += recordsLostAfterTheNextRun(state.directory, sorted);
  return lost;
}

// What the files `names` hold after a run on a copy of `start` that nothing
// cuts off.
std::vector<std::string> afterAWholeRun(const fs::path& start, const std::string& answers,
                                        const std::vector<std::string>& names) {
  test_support::TemporaryDirectory whole;
  const fs::path run = copyOf(start, fs::path(whole.path()) / "run");
  whole.enter();
  fs::current_path(run);
  platform::PosixHostFiles host;
  runProgram(host, answers);
  std::vector<std::string> contents;
  for (const std::string& name : names) contents.push_back(test_support::readFile(run / name));
  return contents;
}

constexpr int kMovingRecords = 64;

class PowerCutEverywhere : public ::testing::Test {
 protected:
  void SetUp() override {
    list = listWhoseEveryRecordMoves(kMovingRecords);
    fresh = fs::path(scratch.path()) / "fresh";
    fs::create_directory(fresh);
    test_support::writeFile(fresh / "dir.lst", list);
    // The sorted list, from a run that is not cut.
    sorted = afterAWholeRun(fresh, "\rn\r", {"dir.lst"}).front();
    const std::vector<std::string> before = recordsOf(list);
    const std::vector<std::string> after = recordsOf(sorted);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      ASSERT_NE(after[i], before[i]) << "record " << i + 1 << " does not move";
    }
    ASSERT_EQ(recordsMissing(list, sorted), 0);
    cutStates = fs::path(scratch.path()) / "cuts";
    fs::create_directory(cutStates);
  }

  // What the runs that put a list back, cut after each change, came to.
  struct Tally {
    int cutPoints = 0;
    int states = 0;
    int lost = 0;
  };

  // The run from `start` (which finds a cut-off rewrite and puts the list
  // back), cut after each of its changes, then the next runs from every state
  // it left: the run ends with the sorted list, and the next runs lose nothing.
  PowerCuts::Counts cutAPutBackEverywhere(const fs::path& start, Tally& tally) {
    keepTheFilesIdentities(start);
    PowerCuts cuts(cutStates / start.filename());
    PowerCuts::Counts counts;
    const auto found = cuts.run(start, "\rn\r", afterEveryChange, counts);
    EXPECT_EQ(test_support::readFile(start / "dir.lst"), sorted);
    EXPECT_EQ(counts.cutPoints, counts.changes);
    tally.cutPoints += counts.cutPoints;
    tally.states += static_cast<int>(found.size());
    tally.lost += recordsLostInTheNextRuns(found, sorted);
    return counts;
  }

  // A state the first run's rewrite left after its `transfer`-th record.
  PowerCuts::State cutInTheRewrite(int transfer, FakePowerCutDisk::Unsynced way,
                                   const fs::path& into) {
    test_support::TemporaryDirectory run;
    const fs::path directory = copyOf(fresh, fs::path(run.path()) / "run");
    test_support::TemporaryDirectory cutsOfIt;
    PowerCuts cuts(cutsOfIt.path());
    PowerCuts::Counts counts;
    const auto states = cuts.run(
        directory, "\ry\r",
        [&](const Change& change) {
          return change.listTransfer == transfer ? std::vector{way}
                                                 : std::vector<FakePowerCutDisk::Unsynced>{};
        },
        counts);
    EXPECT_EQ(states.size(), 1u);
    if (states.empty()) return {};
    return {copyOf(states.front().directory, into), states.front().marker};
  }

  test_support::TemporaryDirectory scratch;
  std::string list;
  std::string sorted;
  fs::path fresh;
  fs::path cutStates;
};

// A cut after every change the first run makes: every operation, every
// transfer of the rewrite and of every other pass (the list is short enough
// for all of them to be cut).
TEST_F(PowerCutEverywhere, AfterEveryChangeOfARunTheNextRunFindsTheListWhole) {
  PowerCuts cuts(cutStates);
  PowerCuts::Counts counts;
  const auto states = cuts.run(fresh, "\ry\r", afterEveryChange, counts);
  ASSERT_EQ(test_support::readFile(fresh / "dir.lst"), sorted);
  // Each record of the rewrite is one transfer, and each was cut after.
  EXPECT_EQ(counts.listTransfers, kMovingRecords);
  EXPECT_EQ(counts.listTransfersCut, counts.listTransfers);
  EXPECT_EQ(counts.cutPoints, counts.changes);
  const int lost = recordsLostInTheNextRuns(states, sorted);
  EXPECT_EQ(lost, 0);
  std::printf(
      "power cuts in a run: %d changes, %d of them rewrite transfers, %d cut after, "
      "%zu distinct states; records lost: %d\n",
      counts.changes, counts.listTransfers, counts.cutPoints, states.size(), lost);
}

// The run that finds a cut-off rewrite puts the list back from its backup and
// sorts it again; the power fails after each change of that run too.
TEST_F(PowerCutEverywhere, DuringTheRunThatPutsTheListBack) {
  using Way = FakePowerCutDisk::Unsynced;
  Tally tally;
  const struct {
    int transfer;
    FakePowerCutDisk::Unsynced way;
  } starts[] = {{1, Way::kept}, {kMovingRecords / 2, Way::someKept}, {kMovingRecords, Way::kept}};
  for (const auto& start : starts) {
    SCOPED_TRACE("cut after rewrite transfer " + std::to_string(start.transfer));
    const fs::path begin = fs::path(scratch.path()) / ("start-" + std::to_string(start.transfer));
    const PowerCuts::State cutOff = cutInTheRewrite(start.transfer, start.way, begin);
    ASSERT_TRUE(cutOff.marker);
    ASSERT_NE(test_support::readFile(begin / "dir.lst"), list) << "nothing to put back";
    const PowerCuts::Counts counts = cutAPutBackEverywhere(begin, tally);
    // The put-back is one transfer, the rewrite after it one per record.
    EXPECT_EQ(counts.listTransfers, 1 + kMovingRecords);
    EXPECT_EQ(counts.listTransfersCut, counts.listTransfers);
  }
  EXPECT_EQ(tally.lost, 0);
  std::printf(
      "power cuts while the list is put back: %d changes cut after, %d distinct "
      "states; records lost: %d\n",
      tally.cutPoints, tally.states, tally.lost);
}

// The power fails while the list is being put back; the run after that puts it
// back again, and the power fails after each of its changes as well.
TEST_F(PowerCutEverywhere, DuringASecondPutBackAfterACutOne) {
  const fs::path begin = fs::path(scratch.path()) / "start";
  const PowerCuts::State cutOff =
      cutInTheRewrite(kMovingRecords / 2, FakePowerCutDisk::Unsynced::kept, begin);
  ASSERT_TRUE(cutOff.marker);
  keepTheFilesIdentities(begin);

  // The first put-back, cut after each change; the states it left up to the
  // first one without the marker are those of a put-back cut off.
  PowerCuts first(fs::path(scratch.path()) / "first-put-back");
  PowerCuts::Counts firstCounts;
  const auto firstStates = first.run(begin, "\rn\r", afterEveryChange, firstCounts);
  std::vector<PowerCuts::State> secondStarts;
  for (const PowerCuts::State& state : firstStates) {
    if (!state.marker) break;
    secondStarts.push_back(state);
  }
  ASSERT_GE(secondStarts.size(), 2u) << "no cut came while the list was put back";

  Tally tally;
  for (const PowerCuts::State& start : secondStarts) {
    SCOPED_TRACE("second put-back from " + start.directory.string());
    const PowerCuts::Counts counts = cutAPutBackEverywhere(start.directory, tally);
    EXPECT_EQ(counts.listTransfersCut, 1 + kMovingRecords);
  }
  EXPECT_EQ(tally.lost, 0);
  std::printf(
      "power cuts in a second put-back: %zu cut first put-backs, %d changes cut after, "
      "%d distinct states; records lost: %d\n",
      secondStarts.size(), tally.cutPoints, tally.states, tally.lost);
}

// The power fails after each change of a run that copies the earlier DIR
// file to dir.old and writes a new one: at every moment the disk holds the
// earlier backup or a whole copy of the earlier listing in dir.old, and the
// earlier listing or the whole new one in dir; never the new listing without
// the earlier one safe in dir.old. The next run leaves nothing of what the
// cut left half done.
TEST_F(PowerCutEverywhere, TheDirFileAndItsBackupAreWholeAtEveryMoment) {
  const std::string earlierBackup = "\xC9 THE BACKUP OF AN OLDER LISTING \xBB\r\n";
  std::string earlierDir;
  for (int line = 0; line < 3000; ++line)
    earlierDir += "\xBA THE EARLIER LISTING, LINE " + std::to_string(line) + "\r\n";
  const fs::path start = fs::path(scratch.path()) / "with-dir";
  copyOf(fresh, start);
  test_support::writeFile(start / "dir", earlierDir);
  test_support::writeFile(start / "dir.old", earlierBackup);
  const std::vector<std::string> uncut = afterAWholeRun(start, "\ry\r", {"dir", "dir.old"});
  const std::string& newDir = uncut[0];
  ASSERT_EQ(uncut[1], earlierDir);

  PowerCuts cuts(cutStates);
  PowerCuts::Counts counts;
  const auto states = cuts.run(start, "\ry\r", afterEveryChange, counts);
  ASSERT_EQ(test_support::readFile(start / "dir"), newDir);
  int listingsLost = 0;
  const fs::path home = fs::current_path();
  for (const PowerCuts::State& state : states) {
    SCOPED_TRACE("the state in " + state.directory.string());
    const std::string dir = test_support::readFile(state.directory / "dir");
    const std::string dirOld = test_support::readFile(state.directory / "dir.old");
    const bool dirWhole = dir == earlierDir || dir == newDir;
    const bool dirOldWhole = dirOld == earlierBackup || dirOld == earlierDir;
    const bool earlierListingKept = dir == earlierDir || dirOld == earlierDir;
    if (!dirWhole || !dirOldWhole || !earlierListingKept) ++listingsLost;
    EXPECT_TRUE(dirWhole) << "dir holds " << dir.size() << " bytes, neither listing whole";
    EXPECT_TRUE(dirOldWhole) << "dir.old holds " << dirOld.size() << " bytes, neither whole";
    EXPECT_TRUE(earlierListingKept) << "the earlier listing is in neither dir nor dir.old";

    keepTheFilesIdentities(state.directory);
    fs::current_path(state.directory);
    platform::PosixHostFiles host;
    runProgram(host, "\rn\r");
    fs::current_path(home);
    for (const auto& entry : fs::directory_iterator(state.directory)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "dir" || name == "dir.old" || name == "dir.lst" || name == "dir-lst.old")
          << name << " is left after the next run";
    }
    fs::remove_all(state.directory);
  }
  EXPECT_EQ(listingsLost, 0);
  std::printf(
      "power cuts in a run that keeps the DIR file: %d changes cut after, %zu distinct states; "
      "listings lost: %d\n",
      counts.cutPoints, states.size(), listingsLost);
}

}  // namespace
}  // namespace whole_program
