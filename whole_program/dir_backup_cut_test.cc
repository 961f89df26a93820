// The copy of the earlier DIR file to dir.old cut off at many moments of the
// real binary: the program and everything it started stopped at once, then
// killed, as a power cut stops them. dir.old is then the earlier backup or
// the new copy, whole, never a part of one; and the next complete run leaves
// nothing of the copy that was cut off.

#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/platform/background_program.h"
#include "test_support/process_group.h"
#include "test_support/whole_program/batch_run_test_support.h"
#include "test_support/whole_program/run_moments_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;

// The copy goes in pieces of a quarter of a megabyte: a DIR file of 64 of
// them has more states on the way than there are moments.
constexpr int kMoments = 60;
constexpr int kMinimumInTheCopy = 50;
constexpr int kAttemptsPerMoment = 5;
constexpr std::string_view kCopyInProgress = "dir.old.readfil5-copy-";

const std::string& bigDir() {
  static const std::string dir = [] {
    std::string bytes;
    for (int line = 0; bytes.size() < (16u << 20); ++line) {
      std::string number = std::to_string(line);
      bytes += "\xBA " + number + std::string(76 - number.size(), ' ') + "\xBA\r\n";
    }
    return bytes;
  }();
  return dir;
}

const std::string kEarlierBackup = "\xC9 THE EARLIER BACKUP \xBB\r\n";

// How far the copy has come: the size of the copy in progress beside
// dir.old, or of dir.old itself while it is neither backup whole (a copy
// written in place); -1 when no copy is under way.
std::intmax_t copyProgress(const fs::path& directory) {
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().rfind(kCopyInProgress, 0) == 0) {
      return sizeOf(it->path());
    }
  }
  const std::intmax_t inPlace = sizeOf(directory / "dir.old");
  const bool whole = inPlace == static_cast<std::intmax_t>(kEarlierBackup.size()) ||
                     inPlace == static_cast<std::intmax_t>(bigDir().size());
  return whole ? -1 : inPlace;
}

void killProcessTree(platform::BackgroundProgram& program) {
  for (int child : test_support::descendantsOf(program.pid())) ::kill(child, SIGKILL);
  program.kill();
}

TEST(DirBackupCut, ACutAtAnyMomentOfTheCopyLeavesAWholeDirOld) {
  const std::string list =
      test_support::listRecord("a", "b", "BRAVO") + test_support::listRecord("a", "b", "ALPHA");
  StageTally tally("cuts", {{"copy to dir.old", kMinimumInTheCopy}});
  int earlierKept = 0;
  int copyWhole = 0;
  int otherwise = 0;
  for (int moment = 0; moment < kMoments; ++moment) {
    SCOPED_TRACE("moment " + std::to_string(moment));
    const std::intmax_t threshold = static_cast<std::intmax_t>(bigDir().size()) * moment / kMoments;
    bool landed = false;
    for (int attempt = 0; attempt < kAttemptsPerMoment && !landed; ++attempt) {
      BatchRun run;
      run.write("dir.lst", list);
      run.write("dir", bigDir());
      run.write("dir.old", kEarlierBackup);
      run.write("../answers", "\nn\n");
      {
        platform::BackgroundProgram program(READFIL5_BINARY, run.path(""), run.outside("answers"));
        const auto grown = [&] { return copyProgress(run.path("")) >= threshold; };
        waitForMoment(grown, [&] { return program.running(); });
        // A run that has ended by the time the cut comes was not cut: it
        // ended as a complete run does.
        const bool cut = program.running() && test_support::stopProcessTree(program.pid());
        landed = cut && grown();
        killProcessTree(program);
        const platform::ProgramEnding ending = program.wait();
        if (cut) {
          EXPECT_TRUE(ending.signalled());
        } else {
          EXPECT_TRUE(ending.exitedWith(0));
        }
      }
      tally.count(landed ? "copy to dir.old" : "that missed the copy");
      const std::string backup = run.read("dir.old");
      if (backup == kEarlierBackup) {
        ++earlierKept;
      } else if (backup == bigDir()) {
        ++copyWhole;
      } else {
        ++otherwise;
        ADD_FAILURE() << "dir.old holds " << backup.size() << " bytes, neither backup whole";
      }
      EXPECT_TRUE(run.read("dir") == bigDir());

      // The user starts it again: the copy is made, and what the cut left goes.
      EXPECT_EQ(BatchRun::runIn(run.path(""), "\nn\n"), 0);
      EXPECT_TRUE(run.read("dir.old") == bigDir());
      EXPECT_EQ(run.names(),
                (std::vector<std::string>{"dir", "dir-lst.old", "dir.lst", "dir.old"}));
    }
  }
  tally.check();
  std::printf("dir.old after the cuts: the earlier backup %d, the new copy whole %d, other %d\n",
              earlierKept, copyWhole, otherwise);
}

}  // namespace
}  // namespace whole_program
