#include "shell/shell_command_text.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "errors/raise.h"
#include "files/host_name.h"
#include "platform/files/posix_host_files.h"
#include "platform/process/posix_child_process.h"

namespace shell {
namespace {

// The script without its prelude: the rewritten command line.
std::string commandLineOf(const std::string& script) {
  size_t end = script.rfind('\n', script.size() - 2);
  return script.substr(end + 1, script.size() - end - 2);
}

// File words as they are written.
std::string asWritten(std::string_view name) { return std::string(name); }

// File words as the program's opens find them.
// File words as the program's opens find them (a name they refuse stays as
// it is written).
std::string asTheOpensFindThem(std::string_view name) {
  platform::PosixHostFiles host;
  try {
    return files::resolveName(host, name).hostPath;
  } catch (const errors::RaisedError&) {
    return std::string(name);
  }
}

TEST(ShellCommandTextTest, RewritesCommandLinesWordByWord) {
  struct Case {
    std::string_view dos;
    std::string_view shell;
  };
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
    EXPECT_EQ(commandLineOf(shellScriptFor(c.dos, asWritten)), c.shell) << c.dos;
  }
}

// Only the targets of redirections and the names given to copy are file
// words; the resolver's answer is quoted like any word.
// The copies the built-in translation carries out itself, and the command
// lines it leaves to the shell.
TEST(ShellCommandTextTest, PlainCopiesAreToldApart) {
  struct Case {
    const char* text;
    const char* source;  // nullptr: not a plain copy
    const char* target;
  } cases[] = {
      {"copy dir dir.old >nul", "dir", "dir.old"},
      {"COPY a b>NUL:", "a", "b"},
      {"copy  a  b", "a", "b"},
      {"Copy a b >nul >>nul", "a", "b"},
      {"copy a", nullptr, nullptr},
      {"copy a b c", nullptr, nullptr},
      {"copy a b >out", nullptr, nullptr},
      {"copy a b >", nullptr, nullptr},
      {"copy a b | sort", nullptr, nullptr},
      {"copy <a b c", nullptr, nullptr},
      {"copy /b a b", nullptr, nullptr},
      {"copy a+b c", nullptr, nullptr},
      {"copy nul b", nullptr, nullptr},
      {"copy a nul", nullptr, nullptr},
      {"xcopy a b", nullptr, nullptr},
      {"sort < sortdir2 >sortdir3", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<PlainCopy> copy = plainCopyOf(c.text);
    ASSERT_EQ(copy.has_value(), c.source != nullptr);
    if (copy) {
      EXPECT_EQ(copy->source, c.source);
      EXPECT_EQ(copy->target, c.target);
    }
  }
}

TEST(ShellCommandTextTest, FileWordsBecomeTheHostPathsOfTheirFiles) {
  auto upper = [](std::string_view name) {
    std::string path = "./";
    for (char c : name) path += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return path + "'x";
  };
  EXPECT_EQ(commandLineOf(shellScriptFor("sort < sortdir2 >sortdir3", upper)),
            "sort <'./SORTDIR2'\\''x' >'./SORTDIR3'\\''x'");
  EXPECT_EQ(commandLineOf(shellScriptFor("copy dir dir.old >nul", upper)),
            "copy './DIR'\\''x' './DIR.OLD'\\''x' >/dev/null 2>&1");
  EXPECT_EQ(commandLineOf(shellScriptFor("echo dir | sort", upper)), "'echo' 'dir' | sort");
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
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  std::string run(std::string_view dos,
                  std::vector<std::string> environment = {"PATH=/usr/bin:/bin"}) {
    platform::PosixChildProcessRunner runner;
    std::string output;
    auto outcome = runner.run("/bin/sh", {"-c", shellScriptFor(dos, asTheOpensFindThem)},
                              environment, [&](std::string_view bytes) { output.append(bytes); });
    EXPECT_TRUE(outcome.started());
    return output;
  }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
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
  EXPECT_EQ(read("sortdir3"),
            "\"1\"\r\n\"A\"\r\n\"a\"\r\n\"B\"\r\n\"b\"\r\n\"Zed\"\r\n\"_x\"\r\n\"\xe9t\xe9\"\r\n");
}

TEST_F(ShellCommandRunTest, CopyIsAPlainCopyThatReplacesTheTarget) {
  write("dir", std::string("box \xc9\xcd\xbb\r\n\x1a", 11));
  write("dir.old", "older and longer contents");
  EXPECT_EQ(run("copy dir dir.old >nul"), "");
  EXPECT_EQ(read("dir.old"), read("dir"));
}

// Old files in other letter cases are the files the program means: the copy
// copies the DIR file the listing will empty, the sort reads the file the
// compaction wrote.
TEST_F(ShellCommandRunTest, FileWordsNameTheFilesWhateverTheirCase) {
  write("Dir", "old listing");
  write("DIR.OLD", "older listing");
  EXPECT_EQ(run("copy dir dir.old >nul"), "");
  EXPECT_EQ(read("DIR.OLD"), "old listing");
  EXPECT_FALSE(std::filesystem::exists("dir.old"));

  write("SORTDIR2", "\"b\"\r\n\"a\"\r\n");
  EXPECT_EQ(run("sort < sortdir2 >sortdir3"), "");
  EXPECT_EQ(read("sortdir3"), "\"a\"\r\n\"b\"\r\n");
}

// The copy replaces its target as a new file: a link or a pipe in its place
// is replaced, never written through or waited on; an output redirection
// never replaces a file that is there.
TEST_F(ShellCommandRunTest, NothingIsWrittenThroughALinkOrIntoAPipe) {
  write("dir", "listing");
  write("precious", "keep");
  std::filesystem::create_symlink("precious", "dir.old");
  EXPECT_EQ(run("copy dir dir.old >nul"), "");
  EXPECT_EQ(read("precious"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink("dir.old"));
  EXPECT_EQ(read("dir.old"), "listing");

  write("sortdir2", "\"a\"\r\n");
  std::filesystem::create_symlink("precious", "sortdir3");
  run("sort < sortdir2 >sortdir3");
  EXPECT_EQ(read("precious"), "keep");
}

TEST_F(ShellCommandRunTest, CopyOfAMissingSourceIntoNulShowsNothing) {
  EXPECT_EQ(run("copy dir dir.old >nul"), "");
  EXPECT_FALSE(std::filesystem::exists("dir.old"));
}

TEST_F(ShellCommandRunTest, ShellCharactersInWordsStayPlainText) {
  write("a", "x");
  run("copy a $(touch${IFS}pwned);b >nul");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_TRUE(std::filesystem::exists("$(touch${IFS}pwned);b"));
}

TEST_F(ShellCommandRunTest, MissingSortIsReportedOnTheOutputAndLeavesAnEmptyResult) {
  write("sortdir2", "\"a\"\r\n");
  std::filesystem::create_directory("empty");
  std::string output = run("sort < sortdir2 >sortdir3",
                           {"PATH=" + (std::filesystem::current_path() / "empty").string()});
  EXPECT_NE(output.find("sort"), std::string::npos) << output;
  EXPECT_EQ(read("sortdir3"), "");
}

}  // namespace
}  // namespace shell
