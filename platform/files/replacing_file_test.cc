/*
 * Drives ReplacingFile through open, write and commit in scratch directories and checks what is
 * left there: the target's bytes and permissions, and that no new file stays behind. FakeHostFiles
 * lets a test fail or shorten a chosen host call. The signal tests fork and use PosixHostFiles,
 * since the signal is meant to end the process. Many tests hold the ReplacingFile in an inner
 * block, so that its destructor has run before the last checks. Only one may be pending in a
 * process, so one must be committed, failed or destroyed before the next is opened.
 */
#include "platform/files/replacing_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/posix_host_files.h"
#include "test_support/file_bytes.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::writeFile;
using Stage = ReplacingFile::Stage;

// The mask 07777 keeps the set-user, set-group and sticky bits as well as the nine access bits, so
// a stray one would fail a comparison.
mode_t permissions(const std::string& path) {
  struct stat status;
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

// Opens `file` and writes `bytes` to it; whether both went well.
bool openAndWrite(ReplacingFile& file, std::string_view bytes) {
  // The write is skipped when open() fails: write() without a handle would set failedStage() to
  // writing and hide the step that really failed.
  return file.open().ok() && file.write(bytes).ok();
}

class ReplacingFileTest : public ::testing::Test {
 protected:
  test_support::TemporaryDirectory directory;
  FakeHostFiles host;
  // Built from directory, so it must stay declared after it.
  const std::string target = directory.file("out.lst");
};

TEST_F(ReplacingFileTest, ANewTargetAppearsOnlyWhenCommitted) {
  {
    ReplacingFile file(host, target);
    ASSERT_TRUE(file.open().ok());
    EXPECT_TRUE(file.write("first ").ok());
    EXPECT_TRUE(file.write("second").ok());
    EXPECT_FALSE(fs::exists(target));
    // The new file stands beside the target, hidden.
    const std::vector<std::string> pending = directory.names();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(pending[0].starts_with(".out.lst.")) << pending[0];
    EXPECT_TRUE(file.commit().ok());
  }
  EXPECT_EQ(readFile(target), "first second");
  EXPECT_EQ(directory.names(), std::vector<std::string>{"out.lst"});
  // The mask can only be read by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With no target at open(), commit() sets no permissions and the file keeps what creation gave
  // it: a mask of 022 leaves 0644.
  EXPECT_EQ(permissions(target), 0666 & ~mask);
}

TEST_F(ReplacingFileTest, AnExistingTargetKeepsItsContentsUntilCommitAndItsPermissions) {
  writeFile(target, "old");
  ::chmod(target.c_str(), 0640);
  ReplacingFile file(host, target);
  ASSERT_TRUE(openAndWrite(file, "new"));
  EXPECT_EQ(readFile(target), "old");
  // Nobody but its owner may read it while it is incomplete.
  ASSERT_EQ(directory.names().size(), 2u);
  // The new file's name starts with a dot, which sorts before the o of out.lst, so it is the first
  // of the two.
  EXPECT_EQ(permissions(directory.file(directory.names()[0])), 0600u);
  ASSERT_TRUE(file.commit().ok());
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(permissions(target), 0640u);
}

// The permission bits come back as they were, the owner's too: a target its
// owner made read-only stays read-only.
TEST_F(ReplacingFileTest, EveryPermissionBitOfTheTargetComesBack) {
  // Modes without a write bit work too, because the rename needs write access to the directory,
  // not to the file it replaces.
  for (const mode_t mode : {0444u, 0400u, 0604u, 0755u}) {
    SCOPED_TRACE(mode);
    writeFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ReplacingFile file(host, target);
    ASSERT_TRUE(openAndWrite(file, "new"));
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(permissions(target), mode);
  }
}

TEST_F(ReplacingFileTest, WithoutCommitNothingChanges) {
  writeFile(target, "old");
  {
    ReplacingFile file(host, target);
    ASSERT_TRUE(openAndWrite(file, "half of it"));
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(directory.names(), std::vector<std::string>{"out.lst"});
}

TEST_F(ReplacingFileTest, OnlyARegularFileIsReplaced) {
  writeFile(directory.file("real"), "kept");
  fs::create_symlink("real", directory.file("link"));
  // A link to nothing must be refused as a link; were it followed, it would look like a missing
  // target and be accepted.
  fs::create_symlink("nowhere", directory.file("dangling"));
  fs::create_directory(directory.file("folder"));
  // The fifo stands for what is neither file, link nor directory: lookAtTarget gives other with
  // targetNotRegular only for the device kind.
  ASSERT_EQ(::mkfifo(directory.file("fifo").c_str(), 0600), 0);
  const struct {
    const char* name;
    HostFailure refusal;
  } cases[] = {
      {"link", HostFailure::linkRefused},
      {"dangling", HostFailure::linkRefused},
      {"folder", HostFailure::isDirectory},
      {"fifo", HostFailure::other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplacingFile file(host, directory.file(c.name));
    EXPECT_EQ(file.open().failure(), c.refusal);
    // The stage is read before the two calls below, since both find no handle and set it to
    // writing.
    EXPECT_EQ(file.failedStage(), Stage::targetNotRegular);
    EXPECT_FALSE(file.write("new").ok());
    EXPECT_FALSE(file.commit().ok());
  }
  EXPECT_EQ(readFile(directory.file("real")), "kept");
  EXPECT_EQ(fs::read_symlink(directory.file("link")), "real");
  EXPECT_EQ(directory.names(),
            (std::vector<std::string>{"dangling", "fifo", "folder", "link", "real"}));
}

TEST_F(ReplacingFileTest, ALinkPutAtTheTargetMeanwhileIsNotReplaced) {
  writeFile(directory.file("real"), "kept");
  {
    ReplacingFile file(host, target);
    ASSERT_TRUE(openAndWrite(file, "new"));
    // open() saw nothing at the target, so only the second look, inside commit(), can find this
    // link.
    fs::create_symlink("real", target);
    EXPECT_EQ(file.commit().failure(), HostFailure::linkRefused);
    EXPECT_EQ(file.failedStage(), Stage::targetNotRegular);
    // Checked while the object still lives: the failed commit has removed the new file itself,
    // without waiting for the destructor.
    EXPECT_EQ(directory.names(), (std::vector<std::string>{"out.lst", "real"}));
  }
  EXPECT_EQ(fs::read_symlink(target), "real");
  EXPECT_EQ(readFile(directory.file("real")), "kept");
  EXPECT_EQ(directory.names(), (std::vector<std::string>{"out.lst", "real"}));
}

// The caller's last look before the rename may refuse it: the target stays.
TEST_F(ReplacingFileTest, TheLastLookBeforeTheRenameMayStopIt) {
  writeFile(target, "old");
  {
    // The throw leaves commit() with the handle closed but the new file still pending. The block's
    // end removes it; otherwise the open() further down would throw std::logic_error.
    ReplacingFile file(host, target);
    ASSERT_TRUE(openAndWrite(file, "new"));
    EXPECT_THROW(file.commit([] { throw std::runtime_error("a sort runs"); }), std::runtime_error);
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(directory.names(), std::vector<std::string>{"out.lst"});
  bool looked = false;
  ReplacingFile file(host, target);
  ASSERT_TRUE(openAndWrite(file, "new"));
  EXPECT_TRUE(file.commit([&] {
                    looked = true;
                    EXPECT_EQ(readFile(target), "old");
                  })
                  .ok());
  EXPECT_TRUE(looked);
  EXPECT_EQ(readFile(target), "new");
}

TEST_F(ReplacingFileTest, AMissingDirectoryIsNotFound) {
  ReplacingFile file(host, directory.file("no/such/out.lst"));
  const HostStatus opened = file.open();
  // The first look takes a path under a missing directory for a missing target, so the failure
  // comes from making the new file.
  EXPECT_EQ(opened.failure(), HostFailure::notFound);
  EXPECT_EQ(opened.systemError(), ENOENT);
  EXPECT_EQ(file.failedStage(), Stage::makingNewFile);
  EXPECT_TRUE(directory.names().empty());
}

// Whatever step the host fails, the target is as it was, no new file is
// left, the failure is the host's, and the step is told.
TEST(ReplacingFile, AFailedStepLeavesTheTargetAsItWasAndNoNewFile) {
  const struct {
    const char* what;
    HostCall call;
    // How many such calls go through before one fails: linkInfo with 1 passes the look in open()
    // and fails the one in commit().
    int skip;
    HostFailure failure;
    Stage stage;
  } cases[] = {
      {"looking at the target", HostCall::linkInfo, 0, HostFailure::accessRefused,
       Stage::lookingAtTarget},
      {"making the new file", HostCall::createNew, 0, HostFailure::diskFull, Stage::makingNewFile},
      {"writing", HostCall::write, 0, HostFailure::fileTooLarge, Stage::writing},
      {"writing the rest", HostCall::write, 1, HostFailure::deviceError, Stage::writing},
      {"giving the access", HostCall::setPermissions, 0, HostFailure::accessRefused,
       Stage::writing},
      {"syncing", HostCall::sync, 0, HostFailure::deviceError, Stage::writing},
      {"closing", HostCall::close, 0, HostFailure::diskFull, Stage::writing},
      {"looking at the target again", HostCall::linkInfo, 1, HostFailure::deviceError,
       Stage::lookingAtTarget},
      {"renaming", HostCall::rename, 0, HostFailure::writeProtected, Stage::replacing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TemporaryDirectory directory;
    FakeHostFiles host;
    const std::string target = directory.file("out.lst");
    // The old target must exist, or commit() would not call setPermissions and that case would
    // fail nothing.
    writeFile(target, "old");
    host.failCall(c.call, c.failure, c.skip);
    // The second write needs a first one that the disk took only in part.
    if (c.skip == 1 && c.call == HostCall::write) host.shortenTransfer(HostCall::write, 2);
    HostStatus status;
    {
      ReplacingFile file(host, target);
      status = file.open();
      // Each step runs only if the one before went well, so that a later call cannot overwrite the
      // first failure or its stage.
      if (status.ok()) status = file.write("the new list");
      if (status.ok()) status = file.commit();
      EXPECT_EQ(file.failedStage(), c.stage);
      EXPECT_EQ(directory.names(), std::vector<std::string>{"out.lst"});
    }
    EXPECT_EQ(status.failure(), c.failure);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(directory.names(), std::vector<std::string>{"out.lst"});
  }
}

// A write the disk takes only part of goes on with the rest; one that takes
// nothing and gives no reason is a full disk.
TEST_F(ReplacingFileTest, ShortWritesGoOnWithTheRest) {
  {
    ReplacingFile file(host, target);
    ASSERT_TRUE(file.open().ok());
    // The list is 12 bytes, so four writes of 3 bytes carry it whole.
    host.shortenTransfer(HostCall::write, 3, 0, 4);
    ASSERT_TRUE(file.write("the new list").ok());
    ASSERT_TRUE(file.commit().ok());
  }
  EXPECT_EQ(readFile(target), "the new list");
  ReplacingFile file(host, target);
  ASSERT_TRUE(file.open().ok());
  host.shortenTransfer(HostCall::write, 0);
  EXPECT_EQ(file.write("more").failure(), HostFailure::diskFull);
  EXPECT_EQ(file.failedStage(), Stage::writing);
  EXPECT_EQ(directory.names(), std::vector<std::string>{"out.lst"});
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
    // The signal's default action is set before open(), which leaves an ignored signal ignored:
    // under nohup the child would inherit an ignored SIGHUP and outlive it.
    if (child == 0) {
      ::signal(signalNumber, SIG_DFL);
      PosixHostFiles host;
      ReplacingFile file(host, target);
      // _exit runs no destructors, so only the signal handler can remove the new file. Reaching
      // either _exit shows as a normal end, which the parent's check refuses.
      if (!openAndWrite(file, "half of it")) ::_exit(1);
      ::raise(signalNumber);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The handler restores the default action and raises the signal again, so the parent sees a
    // death by that very signal and not an exit code.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(directory.names(), std::vector<std::string>{"out.lst"});
  }
}

TEST(ReplacingFile, AnIgnoredSignalStaysIgnored) {
  test_support::TemporaryDirectory directory;
  const std::string target = directory.file("out.lst");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGHUP, SIG_IGN);
    PosixHostFiles host;
    ReplacingFile file(host, target);
    if (!openAndWrite(file, "all of it")) ::_exit(1);
    ::raise(SIGHUP);
    ::_exit(file.commit().ok() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit code 0 proves two things: SIGHUP did not end the child, and the commit after it went
  // well.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(readFile(target), "all of it");
}

}  // namespace
}  // namespace platform
