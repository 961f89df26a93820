#include "platform/process/posix_child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/process/deferred_signals.h"
#include "platform/process/ending_signals.h"
#include "test_support/process_group.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

struct Collected {
  ChildOutcome outcome;
  std::string output;
  int pieces = 0;
};

Collected runShell(const std::string& script, std::vector<std::string> environment = {}) {
  PosixChildProcessRunner runner;
  Collected result;
  result.outcome = runner.run("/bin/sh", {"-c", script}, environment, [&](std::string_view bytes) {
    result.output.append(bytes);
    ++result.pieces;
  });
  return result;
}

TEST(PosixChildProcessTest, OutputAndErrorShareOnePipeInTheOrderWritten) {
  Collected result = runShell("echo one; echo two >&2; echo three");
  EXPECT_TRUE(result.outcome.started());
  EXPECT_EQ(result.output, "one\ntwo\nthree\n");
  EXPECT_EQ(result.outcome.exitStatus, 0);
  EXPECT_FALSE(result.outcome.endingSignal);
}

TEST(PosixChildProcessTest, ArgumentsArriveUnchangedOneByOne) {
  PosixChildProcessRunner runner;
  std::string output;
  auto outcome =
      runner.run("/bin/sh", {"-c", "for a; do echo \"[$a]\"; done", "zero", "a b", "$HOME;*"}, {},
                 [&](std::string_view bytes) { output.append(bytes); });
  EXPECT_TRUE(outcome.started());
  EXPECT_EQ(output, "[a b]\n[$HOME;*]\n");  // "zero" is the script's $0
}

TEST(PosixChildProcessTest, StandardInputIsEmpty) {
  Collected result = runShell("wc -c; echo done");
  EXPECT_THAT(result.output, HasSubstr("0\ndone\n"));
}

TEST(PosixChildProcessTest, ChildGetsExactlyTheGivenEnvironmentAndTheCurrentDirectory) {
  ASSERT_EQ(setenv("READFIL5_NOT_PASSED", "leak", 1), 0);
  Collected result =
      runShell("echo \"$GIVEN|${READFIL5_NOT_PASSED:-absent}\"; pwd -P", {"GIVEN=yes please"});
  unsetenv("READFIL5_NOT_PASSED");
  std::string here = std::filesystem::canonical(std::filesystem::current_path()).string();
  EXPECT_EQ(result.output, "yes please|absent\n" + here + "\n");
}

TEST(PosixChildProcessTest, OnlyTheStandardDescriptorsReachTheChild) {
  // Deliberately without close-on-exec, as a carelessly opened file would be.
  int leaky = dup2(STDERR_FILENO, 57);
  ASSERT_EQ(leaky, 57);
  Collected result = runShell("for fd in 0 1 2 57; do [ -e /proc/$$/fd/$fd ] && echo $fd; done");
  close(leaky);
  EXPECT_EQ(result.output, "0\n1\n2\n");
}

// A signal ignored by the test program for as long as this lives.
class SignalIgnored {
 public:
  explicit SignalIgnored(int signalNumber) : signalNumber_(signalNumber) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    set_ = sigaction(signalNumber, &ignore, &previous_) == 0;
  }
  ~SignalIgnored() {
    if (set_) sigaction(signalNumber_, &previous_, nullptr);
  }
  SignalIgnored(const SignalIgnored&) = delete;
  SignalIgnored& operator=(const SignalIgnored&) = delete;
  bool set() const { return set_; }

 private:
  int signalNumber_;
  bool set_ = false;
  struct sigaction previous_ {};
};

TEST(PosixChildProcessTest, IgnoredSignalsAreResetForTheChild) {
  Collected result;
  {
    const SignalIgnored interrupts(SIGINT);
    ASSERT_TRUE(interrupts.set());
    result = runShell("kill -INT $$; echo survived");
  }
  EXPECT_EQ(result.outcome.endingSignal, SIGINT);
  EXPECT_EQ(result.output, "");
}

TEST(PosixChildProcessTest, ChildKilledBySignalIsReportedAsSuch) {
  Collected result = runShell("echo before; kill -KILL $$; echo after");
  EXPECT_TRUE(result.outcome.started());
  EXPECT_EQ(result.output, "before\n");
  EXPECT_EQ(result.outcome.endingSignal, SIGKILL);
  EXPECT_FALSE(result.outcome.exitStatus);
}

TEST(PosixChildProcessTest, ExitStatusIsReported) {
  EXPECT_EQ(runShell("exit 3").outcome.exitStatus, 3);
}

TEST(PosixChildProcessTest, ProgramsThatCannotStartAreReportedWithTheirReason) {
  auto directory = std::filesystem::temp_directory_path() / "readfil5_child_process_test";
  std::filesystem::create_directories(directory);
  auto notExecutable = directory / "plain.txt";
  std::ofstream(notExecutable) << "echo hi\n";
  chmod(notExecutable.c_str(), 0644);

  struct Case {
    std::string program;
    int expectedErrno;
  };
  for (const Case& c : {Case{(directory / "missing").string(), ENOENT},
                        Case{notExecutable.string(), EACCES}, Case{"", ENOENT}}) {
    PosixChildProcessRunner runner;
    bool called = false;
    auto outcome = runner.run(c.program, {"/C", "x"}, {}, [&](std::string_view) { called = true; });
    EXPECT_EQ(outcome.startFailure, StartFailure::other) << c.program;
    EXPECT_EQ(outcome.startErrno, c.expectedErrno) << c.program;
    EXPECT_FALSE(called);
  }
  std::filesystem::remove_all(directory);
}

TEST(PosixChildProcessTest, LargeOutputArrivesCompletely) {
  Collected result = runShell("yes abc | head -n 200000");
  EXPECT_EQ(result.output.size(), 800000u);
  EXPECT_EQ(result.output.substr(result.output.size() - 8), "abc\nabc\n");
  EXPECT_GT(result.pieces, 1);
}

TEST(PosixChildProcessTest, WhatTheCommandLeftRunningEndsWithIt) {
  // The background sleeps keep the pipe open after the shell has ended, and
  // one ignores SIGTERM: the runner returns with the shell's status once
  // nothing of the command's group is left.
  Collected result = runShell("echo $$; sleep 60 & trap '' TERM; sleep 60 & exit 3");
  ASSERT_TRUE(result.outcome.started());
  EXPECT_EQ(result.outcome.exitStatus, 3);
  const int group = std::atoi(result.output.c_str());
  ASSERT_GT(group, 0);
  EXPECT_THAT(test_support::runningProcessesOfGroup(group), ElementsAre());
}

TEST(PosixChildProcessTest, FailingSinkStopsTheChildAndPassesTheFailureOn) {
  // `yes` never ends by itself: once the reader stops, it must be stopped too.
  // It may end first, by SIGPIPE as its output is closed, and the guardian
  // with it: the word to end it is then a write to a pipe no one reads, which
  // fails with EPIPE where SIGPIPE is ignored, as the program ignores it
  // from its start (ignoreSignalsThatAreNotFaults).
  const SignalIgnored closedPipes(SIGPIPE);
  PosixChildProcessRunner runner;
  EXPECT_THROW(runner.run("/usr/bin/yes", {}, {},
                          [](std::string_view) { throw std::runtime_error("sink full"); }),
               std::runtime_error);
}

// The four requests to end are handled (as the front ends handle them) for as
// long as this lives, whatever the test program was started with: a request
// taken by the runner never reaches the handler.
class HandledEndingSignals {
 public:
  HandledEndingSignals() {
    struct sigaction action {};
    action.sa_handler = [](int) { reached = true; };
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &action, &previous_[i]);
    }
    reached = false;
  }
  ~HandledEndingSignals() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
  }
  static inline volatile sig_atomic_t reached = false;

 private:
  struct sigaction previous_[std::size(kEndingSignals)];
};

// Runs `script`, whose first output line is the number of its shell (the
// leader of the command's group); once that line is in, the program is sent
// `signalNumber`, as `kill` from outside would send it.
struct EndedRun {
  ChildOutcome outcome;
  std::string output;
  int group = -1;
  std::chrono::milliseconds took{};
};

EndedRun runAndAskToEnd(const std::string& script, int signalNumber) {
  PosixChildProcessRunner runner;
  EndedRun run;
  std::chrono::steady_clock::time_point asked;
  run.outcome = runner.run("/bin/sh", {"-c", script}, {}, [&](std::string_view bytes) {
    const bool first = run.output.find('\n') == std::string::npos;
    run.output.append(bytes);
    if (first && run.output.find('\n') != std::string::npos) {
      run.group = std::atoi(run.output.c_str());
      asked = std::chrono::steady_clock::now();
      kill(getpid(), signalNumber);
    }
  });
  run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - asked);
  return run;
}

// A request to end the program while a command hangs ends the command and
// everything it started (a grandchild in the background, processes that
// ignore SIGTERM, a command that closed its output and went on), at once, and
// the runner hands the request back instead of letting it act.
TEST(PosixChildProcessEndRequest, EndsTheWholeGroupAndHandsTheRequestBack) {
  struct Case {
    const char* what;
    const char* script;
    int signalNumber;
  };
  const Case cases[] = {
      {"a hanging command", "echo $$; exec sleep 100", SIGTERM},
      {"a hanging command", "echo $$; exec sleep 100", SIGHUP},
      {"a hanging command", "echo $$; exec sleep 100", SIGINT},
      {"a hanging command", "echo $$; exec sleep 100", SIGQUIT},
      {"a grandchild in the background", "echo $$; sleep 100 & sleep 100", SIGTERM},
      {"everything ignores SIGTERM", "trap '' TERM; echo $$; sleep 100 & sleep 100", SIGINT},
      {"its output closed", "echo $$; exec >/dev/null 2>&1; sleep 100", SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(c.signalNumber));
    HandledEndingSignals handled;
    const EndedRun run = runAndAskToEnd(c.script, c.signalNumber);
    ASSERT_GT(run.group, 0) << run.output;
    EXPECT_EQ(run.outcome.endRequest, c.signalNumber);
    EXPECT_FALSE(run.outcome.exitStatus);
    EXPECT_THAT(test_support::runningProcessesOfGroup(run.group), ElementsAre());
    EXPECT_LT(run.took, std::chrono::seconds(5));
    EXPECT_FALSE(HandledEndingSignals::reached);
    std::printf("%s, signal %d: ended in %lld ms\n", c.what, c.signalNumber,
                static_cast<long long>(run.took.count()));
  }
}

// Work that must not be cut short holds requests back, and a command that is
// part of it runs to its end: the request acts when the caller lets it.
TEST(PosixChildProcessEndRequest, ARequestTheCallerHoldsBackLetsTheCommandFinish) {
  HandledEndingSignals handled;
  EndedRun run;
  {
    const DeferredSignals held;
    run = runAndAskToEnd("echo $$; sleep 0.2; echo finished", SIGTERM);
    EXPECT_FALSE(run.outcome.endRequest);
    EXPECT_EQ(run.outcome.exitStatus, 0);
    EXPECT_THAT(run.output, HasSubstr("finished"));
    EXPECT_FALSE(HandledEndingSignals::reached);
  }
  EXPECT_TRUE(HandledEndingSignals::reached);
}

// The command runs in a group of its own, so that it can be ended with all it
// started, and an interrupt typed at the terminal reaches the program alone.
TEST(PosixChildProcessEndRequest, TheCommandLeadsAGroupOfItsOwn) {
  Collected result = runShell("echo $$; cut -d' ' -f5 /proc/$$/stat");
  EXPECT_EQ(result.output, std::to_string(std::atoi(result.output.c_str())) + "\n" +
                               std::to_string(std::atoi(result.output.c_str())) + "\n");
  EXPECT_NE(std::atoi(result.output.c_str()), getpgrp());
}

// However the program ends, SIGKILL included, nothing of the command outlives
// it: the runner's process is killed while a command runs whose processes all
// ignore SIGTERM (and one is stopped), and its whole group goes at once.
TEST(PosixChildProcessEndRequest, TheGroupEndsWhenTheProgramIsKilled) {
  for (const char* script :
       {"trap '' TERM; echo $$; sleep 100 & sleep 100",
        "trap '' TERM; echo $$; sleep 100 & kill -STOP $!; sleep 100", "echo $$; exec sleep 100"}) {
    SCOPED_TRACE(script);
    int groupPipe[2];
    ASSERT_EQ(pipe(groupPipe), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
      close(groupPipe[0]);
      PosixChildProcessRunner runner;
      runner.run("/bin/sh", {"-c", script}, {}, [&](std::string_view bytes) {
        (void)!write(groupPipe[1], bytes.data(), bytes.size());
      });
      _exit(0);
    }
    close(groupPipe[1]);
    char text[32] = {};
    ASSERT_GT(read(groupPipe[0], text, sizeof text - 1), 0);
    close(groupPipe[0]);
    const int group = std::atoi(text);
    ASSERT_GT(group, 0);
    EXPECT_THAT(test_support::runningProcessesOfGroup(group), Not(ElementsAre()));
    const auto killed = std::chrono::steady_clock::now();
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    const auto deadline = killed + std::chrono::seconds(10);
    while (!test_support::runningProcessesOfGroup(group).empty() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_THAT(test_support::runningProcessesOfGroup(group), ElementsAre());
    std::printf("killed program: its command's group gone in %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - killed)
                                           .count()));
  }
}

}  // namespace
}  // namespace platform
