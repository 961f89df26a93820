// The real binary asked to end while a command it runs hangs: the sort filter
// or the copy of the DIR file, planted on PATH as a script that starts a
// grandchild and ignores SIGTERM, or the interpreter COMSPEC names. Whatever
// the request (SIGTERM, SIGHUP, SIGINT, SIGQUIT, or an interrupt typed at the
// terminal), the command and all it started end with the program, at once; the
// program ends as that request ends it anywhere else, with its final screen,
// and the list is as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/ending_signals.h"
#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/platform/background_program.h"
#include "test_support/platform/vterm_session.h"
#include "test_support/process_group.h"
#include "test_support/whole_program/batch_run_test_support.h"
#include "test_support/whole_program/run_moments_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Generous: the program takes well under a second; the figure is printed.
constexpr auto kEndDeadline = std::chrono::seconds(5);
constexpr auto kStartDeadline = std::chrono::seconds(60);

std::string unsortedList() {
  std::string list;
  for (int i = 40; i > 0; --i) {
    list += test_support::listRecord("field a " + std::to_string(i), "field b",
                                     "key " + std::to_string(i * 37 % 41));
  }
  return list;
}

void writeScript(const fs::path& path, const std::string& text) {
  test_support::writeFile(path, "#!/bin/sh\n" + text);
  fs::permissions(path, fs::perms::owner_all);
}

// A directory of commands that hang, for PATH or COMSPEC: each notes its
// number in `stuck.pid` beside the directory, says so on its error output
// (which the program shows), and waits for ever with a grandchild, SIGTERM
// ignored by both.
class HangingCommands {
 public:
  explicit HangingCommands(const BatchRun& run)
      : directory_(run.outside("hanging")), pidFile_(run.outside("stuck.pid")) {
    fs::create_directories(directory_);
    for (const char* name : {"sort", "cp", "command.com"}) {
      writeScript(directory_ / name, "echo $$ > '" + pidFile_.string() + "'\necho \"" + name +
                                         " is stuck\" >&2\ntrap '' TERM\nsleep 100 &\nsleep 100\n");
    }
  }

  // PATH with the hanging `sort` (and, when `copyToo`, `cp`) first.
  std::string path(bool copyToo) const {
    const fs::path only = directory_.parent_path() / (copyToo ? "hanging-cp" : "hanging-sort");
    if (!fs::exists(only)) {
      fs::create_directories(only);
      fs::copy_file(directory_ / (copyToo ? "cp" : "sort"), only / (copyToo ? "cp" : "sort"));
    }
    return only.string() + ":/usr/bin:/bin";
  }
  std::string comspec() const { return (directory_ / "command.com").string(); }

  bool started() const { return fs::exists(pidFile_) && fs::file_size(pidFile_) > 0; }
  // The process group of the stuck command, found while it runs.
  int group() const {
    return test_support::processGroupOf(std::atoi(test_support::readFile(pidFile_).c_str()));
  }

 private:
  fs::path directory_;
  fs::path pidFile_;
};

// How a run that was asked to end went.
struct EndedRun {
  int signalNumber = 0;  // what ended the program, 0 when it exited
  std::chrono::milliseconds took{};
  int group = -1;
  std::vector<std::string> leftRunning;
  std::string screen;
};

// Runs readfil5 in batch mode with `environment` ("NAME=value" lines for a
// wrapper script), answers `answers`; once the command is stuck, sends it
// `signalNumber`.
EndedRun askBatchRunToEnd(BatchRun& run, const HangingCommands& commands,
                          const std::string& environment, const std::string& answers,
                          int signalNumber) {
  EndedRun result;
  const fs::path wrapper = run.outside("readfil5.sh");
  writeScript(wrapper, environment + "\nexec '" READFIL5_BINARY "'\n");
  run.write("../answers", answers);
  platform::BackgroundProgram program(wrapper.string(), run.path(""), run.outside("answers"),
                                      run.outside("screen"));
  const Clock::time_point startBy = Clock::now() + kStartDeadline;
  while (!commands.started() && program.running() && Clock::now() < startBy) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!commands.started()) {
    ADD_FAILURE() << "the command did not start";
    return result;
  }
  result.group = commands.group();
  const Clock::time_point asked = Clock::now();
  program.sendSignal(signalNumber);
  while (program.running() && Clock::now() < asked + kEndDeadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
  if (program.running()) ADD_FAILURE() << "the program did not end";
  result.signalNumber = program.wait().signalNumber;
  result.leftRunning = test_support::runningProcessesOfGroup(result.group);
  result.screen = BatchRun::readOutside(run.outside("screen"));
  return result;
}

void report(const char* what, int signalNumber, const EndedRun& ended) {
  std::printf("%s, signal %d: ended in %lld ms\n", what, signalNumber,
              static_cast<long long>(ended.took.count()));
}

TEST(HangingCommand, BatchRunEndsWithItsFinalScreenAndNothingLeftRunning) {
  for (int signalNumber : platform::kEndingSignals) {
    SCOPED_TRACE(signalNumber);
    BatchRun run;
    run.write("dir.lst", unsortedList());
    HangingCommands commands(run);
    const EndedRun ended = askBatchRunToEnd(
        run, commands, "PATH='" + commands.path(false) + "'; export PATH", "\nn\n", signalNumber);
    report("sort filter, batch", signalNumber, ended);
    EXPECT_EQ(ended.signalNumber, signalNumber);
    EXPECT_LT(ended.took, kEndDeadline);
    EXPECT_THAT(ended.leftRunning, ElementsAre());
    const BatchScreen screen(ended.screen);
    EXPECT_EQ(screen.lineCount(), 25);
    EXPECT_EQ(screen.row(12), "                            Sorting dir.lst file");
    EXPECT_THAT(ended.screen, HasSubstr("sort is stuck"));  // what the command wrote
    EXPECT_EQ(run.read("dir.lst"), unsortedList());
  }
}

// The same for the interpreter that COMSPEC names.
TEST(HangingCommand, OtherCommandsEndWithTheProgramToo) {
  {
    SCOPED_TRACE("COMSPEC");
    BatchRun run;
    run.write("dir.lst", unsortedList());
    HangingCommands commands(run);
    const EndedRun ended = askBatchRunToEnd(
        run, commands, "COMSPEC='" + commands.comspec() + "'; export COMSPEC", "\nn\n", SIGTERM);
    report("COMSPEC, batch", SIGTERM, ended);
    EXPECT_EQ(ended.signalNumber, SIGTERM);
    EXPECT_THAT(ended.leftRunning, ElementsAre());
    EXPECT_THAT(ended.screen, HasSubstr("command.com is stuck"));
    EXPECT_EQ(run.read("dir.lst"), unsortedList());
  }
  {
    SCOPED_TRACE("copy");
    // The copy of the DIR file at the print offer is the program's own: a
    // `cp` first on PATH that would hang is never started.
    BatchRun run;
    run.write("dir.lst", unsortedList());
    run.write("dir", "THE EARLIER LISTING\r\n");
    HangingCommands commands(run);
    const BatchRun::Result result = run.run("\ny\n", "PATH=" + commands.path(true));
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(commands.started());
    EXPECT_EQ(run.read("dir.old"), "THE EARLIER LISTING\r\n");
  }
}

// On the pseudo-terminal: the terminal is given back with the final screen in
// view, as for a request anywhere else.
TEST(HangingCommand, OnTheTerminalTheScreenStaysAndTheTerminalComesBack) {
  for (int signalNumber : platform::kEndingSignals) {
    SCOPED_TRACE(signalNumber);
    BatchRun run;
    run.write("dir.lst", unsortedList());
    HangingCommands commands(run);
    platform::VtermSession::Options options;
    options.workingDirectory = run.path("").string();
    options.environment = {"PATH=" + commands.path(false), "TMUX=", "STY="};
    platform::VtermSession session({READFIL5_BINARY}, options);
    ASSERT_TRUE(session.waitForText("(C/R for dir)")) << session.screenText();
    session.send("\r");
    ASSERT_TRUE(session.waitFor([&] { return commands.started(); }, kStartDeadline));
    const int group = commands.group();
    const Clock::time_point asked = Clock::now();
    session.sendSignal(signalNumber);
    const std::optional<int> status = session.waitForExit(kEndDeadline);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    std::printf("sort filter, terminal, signal %d: ended in %lld ms\n", signalNumber,
                static_cast<long long>(took.count()));
    EXPECT_EQ(status, 128 + signalNumber);
    EXPECT_THAT(test_support::runningProcessesOfGroup(group), ElementsAre());
    EXPECT_FALSE(session.onAlternateScreen());
    EXPECT_TRUE(session.cursorVisible());
    EXPECT_TRUE(session.inLineMode());
    EXPECT_TRUE(session.screenContains("Sorting dir.lst file")) << session.screenText();
    EXPECT_TRUE(session.screenContains("sort is stuck")) << session.screenText();
    EXPECT_EQ(run.read("dir.lst"), unsortedList());
  }
}

// A batch run at a terminal (its screen going to a file): Ctrl+C typed there
// interrupts the program, not the command behind its back, and the program
// ends the command and then itself as an interrupt does.
TEST(HangingCommand, AnInterruptTypedAtTheTerminalEndsTheCommandThroughTheProgram) {
  BatchRun run;
  run.write("dir.lst", unsortedList());
  HangingCommands commands(run);
  platform::VtermSession::Options options;
  options.workingDirectory = run.path("").string();
  options.environment = {"PATH=" + commands.path(false)};
  const std::string screenFile = run.outside("screen").string();
  platform::VtermSession session(
      {"/bin/sh", "-c", "exec '" READFIL5_BINARY "' > '" + screenFile + "'"}, options);
  session.send("\r");
  ASSERT_TRUE(session.waitFor([&] { return commands.started(); }, kStartDeadline));
  const int group = commands.group();
  session.sendCharacter('c', {.ctrl = true});
  const std::optional<int> status = session.waitForExit(kEndDeadline);
  EXPECT_EQ(status, 128 + SIGINT);
  EXPECT_THAT(test_support::runningProcessesOfGroup(group), ElementsAre());
  const std::string screen = BatchRun::readOutside(screenFile);
  EXPECT_EQ(BatchScreen(screen).row(12), "                            Sorting dir.lst file");
  EXPECT_EQ(run.read("dir.lst"), unsortedList());
}

// SIGKILL of the program, which nothing can hold up, while the sort filter
// hangs with a grandchild and both ignore SIGTERM: nothing of the command
// outlives the program (the figure is printed).
TEST(HangingCommand, NothingOfTheCommandOutlivesAKilledProgram) {
  BatchRun run;
  run.write("dir.lst", unsortedList());
  HangingCommands commands(run);
  const fs::path wrapper = run.outside("readfil5.sh");
  writeScript(wrapper,
              "PATH='" + commands.path(false) + "'; export PATH\nexec '" READFIL5_BINARY "'\n");
  run.write("../answers", "\nn\n");
  platform::BackgroundProgram program(wrapper.string(), run.path(""), run.outside("answers"));
  const Clock::time_point startBy = Clock::now() + kStartDeadline;
  while (!commands.started() && program.running() && Clock::now() < startBy) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(commands.started());
  const int group = commands.group();
  ASSERT_THAT(test_support::runningProcessesOfGroup(group), ::testing::Not(ElementsAre()));
  const Clock::time_point killed = Clock::now();
  program.kill();
  EXPECT_EQ(program.wait().signalNumber, SIGKILL);
  while (!test_support::runningProcessesOfGroup(group).empty() &&
         Clock::now() < killed + kEndDeadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_THAT(test_support::runningProcessesOfGroup(group), ElementsAre());
  std::printf(
      "killed program: the command's group gone in %lld ms\n",
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed).count()));
  EXPECT_EQ(run.read("dir.lst"), unsortedList());
}

// SIGTERM while the real sort filter writes a large output: by the time the
// program has ended, no process of the command's group is left, and the
// output it was writing is gone with the run's other work files.
TEST(HangingCommand, ARequestToEndWaitsForTheWholeGroup) {
  BatchRun run;
  const std::string list = test_support::scrambledList(300000, "writing", 299993);
  run.write("dir.lst", list);
  // A sort filter that notes its number, then is the system's.
  const fs::path filters = run.outside("filters");
  fs::create_directories(filters);
  const fs::path pidFile = run.outside("sort.pid");
  writeScript(filters / "sort",
              "echo $$ > '" + pidFile.string() + "'\nexec /usr/bin/sort \"$@\"\n");
  const fs::path wrapper = run.outside("readfil5.sh");
  writeScript(wrapper, "PATH='" + filters.string() +
                           ":/usr/bin:/bin'; export PATH\nexec '" READFIL5_BINARY "'\n");
  run.write("../answers", "\nn\n");
  platform::BackgroundProgram program(wrapper.string(), run.path(""), run.outside("answers"));
  const Clock::time_point startBy = Clock::now() + kStartDeadline;
  while (sizeOf(run.path("sortdir3")) <= 0 && program.running() && Clock::now() < startBy) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!program.running()) GTEST_SKIP() << "the sort was over before it could be asked to end";
  const int group =
      test_support::processGroupOf(std::atoi(test_support::readFile(pidFile).c_str()));
  ASSERT_GT(group, 0);
  ASSERT_THAT(test_support::runningProcessesOfGroup(group), ::testing::Not(ElementsAre()));
  program.terminate();
  EXPECT_EQ(program.wait().signalNumber, platform::BackgroundProgram::terminateSignal());
  EXPECT_THAT(test_support::runningProcessesOfGroup(group), ElementsAre());
  // The sort's output went with the run's other work files.
  EXPECT_FALSE(run.exists("sortdir3"));
  EXPECT_EQ(run.read("dir.lst"), list);
}

}  // namespace
}  // namespace whole_program
