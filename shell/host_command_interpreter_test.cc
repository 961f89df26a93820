/*
 * Checks how a command text reaches a child process or is carried out by the interpreter itself,
 * and what is then left on the console and on disk. A scripted runner shows what would be started
 * and supplies chosen outcomes; the real runner starts true children where their effects matter.
 * Each test builds its interpreter over the fixture's console, host files and one of the two
 * runners, all held by reference. Commands use relative file names, so the fixture makes a fresh
 * directory current before the test body runs.
 */
#include "shell/host_command_interpreter.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/console.h"
#include "errors/raise.h"
#include "platform/files/posix_host_files.h"
#include "platform/process/posix_child_process.h"
#include "shell/shell_command_text.h"
#include "test_support/console/screen_contents.h"
#include "test_support/errors/error_codes.h"
#include "test_support/platform/fake_terminal.h"

namespace shell {
namespace {

using base::ErrorCode;
using errors::raisedCode;
using ::testing::HasSubstr;

// A runner that records what it was asked to start, checks what the console
// showed at that moment, and plays back output and an outcome.
class ScriptedRunner final : public platform::ChildProcessRunner {
 public:
  explicit ScriptedRunner(const console::Console& console) : console_(console) {}

  platform::ChildOutcome run(const std::string& started,
                             const std::vector<std::string>& startedWith,
                             const std::vector<std::string>& startedIn,
                             const OutputSink& onOutput) override {
    ++calls;
    program = started;
    arguments = startedWith;
    environment = startedIn;
    // Taken before any output is sent, because the interpreter hides the mark as soon as the
    // runner returns.
    markShownAtStart = console_.screen().cursorVisible;
    // The output goes over in one piece, and neither it nor the outcome is used up, so a second
    // run plays the same again.
    if (outcome.started()) onOutput(output);
    return outcome;
  }

  int calls = 0;
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  bool markShownAtStart = false;
  std::string output;
  platform::ChildOutcome outcome;

 private:
  const console::Console& console_;
};

// The interpreter picks the error code from `why` alone; `error` only travels along in the cause
// of the failure.
platform::ChildOutcome notStarted(platform::StartFailure why, int error) {
  platform::ChildOutcome outcome;
  outcome.startFailure = why;
  outcome.startErrno = error;
  return outcome;
}

class HostCommandInterpreterTest : public ::testing::Test {
 protected:
  HostCommandInterpreterTest() : console_(terminal_), scripted_(console_) {}

  void SetUp() override {
    // Kept so that TearDown can step out of the test's directory before deleting it; the next
    // SetUp could not read a current directory that no longer exists.
    previous_ = std::filesystem::current_path();
    directory_ = std::filesystem::temp_directory_path() /
                 ("readfil5_interpreter_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a broken-off run may have left, which would upset the tests that expect a file
    // to be missing.
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
    console_.clearScreen();
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  // Runs through the real child-process runner.
  void runForReal(std::string_view command, std::vector<std::string> environment) {
    HostCommandInterpreter interpreter(console_, hostFiles_, real_, std::move(environment));
    interpreter.run(command);
  }

  // A shell script that writes how many arguments it got and each of them.
  std::string argumentRecorder() {
    // The brackets show where each argument begins and ends, so a text with spaces cannot pass for
    // several arguments. The file `arguments` is named relatively and lands in the test's
    // directory, while "recorded" goes to the screen.
    std::string path = (directory_ / "recorder.sh").string();
    std::ofstream(path) << "#!/bin/sh\n"
                           "printf '%s\\n' \"$#\" > arguments\n"
                           "for a; do printf '[%s]\\n' \"$a\" >> arguments; done\n"
                           "echo recorded\n";
    // The runner starts this path directly as the program, which needs the execute permission.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  // Binary mode keeps the "\r\n" line ends comparable, and a missing file reads as an empty
  // string.
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::string rowText(int row) { return rowCodes(console_, row); }

  platform::FakeTerminal terminal_;
  console::Console console_;
  platform::PosixHostFiles hostFiles_;
  // Declared after console_, whose reference it keeps: members are built in this order and
  // destroyed in reverse.
  ScriptedRunner scripted_;
  platform::PosixChildProcessRunner real_;
  std::filesystem::path directory_;
  // Has no COMSPEC entry, so a command run with it takes the built-in translation.
  const std::vector<std::string> path_{"PATH=/usr/bin:/bin"};

 private:
  std::filesystem::path previous_;
};

// Only an entry that starts with exactly "COMSPEC=" counts, and the first such entry wins: the
// lower-case one, the one with a leading X and the later duplicate all name /nowhere, which would
// fail to start.
TEST_F(HostCommandInterpreterTest, ComspecGetsSlashCAndTheWholeTextAsTwoArguments) {
  std::string recorder = argumentRecorder();
  runForReal("sort < sortdir2 >sortdir3",
             {"comspec=/nowhere", "XCOMSPEC=/nowhere", "COMSPEC=" + recorder, "COMSPEC=/nowhere",
              "PATH=/usr/bin:/bin"});
  EXPECT_EQ(read("arguments"), "2\n[/C]\n[sort < sortdir2 >sortdir3]\n");
  EXPECT_EQ(rowText(1).substr(0, 9), "recorded ");
}

TEST_F(HostCommandInterpreterTest, WithoutComspecTheShellRunsTheRewrittenCommand) {
  // "COMSPEC" without an equals sign does not match the prefix, so /bin/sh is chosen, yet the
  // entry is still handed to the child unchanged.
  HostCommandInterpreter interpreter(console_, hostFiles_, scripted_, {"HOME=/h", "COMSPEC"});
  interpreter.run("sort < sortdir2 >sortdir3");
  EXPECT_EQ(scripted_.program, "/bin/sh");
  ASSERT_EQ(scripted_.arguments.size(), 2u);
  EXPECT_EQ(scripted_.arguments[0], "-c");
  // The expected script comes from shellScriptFor itself, so this checks the hand-over and the
  // names resolved to "./sortdir2" and "./sortdir3", not the rewriting.
  EXPECT_EQ(scripted_.arguments[1],
            shellScriptFor("sort < sortdir2 >sortdir3",
                           [](std::string_view name) { return "./" + std::string(name); }));
  EXPECT_EQ(scripted_.environment, (std::vector<std::string>{"HOME=/h", "COMSPEC"}));
}

// Tries both sides of the limit: 125 characters are refused before the cursor mark is shown, 124
// reach the runner.
TEST_F(HostCommandInterpreterTest, TextOver124CharactersRaises5AndStartsNothing) {
  HostCommandInterpreter interpreter(console_, hostFiles_, scripted_, {});
  EXPECT_EQ(raisedCode([&] { interpreter.run(std::string(125, 'x')); }),
            ErrorCode::illegalFunctionCall);
  EXPECT_EQ(scripted_.calls, 0);
  EXPECT_FALSE(console_.screen().cursorVisible);
  EXPECT_EQ(raisedCode([&] { interpreter.run(std::string(124, 'x')); }), ErrorCode::none);
  EXPECT_EQ(scripted_.calls, 1);
}

TEST_F(HostCommandInterpreterTest, InterpreterThatCannotStartRaises5Or7) {
  // With COMSPEC set, even a plain copy goes to the named program, so the missing program is
  // really asked for and fails to start.
  EXPECT_EQ(
      raisedCode([&] { runForReal("copy dir dir.old >nul", {"COMSPEC=/no/such/command.com"}); }),
      ErrorCode::illegalFunctionCall);
  EXPECT_FALSE(console_.screen().cursorVisible);

  scripted_.outcome = notStarted(platform::StartFailure::noMemory, 12);
  HostCommandInterpreter interpreter(console_, hostFiles_, scripted_, {});
  EXPECT_EQ(raisedCode([&] { interpreter.run("sort < sortdir2 >sortdir3"); }),
            ErrorCode::outOfMemory);
  // The interpreter refers to the runner, so a changed outcome takes effect without building
  // another one.
  scripted_.outcome = notStarted(platform::StartFailure::other, 7);
  EXPECT_EQ(raisedCode([&] { interpreter.run("sort < sortdir2 >sortdir3"); }),
            ErrorCode::illegalFunctionCall);
  EXPECT_FALSE(console_.screen().cursorVisible);
}

TEST_F(HostCommandInterpreterTest, CursorMarkIsShownAndPresentedWhileTheCommandRuns) {
  console_.moveCursor(7, 12);
  HostCommandInterpreter interpreter(console_, hostFiles_, scripted_, {});
  interpreter.run("sort < sortdir2 >sortdir3");
  EXPECT_TRUE(scripted_.markShownAtStart);
  ASSERT_TRUE(terminal_.lastPresented);
  // The last presented picture still has the mark, at the cursor's place, while the console's own
  // state below has it hidden again.
  EXPECT_TRUE(terminal_.lastPresented->cursorVisible);
  EXPECT_EQ(terminal_.lastPresented->cursorShape, platform::CursorShape::underline);
  EXPECT_EQ(terminal_.lastPresented->cursorRow, 7);
  EXPECT_EQ(terminal_.lastPresented->cursorColumn, 12);
  EXPECT_FALSE(console_.screen().cursorVisible);
}

TEST_F(HostCommandInterpreterTest, OutputOfTheChildLandsOnTheScreenAtTheCursor) {
  console_.setTextWindow(14, 23);
  console_.moveCursor(14, 5);
  // The shell splits the unquoted words and echo joins them with one space, so two spaces become
  // one. Starting in column 5 leaves four blanks before "hi there", and the line end moves the
  // cursor to row 15, still inside the window.
  runForReal("echo hi  there", path_);
  EXPECT_EQ(rowText(14).substr(0, 14), "    hi there  ");
  EXPECT_EQ(console_.cursorRow(), 15);
  EXPECT_EQ(console_.cursorColumn(), 1);
}

TEST_F(HostCommandInterpreterTest, CursorLeftBelowTheWindowBringsOneLineAdvance) {
  console_.setTextWindow(14, 23);
  console_.moveCursor(23, 1);
  console_.writeChar('L');
  // Row 25 lies below the window's bottom row 23, which is what makes the interpreter add a line
  // advance after the command.
  console_.moveCursor(25, 1);
  scripted_.output = "x";
  HostCommandInterpreter interpreter(console_, hostFiles_, scripted_, {});
  interpreter.run("sort < sortdir2 >sortdir3");
  EXPECT_EQ(rowText(25).substr(0, 2), "x ");
  // The advance from row 25 goes to the window's bottom row and scrolls it.
  EXPECT_EQ(console_.cursorRow(), 23);
  EXPECT_EQ(console_.cursorColumn(), 1);
  EXPECT_EQ(rowText(22)[0], 'L');

  // Row 20 is inside the window, so no advance follows and the cursor stays just behind the "x",
  // in column 2.
  console_.moveCursor(20, 1);
  interpreter.run("sort < sortdir2 >sortdir3");
  EXPECT_EQ(console_.cursorRow(), 20);
  EXPECT_EQ(console_.cursorColumn(), 2);
}

TEST_F(HostCommandInterpreterTest, CopyOfAMissingSourceShowsNothing) {
  // A copy of the picture, so later writing on the console cannot change it.
  const platform::ScreenImage before = console_.screen();
  runForReal("copy dir dir.old >nul", path_);
  EXPECT_EQ(console_.screen().cells, before.cells);
  EXPECT_FALSE(std::filesystem::exists("dir.old"));
}

// A plain copy is the translation's own, as copy is the DOS interpreter's
// own: no shell runs, the source is read from the handle it was checked on,
// and the outcome says whether the target is a whole copy. Through COMSPEC
// the interpreter copies.
TEST_F(HostCommandInterpreterTest, APlainCopyIsCarriedOutByTheProgramItself) {
  std::ofstream("dir", std::ios::binary) << "THE LISTING\r\n";
  // Mode 0640, set explicitly so that the comparison further down can show the source's
  // permissions on the target.
  std::filesystem::permissions("dir", std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_read);
  std::ofstream("dir.old", std::ios::binary) << "THE EARLIER ONE\r\n";
  // An empty answer accepts the source; other text refuses it and is put after the source's name
  // in the failure, hence the leading space.
  const auto refuseOthers = [](const platform::FileInfo& source) {
    return source.owner == 4242 ? std::string() : std::string(" belongs to someone else");
  };
  HostCommandInterpreter interpreter(console_, hostFiles_, scripted_, {"PATH=/usr/bin:/bin"});
  CommandOutcome outcome = interpreter.run("COPY dir dir.old >nul", refuseOthers);
  EXPECT_TRUE(outcome.statusKnown);
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.failure.operation, "dir belongs to someone else");
  // The refusal comes before the target is touched, so the earlier file keeps its content.
  EXPECT_EQ(read("dir.old"), "THE EARLIER ONE\r\n");

  outcome = interpreter.run("COPY dir dir.old >nul");
  EXPECT_TRUE(outcome.statusKnown);
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(read("dir.old"), "THE LISTING\r\n");
  EXPECT_EQ(std::filesystem::status("dir.old").permissions(),
            std::filesystem::status("dir").permissions());
  EXPECT_EQ(scripted_.calls, 0);

  std::filesystem::remove("dir");
  // Now the source is a link to the target. The copy does not follow it, so it fails and the
  // target stays as it was.
  std::filesystem::create_symlink("dir.old", "dir");
  outcome = interpreter.run("copy dir dir.old >nul");
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(read("dir.old"), "THE LISTING\r\n");

  HostCommandInterpreter comspec(console_, hostFiles_, scripted_, {"COMSPEC=/c.com"});
  // The check would refuse this source, but it is not consulted here: the text goes to the runner
  // as it stands.
  comspec.run("copy dir dir.old >nul", refuseOthers);
  EXPECT_EQ(scripted_.calls, 1);
  EXPECT_EQ(scripted_.arguments, (std::vector<std::string>{"/C", "copy dir dir.old >nul"}));
}

TEST_F(HostCommandInterpreterTest, SortSortsTheWorkFileIgnoringCase) {
  // Sorting gives A, a, b and then byte 0x81, which ranks after the letters; the "\r\n" line ends
  // survive.
  std::ofstream("sortdir2", std::ios::binary) << "\"b\"\r\n\"\x81\"\r\n\"A\"\r\n\"a\"\r\n";
  runForReal("sort < sortdir2 >sortdir3", path_);
  EXPECT_EQ(read("sortdir3"), "\"A\"\r\n\"a\"\r\n\"b\"\r\n\"\x81\"\r\n");
}

TEST_F(HostCommandInterpreterTest, ChildKilledBySignalOrMissingSortIsNotAnError) {
  std::string suicide = (directory_ / "suicide.sh").string();
  std::ofstream(suicide) << "#!/bin/sh\nkill -KILL $$\n";
  std::filesystem::permissions(suicide, std::filesystem::perms::owner_all);
  // The script did start, so its death by a signal is only reported in the outcome and raises
  // nothing.
  EXPECT_EQ(raisedCode([&] { runForReal("sort < sortdir2 >sortdir3", {"COMSPEC=" + suicide}); }),
            ErrorCode::none);

  std::filesystem::create_directory("empty");
  std::ofstream("sortdir2") << "\"a\"\r\n";
  console_.moveCursor(3, 1);
  EXPECT_EQ(raisedCode([&] {
              // /bin/sh is started by its full path and does not need PATH; only sort is not
              // found. The shell's complaint shows on row 3, and its redirection has already
              // created sortdir3.
              runForReal("sort < sortdir2 >sortdir3", {"PATH=" + (directory_ / "empty").string()});
            }),
            ErrorCode::none);
  EXPECT_THAT(rowText(3), HasSubstr("sort"));
  EXPECT_TRUE(std::filesystem::exists("sortdir3"));
}

}  // namespace
}  // namespace shell
