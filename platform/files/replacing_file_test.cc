#include "platform/files/replacing_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> names(const test_support::TemporaryDirectory& directory) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(directory.path())) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

mode_t permissions(const std::string& path) {
  struct stat status;
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

TEST(ReplacingFile, ANewTargetAppearsOnlyWhenCommitted) {
  test_support::TemporaryDirectory directory;
  const std::string target = directory.file("out.lst");
  {
    ReplacingFile file(target);
    file.write("first ");
    file.write("second");
    EXPECT_FALSE(fs::exists(target));
    // The new file waits beside the target.
    const std::vector<std::string> pending = names(directory);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(pending[0].starts_with(".out.lst.")) << pending[0];
    file.commit();
  }
  EXPECT_EQ(readFile(target), "first second");
  EXPECT_EQ(names(directory), std::vector<std::string>{"out.lst"});
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(permissions(target), 0666 & ~mask);
}

TEST(ReplacingFile, AnExistingTargetKeepsItsContentsUntilCommitAndItsPermissions) {
  test_support::TemporaryDirectory directory;
  const std::string target = directory.file("out.csv");
  writeFile(target, "old");
  ::chmod(target.c_str(), 0640);
  ReplacingFile file(target);
  file.write("new");
  EXPECT_EQ(readFile(target), "old");
  file.commit();
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(permissions(target), 0640u);
}

TEST(ReplacingFile, WithoutCommitNothingChanges) {
  test_support::TemporaryDirectory directory;
  const std::string target = directory.file("out.lst");
  writeFile(target, "old");
  {
    ReplacingFile file(target);
    file.write("half of it");
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(names(directory), std::vector<std::string>{"out.lst"});
}

TEST(ReplacingFile, OnlyARegularFileIsReplaced) {
  test_support::TemporaryDirectory directory;
  writeFile(directory.file("real"), "kept");
  fs::create_symlink("real", directory.file("link"));
  fs::create_symlink("nowhere", directory.file("dangling"));
  fs::create_directory(directory.file("folder"));
  ASSERT_EQ(::mkfifo(directory.file("fifo").c_str(), 0600), 0);
  for (const char* name : {"link", "dangling", "folder", "fifo"}) {
    SCOPED_TRACE(name);
    const std::string target = directory.file(name);
    try {
      ReplacingFile file(target);
      ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& refusal) {
      EXPECT_NE(std::string(refusal.what()).find(target), std::string::npos) << refusal.what();
    }
  }
  EXPECT_EQ(readFile(directory.file("real")), "kept");
  EXPECT_EQ(fs::read_symlink(directory.file("link")), "real");
  EXPECT_EQ(names(directory),
            (std::vector<std::string>{"dangling", "fifo", "folder", "link", "real"}));
}

TEST(ReplacingFile, ALinkPutAtTheTargetMeanwhileIsNotReplaced) {
  test_support::TemporaryDirectory directory;
  writeFile(directory.file("real"), "kept");
  const std::string target = directory.file("out.lst");
  {
    ReplacingFile file(target);
    file.write("new");
    fs::create_symlink("real", target);
    EXPECT_THROW(file.commit(), std::runtime_error);
  }
  EXPECT_EQ(fs::read_symlink(target), "real");
  EXPECT_EQ(readFile(directory.file("real")), "kept");
  EXPECT_EQ(names(directory), (std::vector<std::string>{"out.lst", "real"}));
}

// The caller's last look before the rename may refuse it: the target stays.
TEST(ReplacingFile, TheLastLookBeforeTheRenameMayStopIt) {
  test_support::TemporaryDirectory directory;
  const std::string target = directory.file("out.lst");
  writeFile(target, "old");
  {
    ReplacingFile file(target);
    file.write("new");
    EXPECT_THROW(file.commit([] { throw std::runtime_error("a sort runs"); }), std::runtime_error);
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(names(directory), std::vector<std::string>{"out.lst"});
  bool looked = false;
  ReplacingFile file(target);
  file.write("new");
  file.commit([&] {
    looked = true;
    EXPECT_EQ(readFile(target), "old");
  });
  EXPECT_TRUE(looked);
  EXPECT_EQ(readFile(target), "new");
}

TEST(ReplacingFile, AMissingDirectoryIsASystemError) {
  test_support::TemporaryDirectory directory;
  const std::string target = directory.file("no/such/out.lst");
  try {
    ReplacingFile file(target);
    ADD_FAILURE() << "not refused";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOENT);
    EXPECT_NE(std::string(error.what()).find(target), std::string::npos) << error.what();
  }
}

TEST(ReplacingFile, ASignalRemovesTheNewFile) {
  for (int signalNumber :
       {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGRTMIN}) {
    SCOPED_TRACE(signalNumber);
    test_support::TemporaryDirectory directory;
    const std::string target = directory.file("out.lst");
    writeFile(target, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(signalNumber, SIG_DFL);
      ReplacingFile file(target);
      file.write("half of it");
      ::raise(signalNumber);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(names(directory), std::vector<std::string>{"out.lst"});
  }
}

TEST(ReplacingFile, AnIgnoredSignalStaysIgnored) {
  test_support::TemporaryDirectory directory;
  const std::string target = directory.file("out.lst");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGHUP, SIG_IGN);
    ReplacingFile file(target);
    file.write("all of it");
    ::raise(SIGHUP);
    file.commit();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(readFile(target), "all of it");
}

}  // namespace
}  // namespace platform
