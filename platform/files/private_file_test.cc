// Private files in the temporary directory: the owner's alone, each a new
// one, holding what was put in.

#include "platform/files/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "test_support/temporary_directory.h"

namespace platform {
namespace {

TEST(PrivateFile, TheOwnersAloneAndNewEachTime) {
  test_support::TemporaryDirectory scratch;
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before != nullptr ? before : "";
  ::setenv("TMPDIR", scratch.path().c_str(), 1);
  const mode_t mask = ::umask(0);
  const std::string first = writePrivateFile("readfil5-dir", "txt", std::string("a\0b", 3));
  const std::string second = writePrivateFile("readfil5-dir", "txt", "");
  ::umask(mask);
  before != nullptr ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(scratch.path() + "/readfil5-dir-", 0), 0u) << first;
  EXPECT_TRUE(first.ends_with(".txt"));
  struct stat info {};
  ASSERT_EQ(::stat(first.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(readWholeFile(first), std::string("a\0b", 3));
  EXPECT_EQ(readWholeFile(second), "");
  EXPECT_THROW(readWholeFile(scratch.file("missing")), std::system_error);
}

}  // namespace
}  // namespace platform
