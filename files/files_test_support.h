#pragma once
// Shared pieces of the files tests: a temporary current directory, the
// fault-injecting host and an open-file table on it, and raw file access.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "errors/raise.h"
#include "files/open_file_table.h"
#include "platform/fake_host_files.h"

namespace files {

// The code a call raised, or 0 when it returned.
inline int codeRaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const errors::RaisedError& error) {
    return base::codeNumber(error.code);
  }
  return 0;
}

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

  platform::TemporaryDirectory directory;
  platform::FakeHostFiles host;
  OpenFileTable table{host};
};

}  // namespace files
