#pragma once
// Shared pieces of the files tests: a temporary current directory, the
// fault-injecting host and an open-file table on it, and raw file access.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "errors/raise.h"
#include "files/open_file_table.h"
#include "test_support/errors/error_codes.h"
#include "test_support/file_bytes.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace files {

using base::ErrorCode;
using errors::raisedCode;
using platform::HostCall;
using platform::HostFailure;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() { directory.enter(); }

  void writeFile(const std::string& name, const std::string& bytes) {
    test_support::writeFile(directory.file(name), bytes);
  }
  std::string readFile(const std::string& name) {
    return test_support::readFile(directory.file(name));
  }
  bool exists(const std::string& name) { return std::filesystem::exists(directory.file(name)); }

  test_support::TemporaryDirectory directory;
  platform::FakeHostFiles host;
  OpenFileTable table{host};
};

}  // namespace files
