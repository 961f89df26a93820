// New files under names drawn at random: never one that stands there already.

#include "platform/files/unique_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "test_support/file_bytes.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace platform {
namespace {

bool lettersOrDigits(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      return false;
    }
  }
  return true;
}

TEST(UniqueFile, EachANewFileOfItsOwnName) {
  test_support::TemporaryDirectory directory;
  FakeHostFiles host;
  const std::string prefix = directory.file("out.");
  std::set<std::string> made;
  for (int i = 0; i < 20; ++i) {
    std::string path;
    const HandleResult file =
        createUniqueFile(host, prefix, ".txt", NewFilePermissions::ownerOnly, path);
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(host.write(file.value(), "x", 1).ok());
    EXPECT_TRUE(host.close(file.value()).ok());
    ASSERT_TRUE(path.starts_with(prefix) && path.ends_with(".txt")) << path;
    const std::string drawn = path.substr(prefix.size(), path.size() - prefix.size() - 4);
    EXPECT_EQ(drawn.size(), 6u);
    EXPECT_TRUE(lettersOrDigits(drawn)) << drawn;
    EXPECT_TRUE(made.insert(path).second) << path;
    EXPECT_EQ(test_support::readFile(path), "x");
  }
}

// A name taken is passed over for another; a failure of any other kind is
// the host's, and when every name drawn is taken, that is what is said.
TEST(UniqueFile, ANameTakenIsPassedOver) {
  test_support::TemporaryDirectory directory;
  FakeHostFiles host;
  std::string path;
  host.failCall(HostCall::createNew, HostFailure::exists, 0, 3);
  const HandleResult made =
      createUniqueFile(host, directory.file("a"), "", NewFilePermissions::ownerOnly, path);
  ASSERT_TRUE(made.ok());
  host.close(made.value());
  EXPECT_EQ(host.countOf(HostCall::createNew), 4);
  host.failCall(HostCall::createNew, HostFailure::accessRefused);
  EXPECT_EQ(createUniqueFile(host, directory.file("b"), "", NewFilePermissions::ownerOnly, path)
                .failure(),
            HostFailure::accessRefused);
  host.failCall(HostCall::createNew, HostFailure::exists, 0, 0);
  EXPECT_EQ(createUniqueFile(host, directory.file("c"), "", NewFilePermissions::ownerOnly, path)
                .failure(),
            HostFailure::exists);
  EXPECT_EQ(directory.names().size(), 1u);
}

}  // namespace
}  // namespace platform
