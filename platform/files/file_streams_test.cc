#include "platform/files/file_streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/files/posix_host_files.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace platform {
namespace {

TEST(InputFile, ReadsAFileInPiecesAndKnowsItsSize) {
  test_support::TemporaryDirectory directory;
  std::ofstream(directory.file("in"), std::ios::binary) << "0123456789";
  InputFile file(directory.file("in"));
  EXPECT_EQ(file.size(), 10);
  std::string got;
  char piece[4];
  while (std::size_t count = file.read(piece, sizeof piece)) got.append(piece, count);
  EXPECT_EQ(got, "0123456789");
}

TEST(InputFile, RefusalsNameTheFile) {
  test_support::TemporaryDirectory directory;
  std::filesystem::create_directory(directory.file("folder"));
  struct Case {
    std::string path;
    int error;
  } cases[] = {{directory.file("missing"), ENOENT}, {directory.file("folder"), EISDIR}};
  for (const Case& c : cases) {
    try {
      InputFile file(c.path);
      ADD_FAILURE() << c.path << " opened";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), c.error);
      EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
    }
  }
}

// Readers share the file; the lock that a sort takes to rewrite it keeps them
// out, and theirs keep the sort out.
TEST(InputFile, ReadersShareTheFileButNotWithARewrite) {
  test_support::TemporaryDirectory directory;
  std::ofstream(directory.file("dir.lst")) << "a list";
  PosixHostFiles host;
  const HandleResult sort = host.lockFile(directory.file("dir.lst"));
  ASSERT_TRUE(sort.ok());
  InputFile first(directory.file("dir.lst"));
  EXPECT_EQ(first.tryShareLock(), InputFile::ShareLock::heldByAnother);
  host.close(sort.value());
  EXPECT_EQ(first.tryShareLock(), InputFile::ShareLock::taken);
  InputFile second(directory.file("dir.lst"));
  EXPECT_EQ(second.tryShareLock(), InputFile::ShareLock::taken);
  EXPECT_EQ(host.lockFile(directory.file("dir.lst")).failure(), HostFailure::heldByAnother);
}

TEST(InputFile, KnowsWhenAnotherFileTookItsName) {
  test_support::TemporaryDirectory directory;
  std::ofstream(directory.file("dir.lst")) << "old";
  std::filesystem::create_symlink("dir.lst", directory.file("link.lst"));
  InputFile file(directory.file("dir.lst"));
  EXPECT_TRUE(file.isFileAt(directory.file("dir.lst")));
  EXPECT_TRUE(file.isFileAt(directory.file("link.lst")));
  std::ofstream(directory.file("new")) << "new";
  std::filesystem::rename(directory.file("new"), directory.file("dir.lst"));
  EXPECT_FALSE(file.isFileAt(directory.file("dir.lst")));
  std::filesystem::remove(directory.file("dir.lst"));
  EXPECT_FALSE(file.isFileAt(directory.file("dir.lst")));
}

TEST(SameFile, FollowsLinksAndNeedsBothToExist) {
  test_support::TemporaryDirectory directory;
  std::ofstream(directory.file("a")) << "a";
  std::ofstream(directory.file("b")) << "b";
  std::filesystem::create_symlink("a", directory.file("link"));
  EXPECT_TRUE(sameFile(directory.file("a"), directory.file("a")));
  EXPECT_TRUE(sameFile(directory.file("a"), directory.file("link")));
  EXPECT_FALSE(sameFile(directory.file("a"), directory.file("b")));
  EXPECT_FALSE(sameFile(directory.file("a"), directory.file("missing")));
}

}  // namespace
}  // namespace platform
