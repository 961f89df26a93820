// The real binary cut off while it writes the DIR listing: killed at moments
// of the listing told from its progress (its new file made, grown to a size,
// put in place), or stopped by a full disk. The runs after it, answering "n"
// and then "y", never lose the listing the user had: "dir" and "dir.old" hold
// it whole until a complete new one takes its place.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "test_support/platform/background_program.h"
#include "test_support/whole_program/batch_run_test_support.h"
#include "test_support/whole_program/program_run_test_support.h"
#include "test_support/whole_program/run_moments_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;
using test_support::listRecord;

constexpr int kRecords = 60000;
const std::string kNewDirFile = "dir.readfil5-new";
const std::string kOlder = "AN OLDER LISTING\r\n";

std::string aList() {
  std::mt19937 random(19);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
  std::string list;
  for (int i = 0; i < kRecords; ++i) {
    std::string key;
    for (int k = 0; k < 14; ++k) key += letters[random() % letters.size()];
    list += listRecord("first " + std::to_string(i), "second", key);
  }
  return list;
}

// The listing the user has: a whole one of another list, edited by hand.
std::string earlierListing() {
  BatchRun run;
  std::string list;
  for (int i = 40; i > 0; --i) list += listRecord("a", "b", "EARLIER " + std::to_string(i));
  run.write("dir.lst", list);
  EXPECT_EQ(run.run("\ny\n").status, 0);
  std::string listing = run.read("dir");
  EXPECT_GT(listing.size(), 1000u);
  listing.replace(200, 14, "EDITED BY HAND");
  return listing;
}

const std::vector<std::string> kFilesOfARun = {"dir", "dir-lst.old", "dir.lst", "dir.old"};

class ListingKillTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    list_ = new std::string(aList());
    earlier_ = new std::string(earlierListing());
    BatchRun run;
    run.write("dir.lst", *list_);
    EXPECT_EQ(run.run("\ny\n").status, 0);
    complete_ = new std::string(run.read("dir"));
  }
  static void TearDownTestSuite() {
    delete list_;
    delete earlier_;
    delete complete_;
  }

  // A directory as the user left it: the list, and a DIR file with its backup.
  static void prepare(BatchRun& run) {
    run.write("dir.lst", *list_);
    run.write("dir", *earlier_);
    run.write("dir.old", kOlder);
  }

  // The runs after a cut-off listing: "n" keeps the earlier listing in both
  // files, "y" writes the new one and keeps the earlier one in dir.old.
  static void checkTheNextRuns(BatchRun& run, const std::string& dirBefore) {
    EXPECT_EQ(run.run("\nn\n").status, 0);
    EXPECT_TRUE(run.read("dir") == dirBefore);
    EXPECT_TRUE(run.read("dir.old") == dirBefore);
    EXPECT_EQ(run.names(), kFilesOfARun);
    EXPECT_EQ(run.run("\ny\n").status, 0);
    EXPECT_TRUE(run.read("dir") == *complete_);
    EXPECT_TRUE(run.read("dir.old") == dirBefore);
    EXPECT_EQ(run.names(), kFilesOfARun);
  }

  static std::string* list_;
  static std::string* earlier_;
  static std::string* complete_;
};

std::string* ListingKillTest::list_ = nullptr;
std::string* ListingKillTest::earlier_ = nullptr;
std::string* ListingKillTest::complete_ = nullptr;

std::uintmax_t sizeOrMinusOne(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  return error ? static_cast<std::uintmax_t>(-1) : size;
}

constexpr int kInstances = 6;
constexpr int kMomentsPerInstance = 10;
constexpr int kMoments = kInstances * kMomentsPerInstance;
constexpr int kAttemptsPerMoment = 20;

// The stages of the listing that the moments fall in. Every moment must get
// its kill (each is tried again until it does), so a stage's minimum is the
// number of its moments: moment 0 before any line of the new DIR file is
// written out, the last one once it is in the place of "dir", all the others
// while it is being written.
const std::string kBeforeAnyLine = "listing before its first line";
const std::string kWriting = "listing's writing";
const std::string kInPlace = "listing put in place";
constexpr int kMomentsBeforeAnyLine = 1;
constexpr int kMomentsInPlace = 1;
constexpr int kMomentsWriting = kMoments - kMomentsBeforeAnyLine - kMomentsInPlace;

const std::string& stageOf(int moment) {
  if (moment < kMomentsBeforeAnyLine) return kBeforeAnyLine;
  if (moment >= kMomentsBeforeAnyLine + kMomentsWriting) return kInPlace;
  return kWriting;
}

// The minimum of each stage among the moments of one instance.
std::vector<StageMinimum> minimumsOf(int instance) {
  std::vector<StageMinimum> minimums;
  for (int index = 0; index < kMomentsPerInstance; ++index) {
    const std::string& stage = stageOf(instance * kMomentsPerInstance + index);
    if (minimums.empty() || minimums.back().stage != stage) minimums.push_back({stage, 0});
    ++minimums.back().minimum;
  }
  return minimums;
}

// Each instance kills runs at its share of the moments. Moment 0 comes as
// soon as the new DIR file is there (the copy to dir.old made, no line
// written out yet), the last one once it is in the place of "dir", the others
// once the new file has grown to their share of the listing's size. The run
// is stopped as soon as its moment is seen, checked to be there, and killed.
TEST_P(ListingKillTest, AKillAtAnyMomentOfTheListingLosesNoListing) {
  StageTally tally("kills", minimumsOf(GetParam()));
  for (int index = 0; index < kMomentsPerInstance; ++index) {
    const int moment = GetParam() * kMomentsPerInstance + index;
    SCOPED_TRACE("moment " + std::to_string(moment));
    const bool inPlace = stageOf(moment) == kInPlace;
    const std::uintmax_t threshold =
        complete_->size() * static_cast<std::uintmax_t>(moment) / kMoments;
    bool reached = false;
    for (int attempt = 0; attempt < kAttemptsPerMoment && !reached; ++attempt) {
      BatchRun run;
      prepare(run);
      run.write("../answers", "\ny\n");
      platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
      const fs::path newFile = run.path(kNewDirFile);
      auto seen = [&] {
        if (inPlace) return sizeOrMinusOne(run.path("dir")) == complete_->size();
        const std::uintmax_t size = sizeOrMinusOne(newFile);
        return size != static_cast<std::uintmax_t>(-1) && size >= threshold;
      };
      waitForMoment(seen, [&] { return program.running(); });
      // Still the moment wanted: the listing not yet in place (or, for the
      // last moment, in place) when the program stopped.
      reached = stoppedWhileRunning(program) && seen() &&
                (inPlace ? !fs::exists(newFile) : run.read("dir") == *earlier_);
      program.kill();
      const bool killed = program.wait().signalled();
      reached = reached && killed;
      tally.count(reached ? stageOf(moment) : "that missed their moment");
      if (!reached) continue;

      const std::string dirNow = run.read("dir");
      EXPECT_TRUE(dirNow == (inPlace ? *complete_ : *earlier_));
      const std::string backup = run.read("dir.old");
      EXPECT_TRUE(backup == *earlier_ || backup == kOlder);
      checkTheNextRuns(run, dirNow);
    }
  }
  tally.check();
}

INSTANTIATE_TEST_SUITE_P(Moments, ListingKillTest, ::testing::Range(0, kInstances));

// The listing of "dir.lst" without a sort before it (an invalid list name
// goes straight to the print offer) meets a file size limit, which stops its
// writes as a full disk does: "dir" keeps the earlier listing, nothing of the
// new one is left, and the next runs go on as after any cut-off listing.
TEST_F(ListingKillTest, AFileSizeLimitDuringTheListingLosesNoListing) {
  BatchRun run;
  prepare(run);
  const BatchRun::Result result = run.run("a?b\ny\nn\n", "", "ulimit -f 400;");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(run.read("dir") == *earlier_);
  EXPECT_TRUE(run.read("dir.old") == *earlier_);
  EXPECT_EQ(run.names(), (std::vector<std::string>{"dir", "dir.lst", "dir.old"}));
  checkTheNextRuns(run, *earlier_);
}

// The same on a disk that is full: a small file system of its own.
TEST_F(ListingKillTest, AFullDiskDuringTheListingLosesNoListing) {
  BatchRun run;
  if (::geteuid() != 0 ||
      ::mount("tmpfs", run.path("").c_str(), "tmpfs", 0, "size=6m,mode=0755") != 0) {
    GTEST_SKIP() << "no small file system can be mounted here";
  }
  prepare(run);
  const BatchRun::Result result = run.run("a?b\ny\nn\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(run.read("dir") == *earlier_);
  EXPECT_TRUE(run.read("dir.old") == *earlier_);
  EXPECT_EQ(run.names(), (std::vector<std::string>{"dir", "dir.lst", "dir.old"}));
  EXPECT_EQ(::umount(run.path("").c_str()), 0);
}

// What runs that were cut off left beside "dir" (the start of a listing that
// never took its place, a copy to dir.old that never took the earlier one's)
// goes with the next complete run, whether it writes a listing or not: after
// the answer "n", and with --no-dir, which touches neither "dir" nor dir.old.
TEST_F(ListingKillTest, ACompleteRunWithoutAListingRemovesWhatCutOffRunsLeft) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* answers;
    std::string dirOldAfter;
  } cases[] = {
      {"the answer n", {}, "\nn\n", *earlier_},
      {"--no-dir", {"--no-dir", "dir"}, "", kOlder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.write("dir.lst", *list_);
    run.write("dir", *earlier_);
    run.write("dir.old", kOlder);
    run.write(kNewDirFile, complete_->substr(0, 4096));
    run.write("dir.old.readfil5-copy-Ab12Cd", earlier_->substr(0, 1000));
    EXPECT_EQ(run.run(READFIL5_BINARY, c.arguments, c.answers).status, 0);
    EXPECT_EQ(run.names(), kFilesOfARun);
    EXPECT_TRUE(run.read("dir") == *earlier_);
    EXPECT_TRUE(run.read("dir.old") == c.dirOldAfter);
  }
}

}  // namespace
}  // namespace whole_program
