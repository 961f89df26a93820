// The real binary run by a user whom the host refuses writes (through
// setpriv, as nobody): in a directory the user may not write, and on a list
// the user may only read. The causes are told as they are, a failure that
// comes back after an answer says why on the screen, and the print question
// does not come back for ever.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/platform/vterm_session.h"
#include "test_support/whole_program/batch_run_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class RefusedWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "there is no user nobody";
    asNobody_ = {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                 "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
    // The binary where nobody may reach it, wherever the build is.
    binary_ = run.outside("readfil5");
    fs::copy_file(READFIL5_BINARY, binary_);
    ASSERT_EQ(::chmod(run.outside("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(binary_.c_str(), 0755), 0);
    run.write("dir.lst", list_);
    ASSERT_EQ(::chmod(run.path("dir.lst").c_str(), 0644), 0);
  }

  std::vector<std::string> command() const {
    std::vector<std::string> words = asNobody_;
    words.push_back(binary_.string());
    return words;
  }

  const std::string list_ =
      test_support::listRecord("b", "two", "KEY B") + test_support::listRecord("a", "one", "KEY A");
  BatchRun run;
  std::vector<std::string> asNobody_;
  fs::path binary_;
};

// In a directory nobody may write (root's, mode 755), every "y" at the print
// question fails to make the DIR file for the same reason: from the second
// round on, row 23 says why, and after the third the program ends by itself
// with that screen, the line below it naming the cause.
TEST_F(RefusedWritesTest, ADirectoryTheUserMayNotWriteEndsTheQuestionWithItsCause) {
  ASSERT_EQ(::chmod(run.path("").c_str(), 0755), 0);
  platform::VtermSession::Options options;
  options.workingDirectory = run.path("").string();
  options.environment = {"TMUX=", "STY="};
  platform::VtermSession session(command(), options);
  ASSERT_TRUE(session.waitForText("(C/R for dir)")) << session.screenText();
  session.send("\r");
  ASSERT_TRUE(session.waitForText("Do you want to print")) << session.screenText();
  session.settle();
  // Row 23 after each of two answers, the question back each time.
  std::vector<std::string> rows23;
  for (int answer = 1; answer <= 2; ++answer) {
    session.send("y\r");
    session.settle();
    ASSERT_TRUE(session.running()) << "answer " << answer << "\n" << session.screenText();
    rows23.push_back(session.rowText(23));
  }
  // The third answer is the last: the program ends without asking again.
  session.send("y\r");
  EXPECT_EQ(session.waitForExit(), 0) << session.screenText();
  EXPECT_EQ(rows23[0], "     dont know the error");  // the DIR file, once
  EXPECT_THAT(rows23[1], HasSubstr(" dont know the error - "));
  EXPECT_THAT(rows23[1], HasSubstr("Permission denied"));
  // The final screen keeps the message with its cause; the line below it
  // names every cause of the run.
  EXPECT_TRUE(session.screenContains(rows23[1])) << session.screenText();
  EXPECT_TRUE(session.screenContains("readfil5: creating sortdir: Permission denied"))
      << session.screenText();
  EXPECT_EQ(run.read("dir.lst"), list_);
}

// A list nobody may only read, in a directory nobody may write in (mode
// 1777): the passes run, the first write of the rewrite is refused, and the
// cause says so, never "Bad file descriptor". The list is as it was, and no
// work file is left.
TEST_F(RefusedWritesTest, AListTheUserMayOnlyReadIsARefusedWrite) {
  ASSERT_EQ(::chmod(run.path("").c_str(), 01777), 0);
  run.write("../answers", "\nn\n");
  std::string command = "cd '" + run.path("").string() + "' &&";
  for (const std::string& word : this->command()) command += " '" + word + "'";
  command += " < ../answers > ../stdout 2> ../stderr";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0);
  const BatchScreen screen(BatchRun::readOutside(run.outside("stdout")));
  EXPECT_EQ(screen.row(23), "     dont know the error");
  const std::string errors = BatchRun::readOutside(run.outside("stderr"));
  EXPECT_THAT(errors, HasSubstr("readfil5: writing dir.lst: Permission denied"));
  EXPECT_THAT(errors, ::testing::Not(HasSubstr("Bad file descriptor")));
  EXPECT_EQ(run.read("dir.lst"), list_);
  for (const char* workFile : {"sortdir", "sortdir2", "sortdir3", "sortdir4"}) {
    EXPECT_FALSE(run.exists(workFile)) << workFile;
  }
}

}  // namespace
}  // namespace whole_program
