// The real binary on a pseudo-terminal, asked to end by each of the ending
// signals in each stage of a run: at the title, in each pass, during the sort
// and the rewrite, and in the listing. Whatever the moment, the terminal is
// given back, no half-made file is left beside the list, and the list is as it
// was, or sorted, or put right by the next run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/process/ending_signals.h"
#include "test_support/app/batch_run_test_support.h"
#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/platform/vterm_session.h"
#include "test_support/temporary_directory.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using platform::VtermSession;

// The stages, each told by what the run has made by then.
struct Stage {
  const char* name;
  bool answerYes;  // the listing comes only after a yes
  std::function<bool(const fs::path&, fs::file_time_type)> reached;
};

const std::vector<Stage>& stages() {
  static const std::vector<Stage> all = {
      {"title", false, [](const fs::path&, fs::file_time_type) { return true; }},
      {"extraction", false,
       [](const fs::path& dir, fs::file_time_type) { return fs::exists(dir / "sortdir"); }},
      {"compaction", false,
       [](const fs::path& dir, fs::file_time_type) { return fs::exists(dir / "sortdir2"); }},
      {"sort", false,
       [](const fs::path& dir, fs::file_time_type) { return fs::exists(dir / "sortdir3"); }},
      {"reorder", false,
       [](const fs::path& dir, fs::file_time_type) { return fs::exists(dir / "sortdir4"); }},
      {"rewrite", false,
       [](const fs::path& dir, fs::file_time_type before) {
         return fs::last_write_time(dir / "dir.lst") != before;
       }},
      {"listing", true,
       [](const fs::path& dir, fs::file_time_type) { return fs::exists(dir / "dir"); }},
  };
  return all;
}

// Files whose names say they were being made when the run ended: the backup's
// copy and the marker's, before they are renamed into place.
std::vector<std::string> halfMadeFiles(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("dir-lst.old.", 0) == 0 || name.rfind("dir-lst.mrk.", 0) == 0) {
      found.push_back(name);
    }
  }
  return found;
}

TEST(SignalsInEveryPass, TheTerminalComesBackAndTheListIsWhole) {
  const std::string list = test_support::scrambledList(30000, "second", 30011);
  std::string sorted;
  {
    testing::BatchRun run;
    run.write("dir.lst", list);
    ASSERT_EQ(run.run("\nn\n").status, 0);
    sorted = run.read("dir.lst");
  }
  std::map<std::string, int> signalsPerStage;
  for (int signalNumber : platform::kEndingSignals) {
    for (const Stage& stage : stages()) {
      SCOPED_TRACE(std::string(stage.name) + ", signal " + std::to_string(signalNumber));
      test_support::TemporaryDirectory directory;
      const fs::path dir = directory.path();
      std::ofstream(dir / "dir.lst", std::ios::binary) << list;
      fs::last_write_time(dir / "dir.lst",
                          fs::last_write_time(dir / "dir.lst") - std::chrono::hours(1));
      const fs::file_time_type before = fs::last_write_time(dir / "dir.lst");
      VtermSession::Options options;
      options.workingDirectory = dir.string();
      options.environment = {"TMUX=", "STY="};
      VtermSession session({READFIL5_BINARY}, options);
      ASSERT_TRUE(session.waitForText("(C/R for dir)")) << session.screenText();
      if (std::string(stage.name) != "title") session.send("\r");
      if (stage.answerYes) {
        ASSERT_TRUE(session.waitForText("Do you want to print", std::chrono::seconds(60)));
        session.send("y\r");
      }
      session.waitFor([&] { return stage.reached(dir, before) || !session.running(); },
                      std::chrono::seconds(60));
      const bool ended = !session.running();
      session.sendSignal(signalNumber);
      const std::optional<int> status = session.waitForExit(std::chrono::seconds(60));
      ASSERT_TRUE(status.has_value());
      if (!ended && *status == 128 + signalNumber) ++signalsPerStage[stage.name];

      EXPECT_FALSE(session.onAlternateScreen());
      EXPECT_TRUE(session.cursorVisible());
      EXPECT_TRUE(session.inLineMode());
      EXPECT_TRUE(halfMadeFiles(dir).empty());
      std::string after = test_support::readFile(dir / "dir.lst");
      if (after != list && after != sorted) {
        // Cut off in the rewrite: the next run puts it right.
        testing::BatchRun::runIn(dir, "\nn\n");
        after = test_support::readFile(dir / "dir.lst");
      }
      EXPECT_TRUE(after == list || after == sorted) << "the list is neither old nor sorted";
    }
  }
  for (const auto& [stage, count] : signalsPerStage) {
    std::printf("signals taken in the %s: %d\n", stage.c_str(), count);
  }
}

}  // namespace
}  // namespace app
