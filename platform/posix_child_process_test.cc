/*
 * Runs real commands through PosixChildProcessRunner and checks the bytes handed to the sink and
 * the outcome that run returns. Tests that need only a script go through runShell, which gathers
 * both in a Collected; those with their own program, arguments or sink call run directly. The
 * scripts print what the child sees, so inherited state shows up in the output. Tests that change
 * this process's environment, descriptors or signal handling do so before the run and undo it
 * right after.
 */
#include "platform/posix_child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Collected {
  ChildOutcome outcome;
  std::string output;
  // Counts the sink calls, so a test can tell whether output came in more than one piece.
  int pieces = 0;
};

// The sink fills output and pieces while the child runs; outcome is set only when run returns.
// With no second argument the child gets an empty environment, not the one of this process.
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

// The brackets mark where each argument begins and ends: "a b" must stay one argument, and
// "$HOME;*" must come through without expansion, splitting or a second command.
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
  // wc reads to the end of its input, so the script gets past it only if standard input ends.
  // HasSubstr allows for padding before the count.
  Collected result = runShell("wc -c; echo done");
  EXPECT_THAT(result.output, HasSubstr("0\ndone\n"));
}

TEST(PosixChildProcessTest, ChildGetsExactlyTheGivenEnvironmentAndTheCurrentDirectory) {
  ASSERT_EQ(setenv("READFIL5_NOT_PASSED", "leak", 1), 0);
  Collected result =
      runShell("echo \"$GIVEN|${READFIL5_NOT_PASSED:-absent}\"; pwd -P", {"GIVEN=yes please"});
  unsetenv("READFIL5_NOT_PASSED");
  // Both sides resolve links, canonical here and pwd -P in the script, so a working directory
  // reached through a link still compares equal.
  std::string here = std::filesystem::canonical(std::filesystem::current_path()).string();
  EXPECT_EQ(result.output, "yes please|absent\n" + here + "\n");
}

TEST(PosixChildProcessTest, OnlyTheStandardDescriptorsReachTheChild) {
  // Deliberately without close-on-exec, as a carelessly opened file would be.
  int leaky = dup2(STDERR_FILENO, 57);
  ASSERT_EQ(leaky, 57);
  // $$ is the shell's own process id, so the loop looks at the shell's descriptor table. If 57
  // were passed on, it would add a fourth line.
  Collected result = runShell("for fd in 0 1 2 57; do [ -e /proc/$$/fd/$fd ] && echo $fd; done");
  close(leaky);
  EXPECT_EQ(result.output, "0\n1\n2\n");
}

// An ignored signal stays ignored across exec. Without the reset the shell would outlive its own
// SIGINT and print "survived".
TEST(PosixChildProcessTest, IgnoredSignalsAreResetForTheChild) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGINT, &ignore, &previous), 0);
  Collected result = runShell("kill -INT $$; echo survived");
  sigaction(SIGINT, &previous, nullptr);
  EXPECT_EQ(result.outcome.endingSignal, SIGINT);
  EXPECT_EQ(result.output, "");
}

TEST(PosixChildProcessTest, ChildKilledBySignalIsReportedAsSuch) {
  Collected result = runShell("echo before; kill -KILL $$; echo after");
  EXPECT_TRUE(result.outcome.started());
  EXPECT_EQ(result.output, "before\n");
  EXPECT_EQ(result.outcome.endingSignal, SIGKILL);
  // A child ended by a signal has no exit status, so the field stays empty instead of holding a
  // number.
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
  // With no execute bit for anyone, even root gets EACCES.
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
  // 200000 lines of four bytes each, "abc" and the line end, make 800000. That is more than a
  // Linux pipe holds by default, so the child can finish only if the output is read while it runs.
  EXPECT_EQ(result.output.size(), 800000u);
  EXPECT_EQ(result.output.substr(result.output.size() - 8), "abc\nabc\n");
  EXPECT_GT(result.pieces, 1);
}

TEST(PosixChildProcessTest, GrandchildHoldingThePipeDoesNotHoldTheProgramUp) {
  // The background sleep keeps the pipe open after the shell has ended; the
  // runner returns while it is still alive.
  Collected result = runShell("sleep 60 & echo $!");
  ASSERT_TRUE(result.outcome.started());
  EXPECT_EQ(result.outcome.exitStatus, 0);
  pid_t grandchild = static_cast<pid_t>(std::atol(result.output.c_str()));
  // atol gives 0 when there is no number, and kill with process id 0 would hit the whole process
  // group of the test.
  ASSERT_GT(grandchild, 0);
  // Signal 0 delivers nothing and only asks whether the process exists. The sleep is then killed
  // so that it does not outlive the test.
  EXPECT_EQ(kill(grandchild, 0), 0);
  kill(grandchild, SIGKILL);
}

TEST(PosixChildProcessTest, FailingSinkStopsTheChildAndPassesTheFailureOn) {
  // `yes` never ends by itself: once the reader stops, it must be stopped too.
  PosixChildProcessRunner runner;
  EXPECT_THROW(runner.run("/usr/bin/yes", {}, {},
                          [](std::string_view) { throw std::runtime_error("sink full"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace platform
