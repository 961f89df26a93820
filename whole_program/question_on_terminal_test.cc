// The real binary with its standard input a terminal and its standard output
// piped on (readfil5 people | tail -3): a question it waits for is shown on
// the terminal, and the answer typed there is taken; the final screen still
// goes down the pipe.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/platform/vterm_session.h"
#include "test_support/temporary_directory.h"

namespace whole_program {
namespace {

using platform::VtermSession;

// As shown, each followed by a blank (the terminal's rows are read without
// their trailing blanks).
const std::string kQuestion = "Do you want to print A new Directory (DIR) file? ";
const std::string kNamePrompt = "Name of the Directory list file without .LST ext - (C/R for dir) ";

bool showsQuestion(VtermSession& session, const std::string& question) {
  return session.waitForText(question.substr(0, question.size() - 1));
}

const std::string kList =
    test_support::listRecord("b", "b", "KEY2") + test_support::listRecord("a", "a", "KEY1");
const std::string kSorted =
    test_support::listRecord("a", "a", "KEY1") + test_support::listRecord("b", "b", "KEY2");

class QuestionOnTerminalTest : public ::testing::Test {
 protected:
  QuestionOnTerminalTest() { test_support::writeFile(directory.file("people.lst"), kList); }

  // Runs `command` through the shell, "readfil5" standing for the program.
  VtermSession& start(const std::string& command) {
    VtermSession::Options options;
    options.workingDirectory = directory.path();
    session_ = std::make_unique<VtermSession>(
        std::vector<std::string>{"/bin/sh", "-c", command, READFIL5_BINARY}, options);
    return *session_;
  }

  std::string read(const std::string& name) const {
    return test_support::readFile(directory.file(name));
  }

  test_support::TemporaryDirectory directory;
  std::unique_ptr<VtermSession> session_;
};

// The question shows on standard error, the terminal, where the answer is
// typed; an answer it does not take brings it again.
TEST_F(QuestionOnTerminalTest, TheQuestionOfAListShowsWhereTheAnswerIsTyped) {
  VtermSession& session = start("\"$0\" people | cat > screen.txt");
  ASSERT_TRUE(showsQuestion(session, kQuestion)) << session.screenText();
  EXPECT_EQ(session.rowText(1) + " ", kQuestion);
  session.send("yes\r");
  ASSERT_TRUE(session.waitFor([&] { return session.rowText(2) + " " == kQuestion; }))
      << session.screenText();
  session.send("y\r");
  EXPECT_EQ(session.waitForExit(), 0) << session.screenText();
  EXPECT_EQ(session.rowText(1), kQuestion + "yes");
  EXPECT_EQ(session.rowText(2), kQuestion + "y");
  EXPECT_EQ(read("people.lst"), kSorted);
  EXPECT_NE(read("dir").find("KEY1"), std::string::npos);
  const std::string screen = read("screen.txt");
  EXPECT_NE(screen.find(kQuestion + "yes"), std::string::npos) << screen;
  // Nothing but the questions and the answers reached the terminal.
  EXPECT_EQ(session.rowText(3), "");
}

// With standard error sent elsewhere too, the question goes to the terminal
// itself; without a question (--no-dir) nothing is shown there; every prompt
// of a run with every answer typed shows as well.
TEST_F(QuestionOnTerminalTest, EachQuestionShowsOnTheTerminalAndNothingElse) {
  {
    SCOPED_TRACE("standard error in a file");
    VtermSession& session = start("\"$0\" people 2>errors.txt | cat > screen.txt");
    ASSERT_TRUE(showsQuestion(session, kQuestion)) << session.screenText();
    session.send("n\r");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(read("errors.txt"), "");
  }
  {
    SCOPED_TRACE("no question");
    VtermSession& session = start("\"$0\" --no-dir people | cat > screen.txt");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(session.screenText(), std::string(25, '\n'));
  }
  {
    SCOPED_TRACE("every answer typed");
    VtermSession& session = start("\"$0\" | cat > screen.txt");
    ASSERT_TRUE(showsQuestion(session, kNamePrompt)) << session.screenText();
    EXPECT_EQ(session.rowText(1) + " ", kNamePrompt);
    session.send("people\r");
    ASSERT_TRUE(showsQuestion(session, kQuestion)) << session.screenText();
    session.send("n\r");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(read("people.lst"), kSorted);
  }
}

}  // namespace
}  // namespace whole_program
