/*
 * Exercises PosixHostFiles on real files in a temporary directory and checks the results by a
 * second route: standard streams, std::filesystem and, for locks, a separate process. Failures are
 * expected as exact negated errno values, so the tests pin down which error a caller sees. They
 * need a Linux system, since they read /proc/version and run the flock command.
 */
#include "platform/posix_host_files.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/fake_host_files.h"

namespace platform {
namespace {

class PosixHostFilesTest : public ::testing::Test {
 protected:
  // Goes through a standard stream, not through `host`, so that a mistake in the class cannot hide
  // itself. The stream is a temporary, closed at the end of the statement, so the bytes are in the
  // file before the next call.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory.file(name), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so comparing with "" does not prove
  // that the file exists.
  std::string read(const std::string& name) {
    std::ifstream in(directory.file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  TemporaryDirectory directory;
  PosixHostFiles host;
};

TEST_F(PosixHostFilesTest, CopyReplacesTheTargetByteForByte) {
  std::string bytes;
  // 31 shares no factor with 256, so each run of 256 bytes holds every byte value once, zero and
  // line ends included.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 31 % 256);
  write("list.lst", bytes);
  // The old target is longer than the source: a copy that wrote over it without shortening it
  // would leave 300000 bytes of 'o' at the end.
  write("list-lst.old", std::string(500000, 'o'));
  EXPECT_EQ(host.copyFile(directory.file("list.lst"), directory.file("list-lst.old")), 0);
  EXPECT_EQ(read("list-lst.old"), bytes);
  // A failed copy leaves the old target and no stray file.
  EXPECT_EQ(host.copyFile(directory.file("missing"), directory.file("list-lst.old")), -ENOENT);
  EXPECT_EQ(read("list-lst.old"), bytes);
  // The two entries are list.lst and list-lst.old; a temporary file left by either copy would be a
  // third.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()),
                          std::filesystem::directory_iterator()),
            2);
  write("empty", "");
  EXPECT_EQ(host.copyFile(directory.file("empty"), directory.file("copy")), 0);
  EXPECT_EQ(read("copy"), "");
}

// Larger than one piece of the copy (handed to the disk while the copy goes
// on), and a source the kernel will not copy by itself (a /proc file shows size
// 0): both arrive whole.
TEST_F(PosixHostFilesTest, CopyOfALargeFileAndOfOneTheKernelCannotCopyItself) {
  std::string bytes;
  // That makes 20983865 bytes, so the last piece is not a round size. The pattern repeats every
  // 251 bytes, which fits no power of two, so a block that was repeated or misplaced would show.
  for (int i = 0; i < (20 << 20) + 12345; ++i) bytes += static_cast<char>(i * 7 % 251);
  write("big.lst", bytes);
  EXPECT_EQ(host.copyFile(directory.file("big.lst"), directory.file("big-lst.old")), 0);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, some 20 MB each, on a
  // failure.
  EXPECT_TRUE(read("big-lst.old") == bytes);

  std::ifstream version("/proc/version", std::ios::binary);
  // The extra parentheses keep this from being parsed as the declaration of a function.
  const std::string expected((std::istreambuf_iterator<char>(version)),
                             std::istreambuf_iterator<char>());
  // With nothing to expect, a copy that moved no bytes would pass.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(host.copyFile("/proc/version", directory.file("version")), 0);
  EXPECT_EQ(read("version"), expected);
}

TEST_F(PosixHostFilesTest, KindsSizesAndRemoval) {
  write("file", "12345");
  std::filesystem::create_directory(directory.file("dir"));
  FileInfo info;
  EXPECT_EQ(host.pathInfo(directory.file("file"), info), 0);
  EXPECT_EQ(info.kind, FileKind::regular);
  EXPECT_EQ(info.size, 5);
  EXPECT_EQ(host.pathInfo(directory.file("dir"), info), 0);
  EXPECT_EQ(info.kind, FileKind::directory);
  // Absence is an answer here, not an error; only a path that cannot be walked, such as one
  // through a regular file below, fails.
  EXPECT_EQ(host.pathInfo(directory.file("none"), info), 0);
  EXPECT_EQ(info.kind, FileKind::missing);
  EXPECT_EQ(host.pathInfo("/dev/null", info), 0);
  EXPECT_EQ(info.kind, FileKind::device);
  EXPECT_EQ(host.pathInfo(directory.file("file/x"), info), -ENOTDIR);
  EXPECT_EQ(host.unlink(directory.file("file")), 0);
  EXPECT_EQ(host.unlink(directory.file("file")), -ENOENT);
  // Linux gives EISDIR for this, where POSIX names EPERM.
  EXPECT_EQ(host.unlink(directory.file("dir")), -EISDIR);
}

TEST_F(PosixHostFilesTest, OpensNeverEmptyAndRefuseDirectories) {
  write("file", "abc");
  std::filesystem::create_directory(directory.file("dir"));
  // The system's own open allows a directory to be opened for reading, so this refusal has to come
  // from the class.
  EXPECT_EQ(host.openExisting(directory.file("dir"), FileAccess::readOnly), -EISDIR);
  EXPECT_EQ(host.createNew(directory.file("dir"), FileAccess::readWrite), -EEXIST);
  EXPECT_EQ(host.openExisting(directory.file("none"), FileAccess::readWrite), -ENOENT);
  int handle = host.openExisting(directory.file("file"), FileAccess::readWrite);
  ASSERT_GE(handle, 0);
  char bytes[8] = {};
  // From position 1 of "abc" only "bc" is left, so 2 of the 8 bytes asked for arrive; a read that
  // starts past the end gives 0, not an error.
  EXPECT_EQ(host.readAt(handle, bytes, 8, 1), 2);
  EXPECT_EQ(host.readAt(handle, bytes, 8, 100), 0);
  // Writing at 4 in a file of 3 bytes leaves a zero byte at position 3, giving "abc\0XY"; the
  // truncation to 5 then drops the Y.
  EXPECT_EQ(host.writeAt(handle, "XY", 2, 4), 2);
  EXPECT_EQ(host.truncate(handle, 5), 0);
  EXPECT_EQ(host.close(handle), 0);
  // The length is given because the zero byte would otherwise end the literal after "abc".
  EXPECT_EQ(read("file"), std::string("abc\0X", 5));
  std::vector<std::string> names;
  EXPECT_EQ(host.listDirectory(directory.path(), names), 0);
  // A directory is listed in no particular order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dir", "file"}));
  std::string current;
  EXPECT_EQ(host.currentDirectory(current), 0);
  EXPECT_EQ(current, std::filesystem::current_path().string());
}

// What a link stands for depends on who asks: the opens follow one unless told
// not to, creation never goes through one, linkInfo sees the link itself.
TEST_F(PosixHostFilesTest, LinksAreFollowedOnlyWhereAsked) {
  write("target", "abc");
  std::filesystem::create_symlink(directory.file("target"), directory.file("link"));
  std::filesystem::create_symlink(directory.file("nowhere"), directory.file("dangling"));
  const int followed = host.openExisting(directory.file("link"), FileAccess::readOnly);
  ASSERT_GE(followed, 0);
  host.close(followed);
  EXPECT_EQ(host.openExisting(directory.file("link"), FileAccess::readOnly, LinkRule::refuse),
            -ELOOP);
  EXPECT_EQ(host.createNew(directory.file("link"), FileAccess::writeOnly), -EEXIST);
  EXPECT_EQ(host.createNew(directory.file("dangling"), FileAccess::writeOnly), -EEXIST);
  // Creating through the dangling link would have made this file.
  EXPECT_FALSE(std::filesystem::exists(directory.file("nowhere")));
  const int created = host.createNew(directory.file("new"), FileAccess::writeOnly);
  ASSERT_GE(created, 0);
  host.close(created);

  FileInfo info;
  EXPECT_EQ(host.linkInfo(directory.file("link"), info), 0);
  EXPECT_EQ(info.kind, FileKind::link);
  EXPECT_EQ(host.pathInfo(directory.file("link"), info), 0);
  EXPECT_EQ(info.kind, FileKind::regular);
  EXPECT_EQ(host.pathInfo(directory.file("dangling"), info), 0);
  EXPECT_EQ(info.kind, FileKind::missing);
  EXPECT_EQ(host.linkInfo(directory.file("dangling"), info), 0);
  EXPECT_EQ(info.kind, FileKind::link);
}

TEST_F(PosixHostFilesTest, CopyTellsWhatItCopiedAndIdentityTellsChanges) {
  write("list.lst", "0123456789");
  CopyOutcome outcome;
  ASSERT_EQ(host.copyFile(directory.file("list.lst"), directory.file("list-lst.old"), &outcome), 0);
  EXPECT_EQ(outcome.bytesCopied, 10);
  FileInfo now;
  ASSERT_EQ(host.pathInfo(directory.file("list.lst"), now), 0);
  EXPECT_TRUE(sameUnchangedFile(outcome.source, now));
  FileInfo backup;
  ASSERT_EQ(host.pathInfo(directory.file("list-lst.old"), backup), 0);
  // Equal bytes are not enough: the backup is a file of its own.
  EXPECT_FALSE(sameUnchangedFile(outcome.source, backup));  // another file

  // Written at the same size: the time of the change tells.
  const int handle = host.openExisting(directory.file("list.lst"), FileAccess::readWrite);
  ASSERT_GE(handle, 0);
  // Two milliseconds lie between the first writing and the next, since the size stays at 10 bytes
  // and only a different time can show the change.
  struct timespec pause {
    0, 2000000
  };
  nanosleep(&pause, nullptr);
  EXPECT_EQ(host.writeAt(handle, "X", 1, 0), 1);
  EXPECT_EQ(host.sync(handle), 0);
  host.close(handle);
  ASSERT_EQ(host.pathInfo(directory.file("list.lst"), now), 0);
  EXPECT_FALSE(sameUnchangedFile(outcome.source, now));

  // Replaced by another file of the same size and time: the identity tells.
  write("other", "0123456789");
  // The rename puts a different file under the old name, which an open by name alone would not
  // notice.
  ASSERT_EQ(host.rename(directory.file("other"), directory.file("list.lst")), 0);
  ASSERT_EQ(host.pathInfo(directory.file("list.lst"), now), 0);
  EXPECT_FALSE(sameUnchangedFile(outcome.source, now));
  EXPECT_EQ(host.syncDirectory(directory.path()), 0);
}

// The lock of a directory is the handle's: a second one is refused at once,
// from this process as from another, until the first is closed.
TEST_F(PosixHostFilesTest, ADirectoryLockIsRefusedToASecondHolder) {
  const int first = host.lockDirectory(directory.path());
  ASSERT_GE(first, 0);
  // The second call opens the directory anew, and the lock belongs to that opening rather than to
  // the process, so even the holder's own process is refused.
  EXPECT_EQ(host.lockDirectory(directory.path()), -EWOULDBLOCK);
  const std::string command = "flock -n '" + directory.path() + "' true";
  // A missing flock command would also give a nonzero status; the zero expected after the close
  // shows that the command itself works.
  EXPECT_NE(std::system(command.c_str()), 0);
  host.close(first);
  EXPECT_EQ(std::system(command.c_str()), 0);
  // The command's own lock went when it ended, so the directory is free again.
  const int second = host.lockDirectory(directory.path());
  EXPECT_GE(second, 0);
  host.close(second);
  EXPECT_EQ(host.lockDirectory(directory.file("none")), -ENOENT);
}

}  // namespace
}  // namespace platform
