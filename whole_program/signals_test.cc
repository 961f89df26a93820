// The real binary on a pseudo-terminal, asked to end by each of the ending
// signals in each stage of a run: at the title, in each pass, during the sort
// and the rewrite, and in the listing. Whatever the moment, the terminal is
// given back, no half-made file is left beside the list, and the list is as it
// was, or sorted, or put right by the next run.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/ending_signals.h"
#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/platform/vterm_session.h"
#include "test_support/process_group.h"
#include "test_support/system_call_steps.h"
#include "test_support/temporary_directory.h"
#include "test_support/whole_program/batch_run_test_support.h"
#include "test_support/whole_program/run_moments_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;
using platform::VtermSession;

// The list the runs sort, and what a run that nothing cuts off makes of it.
struct WholeRun {
  std::string list;
  std::string sorted;
  std::intmax_t listingSize = 0;  // of the DIR file it writes
};

// What a stage is told by: the run's directory, the list's time of writing
// before the run, the sort filter held at its gate, and what a whole run
// makes.
struct RunSeen {
  fs::path dir;
  fs::file_time_type listWritten;
  const HeldCommand* sort;
  const WholeRun* whole;
  bool has(const char* name) const { return fs::exists(dir / name); }
  bool hasLines(const char* name) const { return sizeOf(dir / name) > 0; }
  bool listUntouched() const {
    return fs::last_write_time(dir / "dir.lst") == listWritten && !has("dir-lst.mrk");
  }
  // At most half of the listing written: the rest, with many of the points
  // where a request to end is carried out, still ahead (the last comes a few
  // rows before the end).
  bool listingHasHalfAhead() const {
    const std::intmax_t written = sizeOf(dir / "dir.readfil5-new");
    return written >= 0 && written <= whole->listingSize / 2;
  }
};

// Where the program waits on its way to a stage, for the test to let it go
// on: at the name prompt, for the sort filter held at its gate, at the
// question whether to print (the listing comes only after a yes).
enum class Gate { namePrompt, heldSort, printQuestion };

// The stages, each told by what the run has made by then: `seen` is the
// moment to stop the program at, `still` checks, with the program stopped,
// that it is still in the stage when the signal comes, with a point ahead in
// the stage where the program carries out a request to end.
struct Stage {
  const char* name;
  Gate from;
  std::function<bool(const RunSeen&)> seen;
  std::function<bool(const RunSeen&)> still;
  bool answerYes() const { return from == Gate::printQuestion; }
};

const std::vector<Stage>& stages() {
  static const std::vector<Stage> all = {
      {"title", Gate::namePrompt, [](const RunSeen&) { return true; },
       [](const RunSeen& run) { return !run.has("sortdir"); }},
      {"extraction", Gate::namePrompt, [](const RunSeen& run) { return run.hasLines("sortdir"); },
       [](const RunSeen& run) { return !run.has("sortdir2"); }},
      {"compaction", Gate::namePrompt, [](const RunSeen& run) { return run.hasLines("sortdir2"); },
       [](const RunSeen& run) { return !run.has("sortdir3"); }},
      {"sort", Gate::heldSort, [](const RunSeen& run) { return run.sort->held(); },
       [](const RunSeen& run) { return !run.has("sortdir4"); }},
      {"reorder", Gate::heldSort, [](const RunSeen& run) { return run.hasLines("sortdir4"); },
       [](const RunSeen& run) { return run.listUntouched(); }},
      {"rewrite", Gate::heldSort,
       [](const RunSeen& run) {
         return fs::last_write_time(run.dir / "dir.lst") != run.listWritten;
       },
       [](const RunSeen& run) {
         return run.has("dir-lst.mrk") &&
                rewriteHasHalfAhead(run.dir / "dir.lst", run.whole->list, run.whole->sorted);
       }},
      {"listing", Gate::printQuestion,
       [](const RunSeen& run) { return run.hasLines("dir.readfil5-new"); },
       [](const RunSeen& run) { return run.listingHasHalfAhead(); }},
  };
  return all;
}

// Every stage gets each ending signal once: a run whose stop came too late
// for its stage (where the program cannot be let go on a system call at a
// time) is tried again, up to kAttempts times.
constexpr int kSignalsPerStage = static_cast<int>(std::size(platform::kEndingSignals));
constexpr int kAttempts = 5;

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

// The work files and the marker: none may outlast a run that was stopped.
std::vector<std::string> workFilesLeft(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("sortdir", 0) == 0 || name == "dir-lst.mrk") found.push_back(name);
  }
  return found;
}

// A run on a pseudo-terminal on the whole run's list, taken to `stage` and
// stopped there (SIGSTOP): `inStage` tells whether it was stopped in time,
// still in the stage. The program is taken to the stage's gate, where it
// waits, then let go on a system call at a time until the stage is seen, so
// that the stop comes there however busy the machine is. Whatever comes next
// is the caller's: a signal, a key, SIGCONT.
class RunStoppedInStage {
 public:
  RunStoppedInStage(const Stage& stage, const WholeRun& whole)
      : dir(fs::path(directory_.path()) / "work"),
        sort_(fs::path(directory_.path()) / "held", "sort") {
    fs::create_directories(dir);
    std::ofstream(dir / "dir.lst", std::ios::binary) << whole.list;
    fs::last_write_time(dir / "dir.lst",
                        fs::last_write_time(dir / "dir.lst") - std::chrono::hours(1));
    if (stage.from != Gate::heldSort) sort_.letGo();
    const RunSeen seen{dir, fs::last_write_time(dir / "dir.lst"), &sort_, &whole};
    VtermSession::Options options;
    options.workingDirectory = dir.string();
    options.environment = {"TMUX=", "STY=", "PATH=" + sort_.pathVariable()};
    session = std::make_unique<VtermSession>(std::vector<std::string>{READFIL5_BINARY}, options);
    if (!session->waitForText("(C/R for dir)")) {
      ADD_FAILURE() << session->screenText();
      return;
    }
    std::function<void()> letGo = [&] { session->send("\r"); };
    if (stage.from != Gate::namePrompt) {
      session->send("\r");
      const bool atGate = stage.from == Gate::heldSort
                              ? session->waitFor([&] { return sort_.held(); }, kGateDeadline)
                              : session->waitForText("Do you want to print", kGateDeadline);
      if (!atGate) {
        ADD_FAILURE() << session->screenText();
        return;
      }
      letGo = stage.from == Gate::heldSort ? std::function<void()>([&] { sort_.letGo(); })
                                           : [&] { session->send("y\r"); };
    }
    inStage = stopAt([&] { return stage.seen(seen); }, letGo) && stage.still(seen);
  }

 private:
  static constexpr auto kGateDeadline = std::chrono::seconds(60);

  // Lets the program, waiting at its gate, go on (`letGo`) until `seen`
  // holds, and stops it there; false when it ended first.
  bool stopAt(const std::function<bool()>& seen, const std::function<void()>& letGo) {
    // At the gate already (the title, the held sort).
    if (seen()) return test_support::stopProcess(session->pid());
    const test_support::StepOutcome stepped =
        test_support::stepToMoment(session->pid(), letGo, seen, [&] { session->readWritten(); });
    if (stepped != test_support::StepOutcome::notFollowed) {
      return stepped == test_support::StepOutcome::reached;
    }
    // Where no process may follow another: looked for while it runs, which a
    // busy machine may make too late.
    letGo();
    const auto deadline = std::chrono::steady_clock::now() + kGateDeadline;
    while (!seen() && session->running() && std::chrono::steady_clock::now() < deadline) {
      session->pump(std::chrono::milliseconds(1));
    }
    return session->running() && test_support::stopProcess(session->pid()) && seen();
  }

  test_support::TemporaryDirectory directory_;

 public:
  const fs::path dir;
  std::unique_ptr<VtermSession> session;
  bool inStage = false;

 private:
  HeldCommand sort_;
};

// The list the runs sort. Let go a system call at a time, a run meets each
// stage exactly, and a short list does (each stage still has many of the
// points where a request to end is carried out). Where no process may follow
// another, a stage is looked for while the run goes on, and a long list makes
// each last long enough for that.
std::string listToSort() {
  return test_support::canFollowChildren() ? test_support::scrambledList(3000, "second", 3001)
                                           : test_support::scrambledList(30000, "second", 30011);
}

// What a run that nothing cuts off makes of `list`.
WholeRun wholeRunOf(const std::string& list) {
  BatchRun run;
  run.write("dir.lst", list);
  EXPECT_EQ(run.run("\ny\n").status, 0);
  return {list, run.read("dir.lst"), sizeOf(run.path("dir"))};
}

// A run that was asked to end: the terminal given back, no half-made copy and
// no work file or marker left, the list `expected` (sorted only when the sort
// was complete: the listing comes after it).
void expectEndedWhole(const VtermSession& session, const fs::path& dir,
                      const std::string& expected) {
  EXPECT_FALSE(session.onAlternateScreen());
  EXPECT_TRUE(session.cursorVisible());
  EXPECT_TRUE(session.inLineMode());
  EXPECT_TRUE(halfMadeFiles(dir).empty());
  EXPECT_TRUE(workFilesLeft(dir).empty());
  EXPECT_TRUE(test_support::readFile(dir / "dir.lst") == expected) << "the list is not as it was";
}

TEST(SignalsInEveryPass, TheTerminalComesBackAndTheListIsWhole) {
  const WholeRun whole = wholeRunOf(listToSort());
  std::vector<StageMinimum> minimums;
  for (const Stage& stage : stages()) minimums.push_back({stage.name, kSignalsPerStage});
  StageTally tally("signals", minimums);
  for (int signalNumber : platform::kEndingSignals) {
    for (const Stage& stage : stages()) {
      SCOPED_TRACE(std::string(stage.name) + ", signal " + std::to_string(signalNumber));
      bool landed = false;
      for (int attempt = 0; attempt < kAttempts && !landed; ++attempt) {
        RunStoppedInStage run(stage, whole);
        VtermSession& session = *run.session;
        const fs::path& dir = run.dir;
        landed = run.inStage;
        session.sendSignal(signalNumber);
        session.sendSignal(SIGCONT);
        const std::optional<int> status = session.waitForExit(std::chrono::seconds(60));
        ASSERT_TRUE(status.has_value());
        landed = landed && *status == 128 + signalNumber;
        tally.count(landed ? stage.name : "that missed their stage");

        expectEndedWhole(session, dir, stage.answerYes() ? whole.sorted : whole.list);
      }
    }
  }
  tally.check();
}

// Ctrl+C typed at the terminal while the program works (the passes, the sort,
// the rewrite, the listing) interrupts it as SIGINT does: the command ended,
// the list as it was (put back from the backup when the rewrite had begun; a
// listing comes after a complete sort), no work file, marker or half-made copy
// left, the terminal given back with "*Break*" on the final screen. The
// program is stopped in the stage, the key typed, and the program let go on.
TEST(CtrlCInEveryStage, StopsTheWorkAndLeavesTheListWhole) {
  const WholeRun whole = wholeRunOf(listToSort());
  constexpr int kKeysPerStage = 3;
  std::vector<StageMinimum> minimums;
  for (const Stage& stage : stages()) {
    if (std::string(stage.name) != "title") minimums.push_back({stage.name, kKeysPerStage});
  }
  StageTally tally("Ctrl+C", minimums);
  for (const Stage& stage : stages()) {
    if (std::string(stage.name) == "title") continue;  // there Ctrl+C is a break
    SCOPED_TRACE(stage.name);
    for (int attempt = 0;
         attempt < kKeysPerStage * kAttempts && tally.countOf(stage.name) < kKeysPerStage;
         ++attempt) {
      RunStoppedInStage run(stage, whole);
      VtermSession& session = *run.session;
      const fs::path& dir = run.dir;
      const bool inStage = run.inStage;
      session.sendCharacter('c', {.ctrl = true});
      const auto typed = std::chrono::steady_clock::now();
      // The terminal turns the key into SIGINT on its own time: the program
      // goes on only once it is there.
      if (inStage) {
        EXPECT_TRUE(test_support::waitUntilSignalPending(session.pid(), SIGINT));
      }
      session.sendSignal(SIGCONT);
      const std::optional<int> status = session.waitForExit(std::chrono::seconds(60));
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - typed);
      ASSERT_TRUE(status.has_value());
      if (!inStage) {
        tally.count("that missed their stage");
        continue;
      }
      tally.count(stage.name);
      std::printf("Ctrl+C in the %s: ended in %lld ms\n", stage.name,
                  static_cast<long long>(took.count()));
      EXPECT_EQ(*status, 128 + SIGINT);
      EXPECT_TRUE(session.screenContains("*Break*")) << session.screenText();
      expectEndedWhole(session, dir, stage.answerYes() ? whole.sorted : whole.list);
    }
  }
  tally.check();
}

// Keys typed while the program works still answer the next prompt, as the
// terminal's quit and suspend keys among them (Ctrl+\ moves right, Ctrl+Z is
// typed): only the interrupt key interrupts.
TEST(CtrlCInEveryStage, OtherKeysTypedWhileTheProgramWorksAnswerTheNextPrompt) {
  test_support::TemporaryDirectory directory;
  const fs::path dir = fs::path(directory.path()) / "work";
  fs::create_directories(dir);
  const std::string list = test_support::scrambledList(300, "second", 293);
  std::ofstream(dir / "dir.lst", std::ios::binary) << list;
  HeldCommand sort(fs::path(directory.path()) / "held", "sort");
  VtermSession::Options options;
  options.workingDirectory = dir.string();
  options.environment = {"TMUX=", "STY=", "PATH=" + sort.pathVariable()};
  VtermSession session({READFIL5_BINARY}, options);
  ASSERT_TRUE(session.waitForText("(C/R for dir)")) << session.screenText();
  session.send("\r");
  ASSERT_TRUE(session.waitFor([&] { return sort.held(); }, std::chrono::seconds(60)));
  // Ctrl+Z typed and taken back, Ctrl+\ (a blank at the end) taken back, n.
  session.send("\x1a\x08\x1c\x08n\r");
  session.pump(std::chrono::milliseconds(100));
  EXPECT_TRUE(session.running());
  sort.letGo();
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(60)), 0) << session.screenText();
  EXPECT_TRUE(session.screenContains("Do you want to print A new Directory (DIR) file? n"))
      << session.screenText();
  EXPECT_NE(test_support::readFile(dir / "dir.lst"), list);  // sorted
  EXPECT_TRUE(workFilesLeft(dir).empty());
}

}  // namespace
}  // namespace whole_program
