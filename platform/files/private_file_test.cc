// Private files in the temporary directory: the owner's alone, each a new
// one, holding what was put in.

#include "platform/files/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace platform {
namespace {

// $TMPDIR set to a scratch directory for as long as it lives.
class ScratchTemporaryDirectory {
 public:
  ScratchTemporaryDirectory() {
    const char* before = std::getenv("TMPDIR");
    hadOne_ = before != nullptr;
    if (hadOne_) saved_ = before;
    ::setenv("TMPDIR", scratch.path().c_str(), 1);
  }
  ~ScratchTemporaryDirectory() {
    hadOne_ ? ::setenv("TMPDIR", saved_.c_str(), 1) : ::unsetenv("TMPDIR");
  }
  test_support::TemporaryDirectory scratch;

 private:
  bool hadOne_ = false;
  std::string saved_;
};

TEST(PrivateFile, TheOwnersAloneAndNewEachTime) {
  ScratchTemporaryDirectory temporary;
  FakeHostFiles host;
  const mode_t mask = ::umask(0);
  std::string first;
  std::string second;
  const HostStatus madeFirst =
      writePrivateFile(host, "readfil5-dir", "txt", std::string("a\0b", 3), first);
  const HostStatus madeSecond = writePrivateFile(host, "readfil5-dir", "txt", "", second);
  ::umask(mask);
  ASSERT_TRUE(madeFirst.ok());
  ASSERT_TRUE(madeSecond.ok());
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(temporary.scratch.path() + "/readfil5-dir-", 0), 0u) << first;
  EXPECT_TRUE(first.ends_with(".txt"));
  struct stat info {};
  ASSERT_EQ(::stat(first.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::string bytes;
  EXPECT_TRUE(readWholeFile(host, first, bytes).ok());
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  EXPECT_TRUE(readWholeFile(host, second, bytes).ok());
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(readWholeFile(host, temporary.scratch.file("missing"), bytes).failure(),
            HostFailure::notFound);
}

// A file that cannot be written whole, or closed, is not left behind; the
// host's reason is given.
TEST(PrivateFile, OneThatFailsIsNotLeft) {
  for (const HostCall call : {HostCall::createNew, HostCall::write, HostCall::close}) {
    SCOPED_TRACE(static_cast<int>(call));
    ScratchTemporaryDirectory temporary;
    FakeHostFiles host;
    host.failCall(call, HostFailure::diskFull);
    std::string path;
    EXPECT_EQ(writePrivateFile(host, "readfil5-dir", "txt", "text", path).failure(),
              HostFailure::diskFull);
    EXPECT_TRUE(temporary.scratch.names().empty());
  }
}

}  // namespace
}  // namespace platform
