// The real binary cut off at every stage of a sort: killed outright (as by a
// crash, a power cut or a closed window), then started again as any user
// would. Whatever the moment, the list ends holding exactly its old records,
// sorted, and no record is lost.

#include <gtest/gtest.h>

#include <signal.h>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/files/posix_host_files.h"
#include "platform/process/ending_signals.h"
#include "test_support/file_bytes.h"
#include "test_support/platform/background_program.h"
#include "test_support/whole_program/batch_run_test_support.h"
#include "test_support/whole_program/run_moments_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;
using test_support::listRecord;

constexpr int kRecords = 100000;
const std::string kNewDirFile = "dir.readfil5-new";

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

// A line of a work file: three quoted fields, two commas, CR LF.
constexpr std::intmax_t kLineBytes = 96 + 6 + 2 + 2;

// A stage of a run that kills are aimed at: how many moments of it get one,
// and the least number of those kills that must land in it. Each moment is
// tried again (a fresh run) until its kill lands, up to kAttemptsPerMoment.
struct Stage {
  const char* name;
  int moments;
  int minimum;
};
// The copy lasts only milliseconds, so a poll may come too late now and then.
constexpr Stage kBackup{"backup", 3, 2};
// Work files of 100,000 lines, killed once they have grown to a quarter, a
// half and three quarters of their size.
constexpr Stage kExtraction{"extraction", 3, 3};
constexpr Stage kCompaction{"compaction", 3, 3};
// The sort filter, held before it sorts and once it has sorted (its output
// whole, not yet read back).
constexpr Stage kSort{"sort", 2, 2};
constexpr Stage kSorted{"end of the sort", 2, 2};
constexpr Stage kReorder{"reorder", 3, 3};
// The marker there, then the list rewritten up to records 12,500, 25,000 and
// so on: where a kill would cost records if anything were wrong.
constexpr Stage kRewrite{"rewrite", 8, 8};
// The list whole, the work files gone, an earlier DIR file being copied to
// dir.old.
constexpr Stage kOffer{"print offer", 1, 1};

// The earlier DIR file there before a run whose kill is aimed at the print
// offer: large enough for its copy to last a while.
const std::string& earlierDir() {
  static const std::string dir = [] {
    std::string bytes;
    for (int line = 0; bytes.size() < (24u << 20); ++line) {
      bytes += "\xBA " + std::to_string(line) + std::string(74, ' ') + "\xBA\r\n";
    }
    return bytes;
  }();
  return dir;
}
constexpr int kAttemptsPerMoment = 10;

const Stage kStages[] = {kBackup, kExtraction, kCompaction, kSort,
                         kSorted, kReorder,    kRewrite,    kOffer};

bool operator==(const Stage& a, const Stage& b) { return std::string(a.name) == b.name; }
void PrintTo(const Stage& stage, std::ostream* out) { *out << stage.name; }

class CrashTest : public ::testing::TestWithParam<Stage> {
 protected:
  static void SetUpTestSuite() {
    list_ = new std::string(bigList());
    BatchRun run;
    run.write("dir.lst", *list_);
    run.write("../answers", "\nn\n");
    EXPECT_TRUE(runToTheEnd(run.path(""), run.outside("answers")).exitedWith(0));
    sorted_ = new std::string(run.read("dir.lst"));
    ASSERT_EQ(sorted_->size(), list_->size());
    ASSERT_NE(*sorted_, *list_);
  }
  static void TearDownTestSuite() {
    delete list_;
    delete sorted_;
  }

  // Starts a run on the big list and kills it at moment `moment` of `stage`:
  // stopped as soon as the moment is seen, checked to be still in the stage,
  // then killed. Gives whether the kill landed in the stage.
  static bool killAt(const Stage& stage, int moment, BatchRun& run) {
    const fs::path work = run.path("");
    run.write("dir.lst", *list_);
    // Older than any write of the run can be, whatever the clock's step.
    fs::last_write_time(run.path("dir.lst"),
                        fs::last_write_time(run.path("dir.lst")) - std::chrono::hours(1));
    const fs::file_time_type listWritten = fs::last_write_time(run.path("dir.lst"));
    run.write("../answers", "\nn\n");
    std::optional<HeldCommand> held;
    if (stage == kSort || stage == kSorted) {
      held.emplace(run.outside("held"), "sort", stage == kSorted);
      // Held after it has sorted only: it goes on at once.
      if (stage == kSorted) held->letGo();
    } else if (stage == kOffer) {
      run.write("dir", earlierDir());
    }
    const fs::path binary = held
                                ? readfil5WithPath(run.outside("readfil5.sh"), held->pathVariable())
                                : fs::path(READFIL5_BINARY);
    platform::BackgroundProgram program(binary, work, run.outside("answers"));
    const auto running = [&] { return program.running(); };
    const auto untouched = [&] {
      return fs::last_write_time(run.path("dir.lst")) == listWritten && !run.exists("dir-lst.mrk");
    };
    const std::intmax_t threshold =
        static_cast<std::intmax_t>(kRecords) * kLineBytes * (moment + 1) / (stage.moments + 1);
    const auto grown = [&](const char* name) {
      return [&run, name, threshold] { return sizeOf(run.path(name)) >= threshold; };
    };
    std::function<bool()> seen;
    std::function<bool()> stillThere;
    if (stage == kBackup) {
      seen = [&] { return hasFileStartingWith(work, "dir-lst.old."); };
      stillThere = [&] { return seen() && !run.exists("sortdir"); };
    } else if (stage == kExtraction) {
      seen = grown("sortdir");
      stillThere = [&] { return !run.exists("sortdir2"); };
    } else if (stage == kCompaction) {
      seen = grown("sortdir2");
      stillThere = [&] { return !run.exists("sortdir3"); };
    } else if (stage == kSort) {
      seen = [&] { return held->held(); };
      stillThere = [&] { return !held->done() && untouched(); };
    } else if (stage == kSorted) {
      seen = [&] { return held->done(); };
      stillThere = [&] { return !run.exists("sortdir4") && untouched(); };
    } else if (stage == kReorder) {
      seen = grown("sortdir4");
      stillThere = untouched;
    } else if (stage == kRewrite) {
      const std::intmax_t record = kRecords * static_cast<std::intmax_t>(moment) / stage.moments;
      const std::string sortedRecord = sorted_->substr(static_cast<std::size_t>(record) * 96, 96);
      seen = [&, record, sortedRecord] {
        return run.exists("dir-lst.mrk") &&
               (moment == 0 || recordOf(run.path("dir.lst"), record) == sortedRecord);
      };
      stillThere = [&] { return run.exists("dir-lst.mrk"); };
    } else {
      seen = [&] { return hasFileStartingWith(work, "dir.old.readfil5-copy-"); };
      stillThere = [&] { return seen() && !run.exists("dir-lst.mrk") && !run.exists("sortdir"); };
    }
    waitForMoment(seen, running);
    const bool landed = stoppedWhileRunning(program) && seen() && stillThere();
    program.kill();
    const bool killed = program.wait().signalled();
    if (held) held->sendAway();
    return landed && killed;
  }

  static std::string* list_;
  static std::string* sorted_;
};

std::string* CrashTest::list_ = nullptr;
std::string* CrashTest::sorted_ = nullptr;

// Each instance kills runs at the moments of one stage, then starts the
// program again as the user would. Whatever the moment, the list ends holding
// exactly its old records, sorted, and nothing else is left.
TEST_P(CrashTest, AKilledRunAndTheNextRunLoseNoRecord) {
  const Stage& stage = GetParam();
  StageTally tally("kills", {{stage.name, stage.minimum}});
  for (int moment = 0; moment < stage.moments; ++moment) {
    SCOPED_TRACE("moment " + std::to_string(moment));
    bool landed = false;
    for (int attempt = 0; attempt < kAttemptsPerMoment && !landed; ++attempt) {
      BatchRun run;
      landed = killAt(stage, moment, run);
      tally.count(landed ? stage.name : "that missed their stage");

      // The user starts it again.
      EXPECT_TRUE(runToTheEnd(run.path(""), run.outside("answers")).exitedWith(0));
      EXPECT_TRUE(run.read("dir.lst") == *sorted_) << "the list after a kill in the " << stage.name;
      EXPECT_FALSE(run.exists("dir-lst.mrk"));
      EXPECT_TRUE(run.read("dir-lst.old") == *list_ || run.read("dir-lst.old") == *sorted_);
      // Whatever the killed run had begun (a copy, a marker, work files), the
      // complete run leaves only the list and its backup, and the DIR file
      // and its whole copy where there was one.
      if (stage == kOffer) {
        EXPECT_EQ(run.names(),
                  (std::vector<std::string>{"dir", "dir-lst.old", "dir.lst", "dir.old"}));
        EXPECT_TRUE(run.read("dir.old") == earlierDir());
      } else {
        EXPECT_EQ(run.names(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}))
            << "after a kill in the " << stage.name;
      }
    }
  }
  tally.check();
}

INSTANTIATE_TEST_SUITE_P(Stages, CrashTest, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<Stage>& instance) {
                           std::string name;
                           for (char c : std::string(instance.param.name)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// What `file` holds after a run on `list` that nothing cut off.
std::string fileAfterAWholeRun(const std::string& list, std::string_view answers,
                               std::string_view file) {
  BatchRun run;
  run.write("dir.lst", list);
  run.write("../answers", answers);
  EXPECT_TRUE(runToTheEnd(run.path(""), run.outside("answers")).exitedWith(0));
  return run.read(file);
}

// Each ending signal once, to a run stopped at the moment `seen` tells and
// checked there to be still in `stage` (`inStage`): the run is asked to end
// and let go on, and `check` looks at what it left. A run whose stop missed
// the stage is tried again (a fresh run that `prepare` sets up), up to
// kAttemptsPerMoment times.
void signalEachOnceInStage(const char* stage, const std::function<void(BatchRun&)>& prepare,
                           const std::function<bool(BatchRun&)>& seen,
                           const std::function<bool(BatchRun&)>& inStage,
                           const std::function<void(BatchRun&)>& check) {
  StageTally tally("signals", {{stage, static_cast<int>(std::size(platform::kEndingSignals))}});
  for (int signalNumber : platform::kEndingSignals) {
    SCOPED_TRACE(signalNumber);
    bool landed = false;
    for (int attempt = 0; attempt < kAttemptsPerMoment && !landed; ++attempt) {
      BatchRun run;
      prepare(run);
      platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
      waitForMoment([&] { return seen(run); }, [&] { return program.running(); });
      landed = stoppedWhileRunning(program) && seen(run) && inStage(run);
      program.sendSignal(signalNumber);
      program.sendSignal(SIGCONT);
      const platform::ProgramEnding ending = program.wait();
      if (!landed) continue;
      tally.count(stage);
      EXPECT_EQ(ending.signalNumber, signalNumber);
      check(run);
    }
  }
  tally.check();
}

// A request to end the program that comes while the list is being rewritten
// stops the rewrite and puts the old order back from the backup: the program
// then ends as the signal asks, with the list as it was, no marker and no work
// file left. The run is stopped once a tenth of the list is rewritten, checked
// to be still in the rewrite with its second half ahead, asked to end and let
// go on.
TEST(Signals, ARequestToEndDuringTheRewritePutsTheOldOrderBack) {
  const std::string list = bigList();
  const std::string sorted = fileAfterAWholeRun(list, "\nn\n", "dir.lst");
  constexpr std::intmax_t kRecord = kRecords / 10;
  const std::string sortedRecord = sorted.substr(kRecord * 96, 96);
  signalEachOnceInStage(
      "rewrite",
      [&](BatchRun& run) {
        run.write("dir.lst", list);
        run.write("../answers", "\nn\n");
      },
      [&](BatchRun& run) {
        return run.exists("dir-lst.mrk") && recordOf(run.path("dir.lst"), kRecord) == sortedRecord;
      },
      [&](BatchRun& run) { return rewriteHasHalfAhead(run.path("dir.lst"), list, sorted); },
      [&](BatchRun& run) {
        EXPECT_TRUE(run.read("dir.lst") == list);
        EXPECT_EQ(run.names(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}));
      });
}

// The same while the DIR file is being written: the listing stops, and the
// new DIR file, not complete, never takes the place of the earlier "dir",
// which stays as it was. The run is stopped once the new DIR file beside
// "dir" holds a few lines, and checked to have at most half of the listing
// written (the rest, with its points where a request is carried out, ahead).
TEST(Signals, ARequestToEndDuringTheListingLeavesTheEarlierDirFile) {
  const std::string list = bigList();
  const std::string earlier = "an earlier DIR file\r\n";
  const auto completeSize =
      static_cast<std::intmax_t>(fileAfterAWholeRun(list, "\ny\n", "dir").size());
  signalEachOnceInStage(
      "listing",
      [&](BatchRun& run) {
        run.write("dir.lst", list);
        run.write("dir", earlier);
        run.write("../answers", "\ny\n");
      },
      [&](BatchRun& run) { return sizeOf(run.path(kNewDirFile)) > 4096; },
      [&](BatchRun& run) {
        return sizeOf(run.path(kNewDirFile)) <= completeSize / 2 && run.read("dir") == earlier;
      },
      [&](BatchRun& run) {
        EXPECT_EQ(run.read("dir"), earlier);
        EXPECT_EQ(run.read("dir.old"), earlier);
        EXPECT_FALSE(run.exists(kNewDirFile));
      });
}

// Whether the backup's copy is being made beside its name.
bool copying(const BatchRun& run) { return hasFileStartingWith(run.path(""), "dir-lst.old."); }

// The same during the backup copy, which is made beside its name: the program
// ends once the copy is whole and in place, and no half-made copy stays. The
// copy lasts milliseconds: a run whose stop comes too late is tried again.
TEST(Signals, ARequestToEndDuringTheBackupLeavesNoHalfMadeCopy) {
  const std::string list = bigList() + bigList() + bigList();
  constexpr int kMinimumInTheBackup = 3;
  StageTally tally("signals", {{"backup", kMinimumInTheBackup}});
  for (int attempt = 0; attempt < 30 && tally.countOf("backup") < kMinimumInTheBackup; ++attempt) {
    BatchRun run;
    run.write("dir.lst", list);
    run.write("../answers", "\nn\n");
    platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
    waitForMoment([&] { return copying(run) || run.exists("sortdir"); },
                  [&] { return program.running(); });
    const bool landed = stoppedWhileRunning(program) && copying(run) && !run.exists("sortdir");
    program.terminate();
    program.sendSignal(SIGCONT);
    const platform::ProgramEnding ending = program.wait();
    if (!landed) continue;
    tally.count("backup");
    EXPECT_EQ(ending.signalNumber, platform::BackgroundProgram::terminateSignal());
    EXPECT_FALSE(copying(run));
    EXPECT_TRUE(run.read("dir-lst.old") == list);
    EXPECT_TRUE(run.read("dir.lst") == list);
  }
  tally.check();
}

// A run killed outright while it copies the list to its backup leaves the
// copy in progress; the next complete run recognises it as its own and
// removes it, with the work files and the new file of a marker that a run cut
// off earlier left: only the list and its backup stay, beside the user's files.
TEST(Leftovers, ACompleteRunRemovesWhatKilledRunsLeft) {
  const std::string list = bigList() + bigList() + bigList();
  constexpr int kMinimumInTheBackup = 3;
  StageTally tally("kills", {{"backup", kMinimumInTheBackup}});
  for (int attempt = 0; attempt < 30 && tally.countOf("backup") < kMinimumInTheBackup; ++attempt) {
    BatchRun run;
    run.write("dir.lst", list);
    run.write("notes.txt", "the user's");
    run.write("dir-lst.mrk.new", "readfil5 is rewriting dir.lst in pl");
    run.write("../answers", "\nn\n");
    platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
    waitForMoment([&] { return copying(run) || run.exists("sortdir"); },
                  [&] { return program.running(); });
    program.sendSignal(SIGSTOP);
    program.kill();
    program.wait();
    if (!copying(run)) continue;
    tally.count("backup");
    EXPECT_TRUE(runToTheEnd(run.path(""), run.outside("answers")).exitedWith(0));
    EXPECT_EQ(run.names(), (std::vector<std::string>{"dir-lst.old", "dir.lst", "notes.txt"}));
    EXPECT_TRUE(run.read("dir-lst.old") == list);
  }
  tally.check();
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
// message that another run is sorting there. Each run is given the list's
// name only: a refused run is back at the title, where a further answer would
// be the name of another list to sort, and the input runs out there as it
// runs out at the print offer after a sort.
TEST(TwoRuns, InOneDirectoryEachListIsSortedOrUntouched) {
  constexpr int kRecordsEach = 20000;
  const std::string lists[2] = {listOf(kRecordsEach, "first"), listOf(kRecordsEach, "second")};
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
    run.write("../answers1", "l1\n");
    run.write("../answers2", "l2\n");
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
      const BatchScreen screen(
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
      // Killed once a fifth of the list is rewritten.
      const std::intmax_t record = kRecords / 5;
      const auto seen = [&] {
        return run.exists("dir-lst.mrk") &&
               recordOf(run.path("dir.lst"), record) == sorted.substr(record * 96, 96);
      };
      waitForMoment(seen, [&] { return program.running(); });
      program.sendSignal(SIGSTOP);
      program.kill();
      program.wait();
      if (!seen()) continue;  // the rewrite had ended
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
}  // namespace whole_program
