// How the companions word what stopped a file from being replaced: the host's
// reason from the one table, and the step that failed.

#include "app/companion_failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "test_support/file_bytes.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace app {
namespace {

using platform::HostCall;
using platform::HostFailure;

TEST(CompanionFailure, TheHostsReasonAfterWhatFailed) {
  EXPECT_EQ(failureText("dir", HostFailure::notFound), "dir: No such file or directory");
  EXPECT_EQ(
      failureText("cannot write out.csv", platform::HostStatus(HostFailure::diskFull, EDQUOT)),
      "cannot write out.csv: Disk quota exceeded");
}

TEST(CompanionFailure, EachStepOfAReplacementSaysWhatFailed) {
  const struct {
    const char* what;
    std::function<void(platform::FakeHostFiles&, const test_support::TemporaryDirectory&)> setUp;
    std::string message;
  } cases[] = {
      {"a link",
       [](auto&, const auto& directory) {
         std::filesystem::create_symlink("elsewhere", directory.file("out.csv"));
       },
       "out.csv is a symbolic link; only a regular file is replaced"},
      {"a directory",
       [](auto&, const auto& directory) {
         std::filesystem::create_directory(directory.file("out.csv"));
       },
       "out.csv is not a regular file; only a regular file is replaced"},
      {"the look",
       [](auto& host, const auto&) {
         host.failCall(HostCall::linkInfo, HostFailure::accessRefused);
       },
       "cannot look at out.csv: Permission denied"},
      {"the new file",
       [](auto& host, const auto&) { host.failCall(HostCall::createNew, HostFailure::diskFull); },
       "cannot make a new file beside out.csv: No space left on device"},
      {"the writing",
       [](auto& host, const auto&) { host.failCall(HostCall::write, HostFailure::fileTooLarge); },
       "cannot write out.csv: File too large"},
      {"the sync",
       [](auto& host, const auto&) { host.failCall(HostCall::sync, HostFailure::deviceError); },
       "cannot write out.csv: Input/output error"},
      {"the rename",
       [](auto& host, const auto&) {
         host.failCall(HostCall::rename, HostFailure::writeProtected);
       },
       "cannot replace out.csv: Read-only file system"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TemporaryDirectory directory;
    platform::FakeHostFiles host;
    c.setUp(host, directory);
    platform::ReplacingFile file(host, directory.file("out.csv"));
    platform::HostStatus status = file.open();
    if (status.ok()) status = file.write("new");
    if (status.ok()) status = file.commit();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(replacingFailureText("out.csv", file, status), c.message);
    try {
      requireReplacing("out.csv", file, status);
      ADD_FAILURE() << "not thrown";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace app
