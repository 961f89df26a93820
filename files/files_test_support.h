#pragma once
// Shared pieces of the files tests: a temporary current directory, the
// fault-injecting host and an open-file table on it, and raw file access.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "errors/raise.h"
#include "files/open_file_table.h"
#include "platform/fake_host_files.h"
#include "test_support/error_codes.h"
#include "test_support/temporary_directory.h"

namespace files {

using base::ErrorCode;
using platform::HostCall;
using platform::HostFailure;
using test_support::raisedCode;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() { directory.enter(); }

  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(directory.file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string readFile(const std::string& name) {
    std::ifstream in(directory.file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) { return std::filesystem::exists(directory.file(name)); }

  test_support::TemporaryDirectory directory;
  platform::FakeHostFiles host;
  OpenFileTable table{host};
};

}  // namespace files
