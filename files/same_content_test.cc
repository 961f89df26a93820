/*
 * Tests holdTheSameBytes on real files in a temporary directory. One test varies the contents of
 * two regular files, the other pairs a readable file with something that must count as different.
 */
#include "files/same_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/posix_host_files.h"
#include "test_support/file_bytes.h"
#include "test_support/temporary_directory.h"

namespace files {
namespace {

TEST(HoldTheSameBytes, OnlyTwoRegularFilesWithEqualBytesAreTheSame) {
  test_support::TemporaryDirectory directory;
  platform::PosixHostFiles host;
  // Takes three full chunks and part of a fourth, so the changed last byte is found only if the
  // comparison goes on to the end.
  const std::string big(200'000, 'x');  // more than one chunk
  std::string differsAtTheEnd = big;
  differsAtTheEnd.back() = 'y';
  struct Case {
    const char* what;
    std::string first;
    std::string second;
    bool same;
  } cases[] = {
      {"both empty", "", "", true},
      {"equal and long", big, big, true},
      {"one byte apart at the end", big, differsAtTheEnd, false},
      {"one cut short", big, big.substr(0, 65536), false},
      {"one longer", "abc", "abcd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::writeFile(directory.file("a"), c.first);
    test_support::writeFile(directory.file("b"), c.second);
    EXPECT_EQ(holdTheSameBytes(host, directory.file("a"), directory.file("b")), c.same);
  }
}

// A missing file, a folder and a symbolic link are each refused. The link leads to the very file
// it is compared with, so following it would give the answer true.
TEST(HoldTheSameBytes, WhatCannotBeReadIsNotTheSame) {
  test_support::TemporaryDirectory directory;
  platform::PosixHostFiles host;
  test_support::writeFile(directory.file("a"), "listing");
  EXPECT_FALSE(holdTheSameBytes(host, directory.file("a"), directory.file("missing")));
  std::filesystem::create_directory(directory.file("folder"));
  EXPECT_FALSE(holdTheSameBytes(host, directory.file("a"), directory.file("folder")));
  std::filesystem::create_symlink(directory.file("a"), directory.file("link"));
  EXPECT_FALSE(holdTheSameBytes(host, directory.file("a"), directory.file("link")));
}

}  // namespace
}  // namespace files
