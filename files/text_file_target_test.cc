#include "files/text_file_target.h"

#include <gtest/gtest.h>

#include "files/files_test_support.h"
#include "files/text_file.h"

namespace files {
namespace {

class TextFileTargetTest : public FilesTest {};

TEST_F(TextFileTargetTest, ColumnCountsCharactersFrom32SinceTheLastCr) {
  openTextOutput(table, "dir", 1);
  TextFileTarget target(table, 1);
  EXPECT_EQ(target.currentColumn(), 0);
  EXPECT_EQ(target.width(), std::nullopt);
  target.writeItemBytes("\xc9\xcd\xcd");
  EXPECT_EQ(target.currentColumn(), 3);
  target.writeItemBytes("\x01\t\x1b");  // codes below 32 do not count
  EXPECT_EQ(target.currentColumn(), 3);
  target.writeItemBytes("ab\rcd\nef");
  EXPECT_EQ(target.currentColumn(), 4);
  target.writeLineEnd();
  EXPECT_EQ(target.currentColumn(), 0);
  target.writeItemBytes(std::string(1000, 'x'));  // no width: nothing breaks the line
  EXPECT_EQ(target.currentColumn(), 1000);
  // Another target on the same file sees the same column.
  EXPECT_EQ(TextFileTarget(table, 1).currentColumn(), 1000);
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir"),
            "\xc9\xcd\xcd\x01\t\x1b"
            "ab\rcd\nef\r\n" +
                std::string(1000, 'x'));
}

TEST_F(TextFileTargetTest, FailuresComeFromTheFile) {
  writeFile("in", "");
  openTextInput(table, "in", 2);
  EXPECT_EQ(raisedCode([&] { TextFileTarget(table, 1).writeItemBytes("a"); }),
            ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { TextFileTarget(table, 2).writeLineEnd(); }), ErrorCode::badFileMode);
}

}  // namespace
}  // namespace files
