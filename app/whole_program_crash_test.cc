// The real binary cut off at every stage of a sort: killed outright (as by a
// crash, a power cut or a closed window), then started again as any user
// would. Whatever the moment, the list ends holding exactly its old records,
// sorted, and no record is lost.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "platform/files/posix_host_files.h"
#include "platform/process/ending_signals.h"
#include "test_support/app/batch_run_test_support.h"
#include "test_support/file_bytes.h"
#include "test_support/platform/background_program.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::BatchRun;
using testing::listRecord;

constexpr int kRecords = 100000;

std::string bigList() {
  std::mt19937 random(2026);
  std::string list;
  list.reserve(static_cast<std::size_t>(kRecords) * 96);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij 0123456789";
  for (int i = 0; i < kRecords; ++i) {
    std::string key;
    for (int k = 0; k < 12; ++k) key += letters[random() % letters.size()];
    list += listRecord("first " + std::to_string(i), "second " + std::to_string(i % 97), key);
  }
  return list;
}

// Runs the binary in `directory` with answers from `input` to its end.
platform::ProgramEnding runToTheEnd(const fs::path& directory, const fs::path& input) {
  return platform::BackgroundProgram(READFIL5_BINARY, directory, input).wait();
}

// Which stage the run is in, told from the files it has made so far and from
// the list, which changes once its first record is rewritten.
std::string stageOf(const BatchRun& run, fs::file_time_type listWritten) {
  if (fs::last_write_time(run.path("dir.lst")) != listWritten) return "rewrite";
  if (run.exists("dir-lst.mrk")) return "rewrite";
  if (run.exists("sortdir4")) return "reorder";
  if (run.exists("sortdir3")) return "sort";
  if (run.exists("sortdir2")) return "compaction";
  if (run.exists("sortdir")) return "extraction";
  return "backup";
}

class CrashTest : public ::testing::TestWithParam<int> {};

// Each instance kills runs at its share of the moments: some at fractions of
// a whole run's time, the others while the list is being rewritten (once the
// marker is there), where a kill would otherwise cost records.
TEST_P(CrashTest, AKilledRunAndTheNextRunLoseNoRecord) {
  const std::string list = bigList();
  // The list as one whole run sorts it, and how long that takes.
  std::string sorted;
  Clock::duration whole;
  {
    BatchRun run;
    run.write("dir.lst", list);
    run.write("../answers", "\nn\n");
    const auto began = Clock::now();
    EXPECT_TRUE(runToTheEnd(run.path(""), run.outside("answers")).exitedWith(0));
    whole = Clock::now() - began;
    sorted = run.read("dir.lst");
    ASSERT_EQ(sorted.size(), list.size());
    ASSERT_NE(sorted, list);
  }

  constexpr int kMomentsPerInstance = 9;
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  std::map<std::string, int> killsPerStage;
  for (int moment = 0; moment < kMomentsPerInstance; ++moment) {
    SCOPED_TRACE("moment " + std::to_string(moment));
    BatchRun run;
    run.write("dir.lst", list);
    // Older than any write of the run can be, whatever the clock's step.
    fs::last_write_time(run.path("dir.lst"),
                        fs::last_write_time(run.path("dir.lst")) - std::chrono::hours(1));
    run.write("../answers", "\nn\n");
    const fs::file_time_type listWritten = fs::last_write_time(run.path("dir.lst"));
    platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
    const bool duringRewrite = moment % 3 != 0;
    if (duringRewrite) {
      // Kill at a random point of the rewrite, which takes a fraction of the
      // run: from the moment the list's first record is written.
      while (fs::last_write_time(run.path("dir.lst")) == listWritten && program.running()) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      std::this_thread::sleep_for(whole / 8 * (random() % 1000) / 1000);
    } else {
      std::this_thread::sleep_for(whole * (GetParam() * kMomentsPerInstance + moment) / 60);
    }
    const std::string stage = stageOf(run, listWritten);
    program.kill();
    ++killsPerStage[program.wait().signalled() ? stage : "after the end"];

    // The user starts it again.
    EXPECT_TRUE(runToTheEnd(run.path(""), run.outside("answers")).exitedWith(0));
    EXPECT_TRUE(run.read("dir.lst") == sorted) << "the list after a kill in the " << stage;
    EXPECT_FALSE(run.exists("dir-lst.mrk"));
    EXPECT_TRUE(run.read("dir-lst.old") == list || run.read("dir-lst.old") == sorted);
    // Whatever the killed run had begun (a copy, a marker, work files), the
    // complete run leaves only the list and its backup.
    EXPECT_EQ(run.names(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}))
        << "after a kill in the " << stage;
  }
  for (const auto& [stage, kills] : killsPerStage) {
    std::printf("kills in the %s: %d\n", stage.c_str(), kills);
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, CrashTest, ::testing::Range(0, 6));

// What `file` holds after a run on `list` that nothing cut off.
std::string fileAfterAWholeRun(const std::string& list, std::string_view answers,
                               std::string_view file) {
  BatchRun run;
  run.write("dir.lst", list);
  run.write("../answers", answers);
  EXPECT_TRUE(runToTheEnd(run.path(""), run.outside("answers")).exitedWith(0));
  return run.read(file);
}

// A request to end the program that comes while the list is being rewritten
// waits until the list is whole and the work files are gone: the program then
// ends as the signal asks, with the list sorted and no marker left.
TEST(Signals, ARequestToEndDuringTheRewriteWaitsForTheListToBeWhole) {
  const std::string list = bigList();
  const std::string sorted = fileAfterAWholeRun(list, "\nn\n", "dir.lst");
  for (int signalNumber : platform::kEndingSignals) {
    SCOPED_TRACE(signalNumber);
    BatchRun run;
    run.write("dir.lst", list);
    fs::last_write_time(run.path("dir.lst"),
                        fs::last_write_time(run.path("dir.lst")) - std::chrono::hours(1));
    const fs::file_time_type before = fs::last_write_time(run.path("dir.lst"));
    run.write("../answers", "\nn\n");
    platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
    while (fs::last_write_time(run.path("dir.lst")) == before && program.running()) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    program.sendSignal(signalNumber);
    EXPECT_EQ(program.wait().signalNumber, signalNumber);
    EXPECT_TRUE(run.read("dir.lst") == sorted);
    EXPECT_EQ(run.names(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}));
  }
}

// The same while the DIR file is being written: it is complete when the
// program ends, so the next run's copy to dir.old keeps a whole listing.
TEST(Signals, ARequestToEndDuringTheListingWaitsForAWholeDirFile) {
  const std::string list = bigList();
  const std::string complete = fileAfterAWholeRun(list, "\ny\n", "dir");
  for (int signalNumber : platform::kEndingSignals) {
    SCOPED_TRACE(signalNumber);
    BatchRun run;
    run.write("dir.lst", list);
    run.write("../answers", "\ny\n");
    platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
    while (!(run.exists("dir") && fs::file_size(run.path("dir")) > 0) && program.running()) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    program.sendSignal(signalNumber);
    EXPECT_EQ(program.wait().signalNumber, signalNumber);
    EXPECT_TRUE(run.read("dir") == complete) << run.read("dir").size() << " of " << complete.size();
  }
}

// The same during the backup copy, which is made beside its name: the program
// ends once the copy is whole and in place, and no half-made copy stays.
TEST(Signals, ARequestToEndDuringTheBackupLeavesNoHalfMadeCopy) {
  const std::string list = bigList() + bigList() + bigList();
  int caught = 0;
  for (int attempt = 0; attempt < 30 && caught < 3; ++attempt) {
    BatchRun run;
    run.write("dir.lst", list);
    run.write("../answers", "\nn\n");
    platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
    auto copying = [&] {
      for (const auto& entry : fs::directory_iterator(run.path(""))) {
        if (entry.path().filename().string().rfind("dir-lst.old.", 0) == 0) return true;
      }
      return false;
    };
    bool seen = false;
    while (!(seen = copying()) && !run.exists("sortdir") && program.running()) {
    }
    program.terminate();
    const platform::ProgramEnding ending = program.wait();
    if (!seen) continue;
    ++caught;
    EXPECT_EQ(ending.signalNumber, platform::BackgroundProgram::terminateSignal());
    EXPECT_FALSE(copying());
    EXPECT_TRUE(run.read("dir-lst.old") == list);
    EXPECT_TRUE(run.read("dir.lst") == list);
  }
  EXPECT_GT(caught, 0) << "no signal arrived while the copy was being made";
}

// A run killed outright while it copies the list to its backup leaves the
// copy in progress; the next complete run recognises it as its own and
// removes it, with the work files and the new file of a marker that a run cut
// off earlier left: only the list and its backup stay, beside the user's files.
TEST(Leftovers, ACompleteRunRemovesWhatKilledRunsLeft) {
  const std::string list = bigList() + bigList() + bigList();
  int caught = 0;
  for (int attempt = 0; attempt < 30 && caught < 3; ++attempt) {
    BatchRun run;
    run.write("dir.lst", list);
    run.write("notes.txt", "the user's");
    run.write("dir-lst.mrk.new", "readfil5 is rewriting dir.lst in pl");
    run.write("../answers", "\nn\n");
    platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
    auto copying = [&] {
      for (const auto& entry : fs::directory_iterator(run.path(""))) {
        if (entry.path().filename().string().rfind("dir-lst.old.", 0) == 0) return true;
      }
      return false;
    };
    bool seen = false;
    while (!(seen = copying()) && !run.exists("sortdir") && program.running()) {
    }
    program.kill();
    program.wait();
    if (!seen || !copying()) continue;
    ++caught;
    EXPECT_TRUE(runToTheEnd(run.path(""), run.outside("answers")).exitedWith(0));
    EXPECT_EQ(run.names(), (std::vector<std::string>{"dir-lst.old", "dir.lst", "notes.txt"}));
    EXPECT_TRUE(run.read("dir-lst.old") == list);
  }
  EXPECT_GT(caught, 0) << "no kill came while the copy was being made";
}

std::string listOf(int records, const std::string& tag) {
  std::string list;
  for (int i = records; i > 0; --i) {
    list += listRecord(tag + " a", tag + " b", tag + " key " + std::to_string(i * 7919 % 10007));
  }
  return list;
}

// Two users start a sort in one directory at nearly the same time, on two
// lists: each list ends sorted with its own records, or untouched with the
// message that another run is sorting there.
TEST(TwoRuns, InOneDirectoryEachListIsSortedOrUntouched) {
  constexpr int kRecords = 20000;
  const std::string lists[2] = {listOf(kRecords, "first"), listOf(kRecords, "second")};
  std::string sorted[2];
  for (int i = 0; i < 2; ++i) {
    BatchRun run;
    run.write("l.lst", lists[i]);
    ASSERT_EQ(run.run("l\nn\n").status, 0);
    sorted[i] = run.read("l.lst");
  }
  int refusals = 0;
  for (int offset : {0, 1, 3, 10, 30, 60, 100}) {
    SCOPED_TRACE("second run " + std::to_string(offset) + " ms later");
    BatchRun run;
    run.write("l1.lst", lists[0]);
    run.write("l2.lst", lists[1]);
    run.write("../answers1", "l1\nn\n");
    run.write("../answers2", "l2\nn\n");
    platform::BackgroundProgram first(READFIL5_BINARY, run.path(""), run.outside("answers1"),
                                      run.outside("screen1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(offset));
    platform::BackgroundProgram second(READFIL5_BINARY, run.path(""), run.outside("answers2"),
                                       run.outside("screen2"));
    EXPECT_TRUE(first.wait().exitedWith(0));
    EXPECT_TRUE(second.wait().exitedWith(0));
    for (int i = 0; i < 2; ++i) {
      const std::string number = std::to_string(i + 1);
      const std::string name = std::string("l").append(number);
      const std::string list = run.read(name + ".lst");
      const testing::BatchScreen screen(
          BatchRun::readOutside(run.outside(std::string("screen").append(number))));
      if (list == lists[i]) {
        ++refusals;
        EXPECT_EQ(screen.row(23),
                  "    * * ERROR * * Another run is sorting in this directory - list unchanged");
      } else {
        EXPECT_TRUE(list == sorted[i]) << name << " holds records of the other list";
      }
    }
  }
  std::printf("refused: %d of 14 runs\n", refusals);
}

// A rewrite was cut off: the next run puts the list back from its backup and
// sorts it. A backup that is not the marker's is not used: list, backup and
// marker stay for the user.
// A run killed while it rewrites dir.lst, then a run on the same file by
// another name: a hard link beside it, a link from another directory. The
// second run finds the first one's marker through the list file's note, puts
// the list back and sorts it.
TEST(CutOffRewrite, ARunByAnotherNameOfTheListPutsItBackFirst) {
  const std::string list = bigList();
  const std::string sorted = fileAfterAWholeRun(list, "\nn\n", "dir.lst");
  for (bool fromAnotherDirectory : {false, true}) {
    SCOPED_TRACE(fromAnotherDirectory ? "a link in another directory" : "a hard link");
    bool caught = false;
    for (int attempt = 0; attempt < 10 && !caught; ++attempt) {
      BatchRun run;
      run.write("dir.lst", list);
      platform::PosixHostFiles host;
      if (!host.setFileNote(run.path("dir.lst"), "probe", "x").ok()) {
        GTEST_SKIP() << "this file system keeps no notes";
      }
      host.removeFileNote(run.path("dir.lst"), "probe");
      const fs::path other = fromAnotherDirectory ? run.outside("elsewhere") : run.path("");
      fs::create_directories(other);
      if (fromAnotherDirectory) {
        fs::create_symlink(run.path("dir.lst"), other / "b.lst");
      } else {
        fs::create_hard_link(run.path("dir.lst"), other / "b.lst");
      }
      run.write("../answers", "\nn\n");
      platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
      while (!run.exists("dir-lst.mrk") && program.running()) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      program.kill();
      program.wait();
      if (!run.exists("dir-lst.mrk")) continue;  // the rewrite had ended
      caught = true;

      test_support::writeFile(other / ".answers", "b\nn\n");
      EXPECT_TRUE(runToTheEnd(other, other / ".answers").exitedWith(0));
      EXPECT_TRUE(run.read("dir.lst") == sorted) << "the list after a run by another name";
      EXPECT_FALSE(run.exists("dir-lst.mrk"));
      EXPECT_TRUE(run.read("dir-lst.old") == list);
    }
    EXPECT_TRUE(caught) << "no kill came during the rewrite";
  }
}

TEST(CutOffRewrite, TheNextRunPutsTheListBackFirst) {
  const std::string old = listOf(50, "old");
  std::string sorted;
  {
    BatchRun run;
    run.write("dir.lst", old);
    ASSERT_EQ(run.run("\nn\n").status, 0);
    sorted = run.read("dir.lst");
  }
  const std::string marker =
      "readfil5 is rewriting dir.lst in place\nbackup-size " + std::to_string(old.size()) + "\n";
  BatchRun run;
  run.write("dir.lst", sorted.substr(0, 96 * 20) + old.substr(96 * 20));
  run.write("dir-lst.old", old);
  run.write("dir-lst.mrk", marker);
  auto result = run.run("\nn\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(run.read("dir.lst"), sorted);
  EXPECT_EQ(run.read("dir-lst.old"), old);
  EXPECT_FALSE(run.exists("dir-lst.mrk"));
  EXPECT_EQ(result.screen.row(25),
            "    * * The list was put back from its backup after a cut-off rewrite");
  EXPECT_EQ(result.screen.at(23, 9, 5), "Your ");

  BatchRun mismatch;
  const std::string half = sorted.substr(0, 96 * 20) + old.substr(96 * 20);
  mismatch.write("dir.lst", half);
  mismatch.write("dir-lst.old", old.substr(96));
  mismatch.write("dir-lst.mrk", marker);
  result = mismatch.run("\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.row(23),
            "    * * ERROR * * dir-lst.old does not match the marker - nothing changed");
  EXPECT_EQ(mismatch.read("dir.lst"), half);
  EXPECT_EQ(mismatch.read("dir-lst.old"), old.substr(96));
  EXPECT_EQ(mismatch.read("dir-lst.mrk"), marker);
  EXPECT_EQ(result.screen.row(10).substr(66), "*Break*");  // back at the title
}

}  // namespace
}  // namespace app
