#include "platform/files/posix_host_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace platform {
namespace {

class PosixHostFilesTest : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory.file(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(directory.file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  test_support::TemporaryDirectory directory;
  PosixHostFiles host;
};

TEST_F(PosixHostFilesTest, CopyReplacesTheTargetByteForByte) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 31 % 256);
  write("list.lst", bytes);
  write("list-lst.old", std::string(500000, 'o'));
  EXPECT_TRUE(host.copyFile(directory.file("list.lst"), directory.file("list-lst.old")).ok());
  EXPECT_EQ(read("list-lst.old"), bytes);
  // A failed copy leaves the old target and no stray file.
  EXPECT_EQ(host.copyFile(directory.file("missing"), directory.file("list-lst.old")).failure(),
            HostFailure::notFound);
  EXPECT_EQ(read("list-lst.old"), bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()),
                          std::filesystem::directory_iterator()),
            2);
  write("empty", "");
  EXPECT_TRUE(host.copyFile(directory.file("empty"), directory.file("copy")).ok());
  EXPECT_EQ(read("copy"), "");
}

mode_t modeOf(const std::string& path) {
  struct stat status;
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// What a file made from another may be opened by: its owner as the model's
// owner; the others never do more than with the model, and without the
// model's group, group and others get only what the model gives both. A
// backup's owner may always read and write it, and no one else write it.
TEST(PermissionsLike, NoOneGetsMoreThanTheModelGives) {
  struct Case {
    std::uint32_t model;
    bool groupGiven;
    std::uint32_t expected;
  } cases[] = {
      {0600, true, 0600},  {0640, true, 0640},  {0644, true, 0644},  {0666, true, 0666},
      {0444, true, 0444},  {0004, true, 0004},  {04755, true, 0755}, {0600, false, 0600},
      {0640, false, 0600}, {0604, false, 0600}, {0664, false, 0644}, {0666, false, 0666},
  };
  for (const Case& c : cases) {
    FileInfo model;
    model.permissions = c.model;
    EXPECT_EQ(permissionsLike(model, c.groupGiven), c.expected)
        << std::oct << c.model << " " << c.groupGiven;
  }
  FileInfo shared;
  shared.permissions = 0666;
  EXPECT_EQ(backupAccessOf(shared).permissions, 0644u);
  FileInfo readOnly;
  readOnly.permissions = 0444;
  EXPECT_EQ(backupAccessOf(readOnly).permissions, 0644u);
}

// A file made for the owner only is so from the start, whatever the mask;
// the other kind gets what the mask leaves.
TEST_F(PosixHostFilesTest, NewFilesForTheOwnerOnlyAreSoWhateverTheMask) {
  const mode_t mask = ::umask(0);
  const HandleResult own =
      host.createNew(directory.file("own"), FileAccess::writeOnly, NewFilePermissions::ownerOnly);
  const HandleResult open = host.createNew(directory.file("open"), FileAccess::writeOnly);
  ::umask(mask);
  ASSERT_TRUE(own.ok() && open.ok());
  host.close(own.value());
  host.close(open.value());
  EXPECT_EQ(modeOf(directory.file("own")), 0600u);
  EXPECT_EQ(modeOf(directory.file("open")), 0666u);
}

// The backup copy is read as its source may be read, in the source's group,
// and written by its owner only.
TEST_F(PosixHostFilesTest, TheCopyHasTheAccessOfABackupOfItsSource) {
  const mode_t mask = ::umask(0);
  for (const mode_t mode : {0600u, 0640u, 0644u, 0666u}) {
    SCOPED_TRACE(mode);
    write("list.lst", "records");
    ASSERT_EQ(::chmod(directory.file("list.lst").c_str(), mode), 0);
    ASSERT_TRUE(host.copyFile(directory.file("list.lst"), directory.file("list-lst.old")).ok());
    EXPECT_EQ(modeOf(directory.file("list-lst.old")), mode & ~0022u);
  }
  ::umask(mask);
}

// A user who may not give a file the model's group gets the model's bits
// only as far as they open the file to no one the model is closed to.
TEST_F(PosixHostFilesTest, WithoutTheModelsGroupTheFileIsNoMoreOpenThanTheModel) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "acting as another user needs root";
  ASSERT_EQ(::chmod(directory.path().c_str(), 01777), 0);
  struct Case {
    std::uint32_t model;
    mode_t expected;
  } cases[] = {{0640, 0600}, {0604, 0600}, {0644, 0644}, {0660, 0600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const std::string path = directory.file("made-" + std::to_string(c.model));
    const pid_t child = ::fork();
    if (child == 0) {
      // The user's own group and none else: root's group is not one it may give.
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
          ::setuid(nobody->pw_uid) != 0) {
        ::_exit(2);
      }
      PosixHostFiles asNobody;
      const HandleResult made =
          asNobody.createNew(path, FileAccess::writeOnly, NewFilePermissions::ownerOnly);
      FileInfo model;
      model.group = 0;
      model.permissions = c.model;
      ::_exit(made.ok() && asNobody.setPermissions(made.value(), model).ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(modeOf(path), c.expected);
  }
}

// Larger than one piece of the copy (handed to the disk while the copy goes
// on), and a source the kernel will not copy by itself (a /proc file shows size
// 0): both arrive whole.
TEST_F(PosixHostFilesTest, CopyOfALargeFileAndOfOneTheKernelCannotCopyItself) {
  std::string bytes;
  for (int i = 0; i < (20 << 20) + 12345; ++i) bytes += static_cast<char>(i * 7 % 251);
  write("big.lst", bytes);
  EXPECT_TRUE(host.copyFile(directory.file("big.lst"), directory.file("big-lst.old")).ok());
  EXPECT_TRUE(read("big-lst.old") == bytes);

  std::ifstream version("/proc/version", std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(version)),
                             std::istreambuf_iterator<char>());
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(host.copyFile("/proc/version", directory.file("version")).ok());
  EXPECT_EQ(read("version"), expected);
}

// A file whose times are two days old: a read brings its access time up to
// date (even under relatime), unless the handle was told to leave it; reads
// still read and writes still write.
TEST_F(PosixHostFilesTest, LeavingTheAccessTimeKeepsItAndReadsStillRead) {
  write("list.lst", "0123456789");
  const auto accessTimeAfterARead = [&](bool leave) {
    const std::string path = directory.file("list.lst");
    struct timespec twoDaysAgo[2];
    clock_gettime(CLOCK_REALTIME, &twoDaysAgo[0]);
    twoDaysAgo[0].tv_sec -= 2 * 24 * 3600;
    twoDaysAgo[1] = twoDaysAgo[0];
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), twoDaysAgo, 0), 0);
    const HandleResult handle = host.openExisting(path, FileAccess::readWrite);
    EXPECT_TRUE(handle.ok());
    if (leave) host.leaveAccessTime(handle.value());
    char bytes[4] = {};
    EXPECT_EQ(host.readAt(handle.value(), bytes, 4, 3).value(), 4);
    EXPECT_EQ(std::string(bytes, 4), "3456");
    EXPECT_EQ(host.writeAt(handle.value(), "ab", 2, 0).value(), 2);
    EXPECT_TRUE(host.close(handle.value()).ok());
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_atim.tv_sec - twoDaysAgo[0].tv_sec;
  };
  if (accessTimeAfterARead(false) == 0) GTEST_SKIP() << "this file system keeps no access times";
  EXPECT_EQ(accessTimeAfterARead(true), 0);
  EXPECT_EQ(read("list.lst"), "ab23456789");
}

TEST_F(PosixHostFilesTest, KindsSizesAndRemoval) {
  write("file", "12345");
  std::filesystem::create_directory(directory.file("dir"));
  FileInfo info;
  EXPECT_TRUE(host.pathInfo(directory.file("file"), info).ok());
  EXPECT_EQ(info.kind, FileKind::regular);
  EXPECT_EQ(info.size, 5);
  EXPECT_TRUE(host.pathInfo(directory.file("dir"), info).ok());
  EXPECT_EQ(info.kind, FileKind::directory);
  EXPECT_TRUE(host.pathInfo(directory.file("none"), info).ok());
  EXPECT_EQ(info.kind, FileKind::missing);
  EXPECT_TRUE(host.pathInfo("/dev/null", info).ok());
  EXPECT_EQ(info.kind, FileKind::device);
  EXPECT_EQ(host.pathInfo(directory.file("file/x"), info).failure(), HostFailure::notADirectory);
  EXPECT_TRUE(host.unlink(directory.file("file")).ok());
  EXPECT_EQ(host.unlink(directory.file("file")).failure(), HostFailure::notFound);
  EXPECT_EQ(host.unlink(directory.file("dir")).failure(), HostFailure::isDirectory);
}

TEST_F(PosixHostFilesTest, OpensNeverEmptyAndRefuseDirectories) {
  write("file", "abc");
  std::filesystem::create_directory(directory.file("dir"));
  EXPECT_EQ(host.openExisting(directory.file("dir"), FileAccess::readOnly).failure(),
            HostFailure::isDirectory);
  EXPECT_EQ(host.createNew(directory.file("dir"), FileAccess::readWrite).failure(),
            HostFailure::exists);
  EXPECT_EQ(host.openExisting(directory.file("none"), FileAccess::readWrite).failure(),
            HostFailure::notFound);
  const HandleResult opened = host.openExisting(directory.file("file"), FileAccess::readWrite);
  ASSERT_TRUE(opened.ok());
  const int handle = opened.value();
  char bytes[8] = {};
  EXPECT_EQ(host.readAt(handle, bytes, 8, 1).value(), 2);
  EXPECT_EQ(host.readAt(handle, bytes, 8, 100).value(), 0);
  EXPECT_EQ(host.writeAt(handle, "XY", 2, 4).value(), 2);
  EXPECT_TRUE(host.truncate(handle, 5).ok());
  EXPECT_TRUE(host.close(handle).ok());
  EXPECT_EQ(read("file"), std::string("abc\0X", 5));
  std::vector<std::string> names;
  EXPECT_TRUE(host.listDirectory(directory.path(), names).ok());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dir", "file"}));
  std::string current;
  EXPECT_TRUE(host.currentDirectory(current).ok());
  EXPECT_EQ(current, std::filesystem::current_path().string());
}

// A named pipe opened as input waits for its writer, as any program's open
// does, and gives all that the writer wrote; a directory is refused.
TEST_F(PosixHostFilesTest, AnInputWaitsForThePipesWriter) {
  const std::string fifo = directory.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "written"; });
  const HandleResult opened = host.openInput(fifo);
  ASSERT_TRUE(opened.ok());
  std::string got;
  char bytes[4];
  for (CountResult read = 0; (read = host.read(opened.value(), bytes, sizeof bytes)).value() > 0;) {
    got.append(bytes, static_cast<std::size_t>(read.value()));
  }
  // Had the open not waited, the writer would still be waiting for a reader.
  const int partner = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  ::close(partner);
  EXPECT_TRUE(host.close(opened.value()).ok());
  EXPECT_EQ(got, "written");
  std::filesystem::create_directory(directory.file("dir"));
  EXPECT_EQ(host.openInput(directory.file("dir")).failure(), HostFailure::isDirectory);
  EXPECT_EQ(host.openInput(directory.file("none")).failure(), HostFailure::notFound);
}

// What a link stands for depends on who asks: the opens follow one unless told
// not to, creation never goes through one, linkInfo sees the link itself.
TEST_F(PosixHostFilesTest, LinksAreFollowedOnlyWhereAsked) {
  write("target", "abc");
  std::filesystem::create_symlink(directory.file("target"), directory.file("link"));
  std::filesystem::create_symlink(directory.file("nowhere"), directory.file("dangling"));
  const HandleResult openedLink = host.openExisting(directory.file("link"), FileAccess::readOnly);
  ASSERT_TRUE(openedLink.ok());
  const int followed = openedLink.value();
  host.close(followed);
  EXPECT_EQ(
      host.openExisting(directory.file("link"), FileAccess::readOnly, LinkRule::refuse).failure(),
      HostFailure::linkRefused);
  EXPECT_EQ(host.createNew(directory.file("link"), FileAccess::writeOnly).failure(),
            HostFailure::exists);
  EXPECT_EQ(host.createNew(directory.file("dangling"), FileAccess::writeOnly).failure(),
            HostFailure::exists);
  EXPECT_FALSE(std::filesystem::exists(directory.file("nowhere")));
  const HandleResult made = host.createNew(directory.file("new"), FileAccess::writeOnly);
  ASSERT_TRUE(made.ok());
  const int created = made.value();
  host.close(created);

  FileInfo info;
  EXPECT_TRUE(host.linkInfo(directory.file("link"), info).ok());
  EXPECT_EQ(info.kind, FileKind::link);
  EXPECT_TRUE(host.pathInfo(directory.file("link"), info).ok());
  EXPECT_EQ(info.kind, FileKind::regular);
  EXPECT_TRUE(host.pathInfo(directory.file("dangling"), info).ok());
  EXPECT_EQ(info.kind, FileKind::missing);
  EXPECT_TRUE(host.linkInfo(directory.file("dangling"), info).ok());
  EXPECT_EQ(info.kind, FileKind::link);
}

TEST_F(PosixHostFilesTest, CopyTellsWhatItCopiedAndIdentityTellsChanges) {
  write("list.lst", "0123456789");
  CopyOutcome outcome;
  ASSERT_TRUE(
      host.copyFile(directory.file("list.lst"), directory.file("list-lst.old"), &outcome).ok());
  EXPECT_EQ(outcome.bytesCopied, 10);
  FileInfo now;
  ASSERT_TRUE(host.pathInfo(directory.file("list.lst"), now).ok());
  EXPECT_TRUE(sameUnchangedFile(outcome.source, now));
  FileInfo backup;
  ASSERT_TRUE(host.pathInfo(directory.file("list-lst.old"), backup).ok());
  EXPECT_FALSE(sameUnchangedFile(outcome.source, backup));  // another file

  // Written at the same size: the time of the change tells.
  const HandleResult opened = host.openExisting(directory.file("list.lst"), FileAccess::readWrite);
  ASSERT_TRUE(opened.ok());
  const int handle = opened.value();
  struct timespec pause {
    0, 2000000
  };
  nanosleep(&pause, nullptr);
  EXPECT_EQ(host.writeAt(handle, "X", 1, 0).value(), 1);
  EXPECT_TRUE(host.sync(handle).ok());
  host.close(handle);
  ASSERT_TRUE(host.pathInfo(directory.file("list.lst"), now).ok());
  EXPECT_FALSE(sameUnchangedFile(outcome.source, now));

  // Replaced by another file of the same size and time: the identity tells.
  write("other", "0123456789");
  ASSERT_TRUE(host.rename(directory.file("other"), directory.file("list.lst")).ok());
  ASSERT_TRUE(host.pathInfo(directory.file("list.lst"), now).ok());
  EXPECT_FALSE(sameUnchangedFile(outcome.source, now));
  EXPECT_TRUE(host.syncDirectory(directory.path()).ok());
}

// The lock of a directory is the handle's: a second one is refused at once,
// from this process as from another, until the first is closed.
TEST_F(PosixHostFilesTest, ADirectoryLockIsRefusedToASecondHolder) {
  const HandleResult firstLock = host.lockDirectory(directory.path());
  ASSERT_TRUE(firstLock.ok());
  const int first = firstLock.value();
  EXPECT_EQ(host.lockDirectory(directory.path()).failure(), HostFailure::heldByAnother);
  const std::string command = "flock -n '" + directory.path() + "' true";
  EXPECT_NE(std::system(command.c_str()), 0);
  host.close(first);
  EXPECT_EQ(std::system(command.c_str()), 0);
  const HandleResult secondLock = host.lockDirectory(directory.path());
  EXPECT_TRUE(secondLock.ok());
  const int second = secondLock.value();
  host.close(second);
  EXPECT_EQ(host.lockDirectory(directory.file("none")).failure(), HostFailure::notFound);
}

}  // namespace
}  // namespace platform
