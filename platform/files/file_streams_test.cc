/*
 * Checks InputFile and sameFile on real files in a temporary directory, through a FakeHostFiles
 * that can be told to fail a call and that counts calls. The reading tests open a file and let
 * readAll drain it until a count of 0. The standard input test works on descriptor 0 of the whole
 * process, with a pipe in its place.
 */
#include "platform/files/file_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "test_support/file_bytes.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace platform {
namespace {

// `piece` may be at most 16, the size of the buffer. Ten bytes asked for by 4 can come as 4, 4 and
// 2; the 0 after them ends the loop.
std::string readAll(InputFile& file, std::size_t piece) {
  std::string got;
  char bytes[16];
  for (;;) {
    const CountResult read = file.read(bytes, piece);
    EXPECT_TRUE(read.ok());
    if (!read.ok() || read.value() == 0) return got;
    got.append(bytes, static_cast<std::size_t>(read.value()));
  }
}

TEST(InputFile, ReadsAFileInPiecesAndKnowsItsSize) {
  test_support::TemporaryDirectory directory;
  FakeHostFiles host;
  test_support::writeFile(directory.file("in"), "0123456789");
  InputFile file(host);
  ASSERT_TRUE(file.open(directory.file("in")).ok());
  EXPECT_EQ(file.size(), 10);
  EXPECT_EQ(file.info().kind, FileKind::regular);
  EXPECT_EQ(readAll(file, 4), "0123456789");
}

// Standard input is read as it comes, and left open for whoever reads it next.
TEST(InputFile, StandardInputIsReadAndLeftOpen) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // Keeps the real standard input open under another number, so that it can be put back.
  const int saved = ::dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);
  ::close(pipeEnds[0]);
  // Five bytes fit in the pipe's buffer, so this does not wait for a reader. Closing the write end
  // afterwards lets readAll meet the end of the input instead of waiting for more.
  ASSERT_EQ(::write(pipeEnds[1], "piped", 5), 5);
  ::close(pipeEnds[1]);
  FakeHostFiles host;
  {
    InputFile file(host);
    ASSERT_TRUE(file.open("-").ok());
    EXPECT_EQ(file.size(), std::nullopt);
    EXPECT_EQ(readAll(file, 2), "piped");
  }
  // F_GETFD fails with -1 on a closed descriptor, so this shows that 0 outlived the InputFile.
  EXPECT_NE(::fcntl(STDIN_FILENO, F_GETFD), -1);
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
}

TEST(InputFile, RefusalsGiveTheHostsReason) {
  test_support::TemporaryDirectory directory;
  FakeHostFiles host;
  std::filesystem::create_directory(directory.file("folder"));
  test_support::writeFile(directory.file("in"), "text");
  const struct {
    const char* what;
    std::string path;
    HostFailure failure;
    int error;
  } cases[] = {
      {"a missing file", directory.file("missing"), HostFailure::notFound, ENOENT},
      {"a directory", directory.file("folder"), HostFailure::isDirectory, EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InputFile file(host);
    const HostStatus opened = file.open(c.path);
    EXPECT_EQ(opened.failure(), c.failure);
    EXPECT_EQ(opened.systemError(), c.error);
    // After a refused open there is nothing to read from, which is a failure and not an end of
    // file.
    EXPECT_EQ(file.read(nullptr, 0).failure(), HostFailure::other);
  }
  // One that cannot be read says why, and closes what it opened when it goes.
  host.failCall(HostCall::read, HostFailure::deviceError);
  // From here the log covers one InputFile only, so the count of 1 below is its own close.
  host.clearLog();
  {
    InputFile file(host);
    ASSERT_TRUE(file.open(directory.file("in")).ok());
    char bytes[8];
    EXPECT_EQ(file.read(bytes, sizeof bytes).failure(), HostFailure::deviceError);
  }
  EXPECT_EQ(host.countOf(HostCall::close), 1);
}

TEST(SameFile, FollowsLinksAndNeedsBothToExist) {
  test_support::TemporaryDirectory directory;
  FakeHostFiles host;
  test_support::writeFile(directory.file("a"), "a");
  test_support::writeFile(directory.file("b"), "b");
  std::filesystem::create_symlink("a", directory.file("link"));
  EXPECT_TRUE(sameFile(host, directory.file("a"), directory.file("a")));
  EXPECT_TRUE(sameFile(host, directory.file("a"), directory.file("link")));
  EXPECT_FALSE(sameFile(host, directory.file("a"), directory.file("b")));
  EXPECT_FALSE(sameFile(host, directory.file("a"), directory.file("missing")));
  // The same name twice is not enough: with no file there, there is nothing to be the same.
  EXPECT_FALSE(sameFile(host, directory.file("missing"), directory.file("missing")));
}

}  // namespace
}  // namespace platform
