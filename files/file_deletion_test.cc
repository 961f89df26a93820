/*
 * Checks the look and the deletion against real files in a temporary directory, then the refusals
 * against unlink failures injected into the host. Names go through makeFullPath first, as
 * deleteFile expects.
 */
#include "files/file_deletion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/text_file.h"
#include "test_support/files/files_test_support.h"

namespace files {
namespace {

using platform::HostCall;

class FileDeletionTest : public FilesTest {
 protected:
  FullPath path(const char* name) { return makeFullPath(host, name); }
};

TEST_F(FileDeletionTest, OnlyOrdinaryFilesCountAndAreDeleted) {
  writeFile("SortDir", "x");
  std::filesystem::create_directory(directory.file("sortdir2"));
  // The file was made as SortDir, so this also shows that letter case does not matter when a name
  // is looked up.
  EXPECT_TRUE(existsAsOrdinaryFile(table, path("sortdir")));
  EXPECT_FALSE(existsAsOrdinaryFile(table, path("sortdir2")));
  EXPECT_FALSE(existsAsOrdinaryFile(table, path("sortdir3")));
  EXPECT_FALSE(existsAsOrdinaryFile(table, path("nodir\\sortdir")));
  EXPECT_FALSE(existsAsOrdinaryFile(table, path("\\dev\\null")));
  deleteFile(table, path("sortdir"), "sortdir");
  EXPECT_FALSE(exists("SortDir"));
  EXPECT_TRUE(exists("sortdir2"));
}

TEST_F(FileDeletionTest, Refusals) {
  writeFile("sortdir", "x");
  // Opened in capitals and deleted in small letters: the open check compares the folded DOS path,
  // so both are one file.
  openWorkFileInput(table, "SORTDIR", 4);
  EXPECT_EQ(raisedCode([&] { deleteFile(table, path("sortdir"), "sortdir"); }),
            ErrorCode::fileAlreadyOpen);
  table.closeAllFiles();
  for (auto [failure, code] :
       {std::pair{HostFailure::accessRefused, ErrorCode::pathFileAccessError},
        {HostFailure::accessRefused, ErrorCode::pathFileAccessError},
        {HostFailure::other, ErrorCode::fileNotFound},
        {HostFailure::notFound, ErrorCode::fileNotFound},
        {HostFailure::deviceError, ErrorCode::deviceIoError},
        {HostFailure::writeProtected, ErrorCode::permissionDenied}}) {
    host.failCall(HostCall::unlink, failure);
    EXPECT_EQ(raisedCode([&] { deleteFile(table, path("sortdir"), "sortdir"); }), code) << failure;
  }
  // The injected failures stop each unlink, so the file outlasts the whole loop.
  EXPECT_TRUE(exists("sortdir"));
}

}  // namespace
}  // namespace files
