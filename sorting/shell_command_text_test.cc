/*
 * Checks the rewriting of DOS command lines in two ways: by comparing the script's last line with
 * the expected text, and by running whole scripts with /bin/sh on real files. The second group
 * works in a scratch directory that the fixture makes the current one, since the commands name
 * their files without a path. What a script prints comes back from run, and what it redirects is
 * read from the files.
 */
#include "sorting/shell_command_text.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix_child_process.h"

namespace sorting {
namespace {

// The script without its prelude: the rewritten command line.
std::string commandLineOf(const std::string& script) {
  // The search starts before the script's closing line break, so it finds the one that ends the
  // prelude. For "p\nsort\n" it finds index 1, and 4 characters from index 2 give "sort".
  size_t end = script.rfind('\n', script.size() - 2);
  return script.substr(end + 1, script.size() - end - 2);
}

TEST(ShellCommandTextTest, RewritesCommandLinesWordByWord) {
  struct Case {
    std::string_view dos;
    std::string_view shell;
  };
  // A single quote inside a word closes the quoting, adds \' and opens it again, hence the run of
  // quotes for 'q'. A redirection without a target stays as it is.
  const Case cases[] = {
      {"sort < sortdir2 >sortdir3", "sort <'sortdir2' >'sortdir3'"},
      {"copy dir dir.old >nul", "copy 'dir' 'dir.old' >/dev/null 2>&1"},
      {"COPY a b>NUL:", "copy 'a' 'b' >/dev/null 2>&1"},
      {"Sort<in>>out", "sort <'in' >>'out'"},
      {"sort <nul", "sort </dev/null"},
      {"type x | sort", "'type' 'x' | sort"},
      {"<in sort", "<'in' sort"},
      {"echo $HOME;rm -rf *`x` 'q'", "'echo' '$HOME;rm' '-rf' '*`x`' ''\\''q'\\'''"},
      {"echo sort copy", "'echo' 'sort' 'copy'"},
      {"   ", ""},
      {"sort >", "sort >"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commandLineOf(shellScriptFor(c.dos)), c.shell) << c.dos;
  }
}

// Runs the script with the real shell in a scratch directory.
class ShellCommandRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    directory_ =
        std::filesystem::temp_directory_path() /
        ("readfil5_shell_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same seed and test name may have left.
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    // Leaves the scratch directory before deleting it, so the process does not stay in a directory
    // that is gone.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  std::string run(std::string_view dos,
                  std::vector<std::string> environment = {"PATH=/usr/bin:/bin"}) {
    platform::PosixChildProcessRunner runner;
    std::string output;
    auto outcome = runner.run("/bin/sh", {"-c", shellScriptFor(dos)}, environment,
                              [&](std::string_view bytes) { output.append(bytes); });
    EXPECT_TRUE(outcome.started());
    return output;
  }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty text.
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

TEST_F(ShellCommandRunTest, SortIgnoresLetterCaseAndPutsBytesAbove127AfterTheLetters) {
  write("sortdir2",
        "\"b\"\r\n\"\xe9t\xe9\"\r\n\"A\"\r\n\"_x\"\r\n\"Zed\"\r\n\"a\"\r\n\"B\"\r\n\"1\"\r\n");
  // The locale of the caller must not matter.
  EXPECT_EQ(run("sort < sortdir2 >sortdir3", {"PATH=/usr/bin:/bin", "LC_ALL=en_US.UTF-8"}), "");
  // Every line starts with a quote, so the second byte decides. "b" came before "B" in the input
  // but follows it here: lines equal but for case are ordered by their bytes. "_" (0x5F) follows
  // "Z" (0x5A).
  EXPECT_EQ(read("sortdir3"),
            "\"1\"\r\n\"A\"\r\n\"a\"\r\n\"B\"\r\n\"b\"\r\n\"Zed\"\r\n\"_x\"\r\n\"\xe9t\xe9\"\r\n");
}

TEST_F(ShellCommandRunTest, CopyIsAPlainCopyThatReplacesTheTarget) {
  // The length 11 takes in the literal's closing zero byte, so the copy must carry that too,
  // besides 0x1A and bytes above 127. The old target is longer, so a tail left over would show.
  write("dir", std::string("box \xc9\xcd\xbb\r\n\x1a", 11));
  write("dir.old", "older and longer contents");
  EXPECT_EQ(run("copy dir dir.old >nul"), "");
  EXPECT_EQ(read("dir.old"), read("dir"));
}

TEST_F(ShellCommandRunTest, CopyOfAMissingSourceIntoNulShowsNothing) {
  EXPECT_EQ(run("copy dir dir.old >nul"), "");
  EXPECT_FALSE(std::filesystem::exists("dir.old"));
}

TEST_F(ShellCommandRunTest, ShellCharactersInWordsStayPlainText) {
  write("a", "x");
  // ${IFS} would expand to blanks in an unquoted word, so the shell could run touch although the
  // DOS word holds no blank.
  run("copy a $(touch${IFS}pwned);b >nul");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_TRUE(std::filesystem::exists("$(touch${IFS}pwned);b"));
}

TEST_F(ShellCommandRunTest, MissingSortIsReportedOnTheOutputAndLeavesAnEmptyResult) {
  write("sortdir2", "\"a\"\r\n");
  std::filesystem::create_directory("empty");
  // PATH names an empty directory, so no sort is found, while /bin/sh still starts by its full
  // path. The shell opens the output file before it looks for the command, which leaves sortdir3
  // empty.
  std::string output = run("sort < sortdir2 >sortdir3",
                           {"PATH=" + (std::filesystem::current_path() / "empty").string()});
  EXPECT_NE(output.find("sort"), std::string::npos) << output;
  EXPECT_EQ(read("sortdir3"), "");
}

}  // namespace
}  // namespace sorting
