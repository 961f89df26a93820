/*
 * Runs Flow on a fake terminal and checks the order of the steps, the screen, the exit status and
 * how the run closes. Each test builds a Road of small functions that note their arrival, swaps in
 * a step that raises a code, throws or breaks, and lets Flow::run carry it to the end. The
 * fixture's run() copies the results out of the finished Flow, so that the test can compare them
 * with the steps noted and the rows of the console. Tests on the interactive fixture cover the
 * endings that wait for a key.
 */
#include "app/flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/title_screen.h"
#include "console/console.h"
#include "errors/end_actions.h"
#include "errors/raise.h"
#include "errors/trap_state.h"
#include "test_support/console/screen_contents.h"
#include "test_support/platform/fake_terminal.h"

namespace app {
namespace {

using base::ErrorCode;
using Steps = std::vector<std::string>;

// How the program looked when a step began.
struct Arrival {
  std::string step;
  int windowTop, windowBottom, cursorRow, cursorColumn;
  bool trapRunning;
  ErrorCode pending;
};

// The fixture owns what Flow only holds by reference, so terminal, console, trap and end actions
// outlive each Flow that run() builds. The terminal is declared before the console because the
// console is constructed from it.
class FlowTest : public ::testing::Test {
 protected:
  explicit FlowTest(bool interactive = false) : terminal(interactive) {}

  // A road whose steps only note their arrival; the listing ends the program.
  Road recordingRoad() {
    // listingCanResume stays unset here, so a resume at the listing is taken as it stands unless a
    // test sets it. The start step calls programStart, after which raised codes go to the trap; a
    // test that replaces start without that call gets the fatal report instead.
    Road road;
    road.start = [this] {
      note("start");
      programStart(console, trap);
    };
    road.titleScreen = [this] { note("title"); };
    road.extractPass = [this] { note("extract"); };
    road.compactPass = [this] { note("compact"); };
    road.sortAndRebuild = [this] { note("sort"); };
    road.printOffer = [this] { note("offer"); };
    road.printListing = [this] {
      note("listing");
      errors::endProgram();
    };
    return road;
  }

  // The step raises `code` on its first `times` runs, then does what it did.
  static void failing(std::function<void()>& step, ErrorCode code, int times = 1,
                      std::int64_t detail = 0) {
    // The wrapper keeps a copy of the step as it was, so the step must already be set when this is
    // called. The arrival is noted before the code is raised, and so failed runs count in `ran` as
    // well.
    auto original = step;
    // The count is shared through a pointer because Flow works on a copy of the road, and a copied
    // function must go on with the same count. With times = 1 the first run sees 0 and raises; the
    // second sees 1 and goes through.
    auto failures = std::make_shared<int>(0);
    step = [=] {
      original();
      if ((*failures)++ < times) errors::raiseError(code, detail);
    };
  }

  int run(Road road, FailureRule failures = FailureRule::resume) {
    // Each call registers one more action, so a test that runs twice and counts the end actions
    // has to replace endActions and zero the counter in between.
    endActions.registerEndAction([this] { ++endActionRuns; });
    Flow flow(console, trap, endActions, std::move(road), failures);
    const int status = flow.run();
    // The Flow is local to this call; its results are copied before it goes.
    failure = flow.failure();
    causes = flow.causes();
    endSignal = flow.endSignal();
    return status;
  }

  void note(std::string step) {
    ran.push_back(step);
    const console::TextWindow window = console.textWindow();
    arrivals.push_back({step, window.top, window.bottom, console.cursorRow(),
                        console.cursorColumn(), trap.running(), trap.pendingError()});
  }

  // Columns count from 1 and both ends are included: text(23, 5, 24) takes 20 codes from index 4
  // of row 23.
  std::string text(int row, std::size_t first, std::size_t last) const {
    return rowCodes(console, row).substr(first - 1, last - first + 1);
  }

  platform::FakeTerminal terminal;
  console::Console console{terminal};
  errors::TrapState trap;
  errors::EndActions endActions;
  Steps ran;
  std::vector<Arrival> arrivals;
  int endActionRuns = 0;
  std::string failure;
  std::vector<errors::FailureCause> causes;
  int endSignal = 0;
};

// With a terminal that reports itself interactive, Flow::finish waits for a key after a break or a
// fatal report; the plain fixture takes the batch path, which skips that wait.
class InteractiveFlowTest : public FlowTest {
 protected:
  InteractiveFlowTest() : FlowTest(true) {}
};

TEST_F(FlowTest, TheRoadRunsInOrderAndEndsOnceThroughTheEndActions) {
  EXPECT_EQ(run(recordingRoad()), 0);
  EXPECT_EQ(ran, (Steps{"start", "title", "extract", "compact", "sort", "offer", "listing"}));
  EXPECT_EQ(endActionRuns, 1);
  EXPECT_EQ(terminal.finishes, 1);
  // A normal end writes nothing, and the recording steps print nothing either, so the whole screen
  // must still be blank.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(text(row, 1, 80), std::string(80, ' '));
}

TEST_F(FlowTest, TheTrapShowsItsMessageAndResumesOrEnds) {
  struct Case {
    const char* failingStep;
    ErrorCode code;
    std::size_t column;
    std::string message;
    Steps after;  // the steps that run after the failure
  } cases[] = {
      {"extract",
       ErrorCode::badFileName,
       10,
       "* * Error - invalid file name",
       {"offer", "listing"}},
      {"offer",
       ErrorCode::diskNotReady,
       10,
       "* * ERROR * * Disk Drive not ready",
       {"offer", "listing"}},
      {"extract", ErrorCode::pathNotFound, 10, "* * ERROR * * File or pathname not found", {}},
      {"compact", ErrorCode::fileNotFound, 10, "* * ERROR * * File or pathname not found", {}},
      {"sort",
       ErrorCode::inputPastEndOfFile,
       15,
       "* * * ERROR  - File not found - check file name",
       {"title", "extract", "compact", "sort", "offer", "listing"}},
      {"extract", ErrorCode::diskFull, 5, " dont know the error", {"listing"}},
      {"listing", static_cast<ErrorCode>(200), 5, " dont know the error", {"listing"}},
      {"extract",
       ErrorCode::unsortableRecord,
       5,
       "* * ERROR * * Record 7 has a quote, CR, LF or Ctrl-Z - list unchanged",
       {"title", "extract", "compact", "sort", "offer", "listing"}},
      {"sort",
       ErrorCode::backupMissing,
       5,
       "* * ERROR * * The list could not be backed up - list unchanged",
       {"title", "extract", "compact", "sort", "offer", "listing"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.failingStep) + " " + std::to_string(static_cast<int>(c.code)));
    // Every case gets its own console, trap state and end actions, so that no message, cursor
    // position or failure count is carried over from the case before.
    platform::FakeTerminal keys;
    console::Console screen(keys);
    errors::TrapState trapState;
    errors::EndActions actions;
    int closes = 0;
    actions.registerEndAction([&] { ++closes; });
    Steps steps;
    std::vector<Arrival> seen;
    bool failed = false;
    auto step = [&](std::string name) {
      // The name is captured by value because the parameter is gone once the step has been made;
      // the rest are references to locals that outlive the Flow.
      return [&, name] {
        steps.push_back(name);
        seen.push_back({name, screen.textWindow().top, screen.textWindow().bottom,
                        screen.cursorRow(), screen.cursorColumn(), trapState.running(),
                        trapState.pendingError()});
        if (name == "start") programStart(screen, trapState);
        // Only the first run of the step raises. Without the flag a step that is its own resume
        // point, such as the offer with diskNotReady, would fail again on each resume. The detail
        // 7 is the number that appears in "Record 7" of the unsortableRecord message.
        if (name == c.failingStep && !failed) {
          failed = true;
          errors::raiseError(c.code, 7);
        }
        if (name == "listing") errors::endProgram();
      };
    };
    Road road{step("start"), step("title"), step("extract"), step("compact"),
              step("sort"),  step("offer"), step("listing")};
    Flow flow(screen, trapState, actions, road);
    // The status is 0 even for the cases the trap ends, since under FailureRule::resume a failure
    // leaves it alone.
    EXPECT_EQ(flow.run(), 0);

    // The first occurrence is the run that failed, because a step raises the first time it is
    // reached. What follows it is the road from the resume point on, or nothing when the trap
    // ended the program.
    const auto failedAt = std::find(steps.begin(), steps.end(), c.failingStep);
    ASSERT_NE(failedAt, steps.end());
    EXPECT_EQ(Steps(failedAt + 1, steps.end()), c.after);
    EXPECT_EQ(rowCodes(screen, 23).substr(c.column - 1, c.message.size()), c.message);
    EXPECT_EQ(rowCodes(screen, 23).substr(0, c.column - 1), std::string(c.column - 1, ' '));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(keys.finishes, 1);
    if (!c.after.empty()) {
      // The resumed step finds the window reset, the cursor below the message,
      // the pending code and the trap-running state cleared.
      const auto failedStep = static_cast<std::size_t>(failedAt - steps.begin());
      const Arrival& resumed = seen[failedStep + 1];
      EXPECT_EQ(resumed.windowTop, 1);
      EXPECT_EQ(resumed.windowBottom, 25);
      EXPECT_EQ(resumed.cursorRow, 24);
      EXPECT_EQ(resumed.cursorColumn, 1);
      EXPECT_FALSE(resumed.trapRunning);
      EXPECT_EQ(resumed.pending, ErrorCode::none);
    }
  }
}

TEST_F(FlowTest, TheMessageTakesTheColourInForceAndTheWindowIsReset) {
  Road road = recordingRoad();
  road.sortAndRebuild = [this] {
    note("sort");
    // Foreground 12 on background 1 gives the attribute 1 * 16 + 12 = 0x1C. It is read at column 6
    // because the message starts at column 5 with a blank. The window set here must be gone when
    // the listing arrives, which is the work of the reset at the start of the trap.
    console.setColour(12, 1);
    console.setTextWindow(14, 23);
    console.moveCursor(18, 40);
    errors::raiseError(ErrorCode::diskFull);
  };
  run(road);
  EXPECT_EQ(text(23, 5, 24), " dont know the error");
  EXPECT_EQ(cellAt(console, 23, 6).attribute, 0x1C);
  ASSERT_EQ(arrivals.back().step, "listing");
  EXPECT_EQ(arrivals.back().windowBottom, 25);
}

// A code that recurs on every resume, with no prompt answered in between, ends
// the program on the third time in a row with its message in view.
TEST_F(FlowTest, ARecurringFailureResumesTwiceThenEnds) {
  Road road = recordingRoad();
  road.printListing = [this] {
    note("listing");
    errors::raiseError(ErrorCode::badFileNameOrNumber);
  };
  EXPECT_EQ(run(road), 0);
  // The first run and two resumes make three; at the third failure the trap state refuses to
  // resume.
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "listing"), 3);
  EXPECT_EQ(text(23, 5, 24), " dont know the error");
  EXPECT_EQ(endActionRuns, 1);
  EXPECT_EQ(terminal.finishes, 1);
}

TEST_F(FlowTest, ADriveThatStaysNotReadyEndsAtTheThirdPrintOffer) {
  Road road = recordingRoad();
  // 100 is far more than the runs the trap allows, so the end comes from the trap and not from the
  // step succeeding.
  failing(road.printOffer, ErrorCode::diskNotReady, 100);
  run(road);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "offer"), 3);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "listing"), 0);
  EXPECT_EQ(text(23, 10, 43), "* * ERROR * * Disk Drive not ready");
}

TEST_F(FlowTest, AnAnsweredPromptBetweenFailuresKeepsTheResumesGoing) {
  Road road = recordingRoad();
  auto failures = std::make_shared<int>(0);
  road.printOffer = [this, failures] {
    note("offer");
    console.notePromptAnswered();
    // Five failures are more than the three rounds Flow allows, yet the run goes on: that limit
    // holds only for a failure with a known cause, and this one has none. The sixth offer succeeds
    // and the listing follows.
    if ((*failures)++ < 5) errors::raiseError(ErrorCode::badFileName);
  };
  run(road);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "offer"), 6);
  EXPECT_EQ(ran.back(), "listing");
}

// The same failure of the host coming back after each answer at the print
// offer: the second time its cause shows beside the message, and after the
// third the program ends, its message and cause in view. The cause is named
// once after the end.
TEST_F(FlowTest, AFailureThatComesBackAfterEachAnswerShowsItsCauseAndEnds) {
  Road road = recordingRoad();
  const errors::FailureCause cause{"creating dir", 13};
  road.printOffer = [this, cause] {
    note("offer");
    console.notePromptAnswered();
    errors::raiseError(ErrorCode::pathFileAccessError, {.cause = cause});
  };
  // No DIR file is open for the listing: each resume asks again.
  road.listingCanResume = [] { return false; };
  EXPECT_EQ(run(road), 0);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "offer"), 3);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "listing"), 0);
  // Index 4 is column 5, where the message begins with its own blank. The cause follows after " -
  // " because this is past the first round.
  EXPECT_EQ(text(23, 1, 80).find(" dont know the error - creating dir: Permission denied"), 4u);
  // The same cause was raised three times, but noteCause adds only one that is not in the list
  // yet.
  ASSERT_EQ(causes.size(), 1u);
  EXPECT_EQ(causes[0], cause);
}

// At the title screen the user may type another name: the failure that comes
// back shows its cause but does not end the program.
TEST_F(FlowTest, AFailureThatComesBackAtTheTitleScreenShowsItsCause) {
  Road road = recordingRoad();
  auto failures = std::make_shared<int>(0);
  road.extractPass = [this, failures] {
    note("extract");
    console.notePromptAnswered();
    // Four failures pass the limit of three rounds, but Flow does not apply it when the resume
    // point is the title screen. The fifth extract succeeds.
    if ((*failures)++ < 4) {
      errors::raiseError(ErrorCode::inputPastEndOfFile, {.cause = {"dir.lst holds no records", 0}});
    }
  };
  EXPECT_EQ(run(road), 0);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "extract"), 5);
  EXPECT_EQ(ran.back(), "listing");
}

// A request to end from outside, found at a check point: the end actions run,
// the terminal is given back without waiting for a key, and the flow gives the
// signal for the process to end with; an interrupt says "*Break*".
class EndRequestFlowTest : public InteractiveFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndRequestFlowTest, EndsAtTheNextCheckPoint) {
  const int signalNumber = GetParam();
  Road road = recordingRoad();
  road.compactPass = [this, signalNumber] {
    note("compact");
    terminal.endRequestSignal = signalNumber;
    // Puts the cursor where "*Break*" would be written, so that row 14 shows whether the signal
    // was taken as an interrupt.
    console.moveCursor(14, 1);
    console.endIfRequested();
    // Must not be noted: the check point leaves the step by an exception, and the expected list of
    // steps ends with the first "compact".
    note("compact went on");
  };
  EXPECT_EQ(run(road), 0);
  EXPECT_EQ(ran, (Steps{"start", "title", "extract", "compact"}));
  EXPECT_EQ(endSignal, signalNumber);
  EXPECT_EQ(endActionRuns, 1);
  EXPECT_EQ(terminal.finishes, 1);
  EXPECT_EQ(terminal.paused, std::chrono::milliseconds(0));  // no key awaited
  EXPECT_EQ(text(14, 1, 7) == "*Break*", signalNumber == SIGINT);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndRequestFlowTest, ::testing::Values(SIGINT, SIGTERM));

TEST_F(FlowTest, ACodeBeforeTheTrapIsArmedGivesTheFatalReport) {
  Road road = recordingRoad();
  int line = 0;
  road.start = [&] {
    console.clearScreen();
    // The report gives the source line of the raise in hex, so this line must stay directly above
    // the call; a line put in between makes the expected text wrong.
    line = __LINE__ + 1;
    errors::raiseError(ErrorCode::fileNotFound);
  };
  EXPECT_EQ(run(road), 0);
  char expected[96];
  std::snprintf(expected, sizeof expected,
                "File not found in line No line number in module READFIL5 at address 0001:%04X",
                line);
  // The report begins with a line break, which leaves row 1 blank and puts the text on row 2; the
  // line break after it moves the cursor to row 3.
  EXPECT_EQ(text(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(rowCodes(console, 2).substr(0, std::string(expected).size()), expected);
  EXPECT_EQ(console.cursorRow(), 3);
  EXPECT_EQ(text(3, 1, 80), std::string(80, ' '));  // no return-to-system in batch
  EXPECT_EQ(ran, Steps{});
  EXPECT_EQ(endActionRuns, 1);
  EXPECT_EQ(terminal.finishes, 1);
}

TEST_F(InteractiveFlowTest, AtAConsoleTheFatalReportWaitsForAKey) {
  Road road = recordingRoad();
  road.start = [&] {
    console.clearScreen();
    errors::raiseError(static_cast<ErrorCode>(200));
  };
  // The key the ending waits for. The report is on row 2, its closing line break leads to row 3,
  // and the one Flow::finish adds before the prompt leads to row 4.
  terminal.typeText("x");
  run(road);
  EXPECT_EQ(text(2, 1, 17), "Unprintable error");
  EXPECT_EQ(text(4, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(endActionRuns, 1);
}

TEST_F(FlowTest, FaultsOfTheProgramItselfAreNotHandedToTheTrap) {
  Road road = recordingRoad();
  road.sortAndRebuild = [this] {
    note("sort");
    throw std::runtime_error("internal");
  };
  EXPECT_EQ(run(road), 0);
  EXPECT_EQ(ran.back(), "sort");
  // The trap is armed by now, but a standard exception other than bad_alloc goes straight to the
  // fatal report. 0005 is the number of Step::sortAndRebuild, the step that was running.
  EXPECT_EQ(text(2, 1, 76),
            "Unprintable error in line No line number in module READFIL5 at address 0005:");
  EXPECT_EQ(endActionRuns, 1);
}

TEST_F(FlowTest, MemoryRunningOutIsACodeLikeAnyOther) {
  Road road = recordingRoad();
  road.compactPass = [this] {
    note("compact");
    // Flow turns this into the outOfMemory code before its handler for other standard exceptions
    // can take it, so the trap shows its message and the road resumes at the listing.
    throw std::bad_alloc();
  };
  run(road);
  EXPECT_EQ(rowCodes(console, 2).find("Out of memory"), std::string::npos) << "no fatal report";
  EXPECT_EQ(ran.back(), "listing");
  EXPECT_EQ(text(23, 5, 24), " dont know the error");
}

// A run with one job ends at its first failure, whatever the trap's table
// would resume at, and at a break: the message stays in view, the run keeps it
// without the blanks around it, and the status is 1.
TEST_F(FlowTest, UnderTheEndRuleTheFirstFailureEndsTheRunWithStatus1) {
  struct Case {
    ErrorCode code;
    std::string failure;
  } cases[] = {
      {ErrorCode::inputPastEndOfFile, "* * * ERROR  - File not found - check file name"},
      {ErrorCode::diskFull, "dont know the error"},
      {ErrorCode::diskNotReady, "* * ERROR * * Disk Drive not ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    ran.clear();
    // Fresh end actions for each case, since run() registers another one every time and the count
    // below must be 1.
    endActions = errors::EndActions();
    endActionRuns = 0;
    Road road = recordingRoad();
    failing(road.extractPass, c.code);
    EXPECT_EQ(run(road, FailureRule::end), 1);
    // The kept text has lost its outer blanks: diskFull shows " dont know the error" on row 23 but
    // is stored without the leading one.
    EXPECT_EQ(failure, c.failure);
    EXPECT_NE(rowCodes(console, 23).find(c.failure), std::string::npos);
    EXPECT_EQ(ran, (Steps{"start", "title", "extract"}));
    EXPECT_EQ(endActionRuns, 1);
  }
  Road road = recordingRoad();
  road.printOffer = [] { throw errors::EndRequest{errors::EndKind::keyboardBreak}; };
  EXPECT_EQ(run(road, FailureRule::end), 1);
  EXPECT_EQ(failure, "*Break*");
  // Each run has its own Flow, so the status 1 and the "*Break*" of the run before do not reach
  // this one.
  EXPECT_EQ(run(recordingRoad(), FailureRule::end), 0);
  EXPECT_EQ(failure, "");
}

TEST_F(FlowTest, UnderTheEndRuleTheFatalReportIsTheFailure) {
  Road road = recordingRoad();
  // This start never calls programStart, so the code meets an unarmed trap. The compared text
  // stops before the address, whose last part changes with the line of the raise.
  road.start = [] { errors::raiseError(ErrorCode::fileNotFound); };
  EXPECT_EQ(run(road, FailureRule::end), 1);
  const std::string report = "File not found in line No line number in module READFIL5 at address";
  EXPECT_EQ(failure.substr(0, report.size()), report);
  EXPECT_EQ(rowCodes(console, 2).substr(0, report.size()), report);
}

TEST_F(FlowTest, ABreakInBatchEndsWithTheScreenAsItIs) {
  Road road = recordingRoad();
  road.titleScreen = [this] {
    note("title");
    console.moveCursor(10, 67);
    console.writeChar('*');
    throw errors::EndRequest{errors::EndKind::keyboardBreak};
  };
  run(road);
  EXPECT_EQ(ran.back(), "title");
  // In batch no line break and no prompt follow a break, so the cursor is still on the row where
  // the step left it.
  EXPECT_EQ(console.cursorRow(), 10);
  EXPECT_EQ(text(11, 1, 80), std::string(80, ' '));
  EXPECT_EQ(endActionRuns, 1);
  EXPECT_EQ(terminal.finishes, 1);
}

TEST_F(InteractiveFlowTest, ABreakAtAConsoleWaitsForAKeyOnTheNextRow) {
  Road road = recordingRoad();
  road.titleScreen = [this] {
    note("title");
    console.moveCursor(10, 67);
    throw errors::EndRequest{errors::EndKind::keyboardBreak};
  };
  terminal.typeText("x");
  run(road);
  // Flow::finish advances one line from row 10 before it prompts, which puts the text at the start
  // of row 11.
  EXPECT_EQ(text(11, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(terminal.finishes, 1);
}

TEST_F(InteractiveFlowTest, TheNormalEndNeverWaitsForAKey) {
  run(recordingRoad());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(text(row, 1, 80), std::string(80, ' '));
  // No key was typed for this run; the zero pause shows that a normal end skips the wait even at
  // an interactive terminal.
  EXPECT_EQ(terminal.paused.count(), 0);
}

}  // namespace
}  // namespace app
