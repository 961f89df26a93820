// Only regular files are opened, and the files the program writes only as
// themselves, made new: what every kind of file under a name gives each kind
// of open.

#include "files/file_opening.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include "files/record_file.h"
#include "files/text_file.h"
#include "test_support/files/files_test_support.h"
#include "test_support/platform/background_program.h"

namespace files {
namespace {

// The trace message prints these as numbers: 0 for record, 1 for textOutput, 2 for textInput.
enum class Open { record, textOutput, textInput };

class FileOpeningTest : public FilesTest {
 protected:
  ErrorCode open(Open how, const char* name) {
    return raisedCode([&] {
      switch (how) {
        case Open::record:
          openRecordFile(table, name, 1);
          break;
        case Open::textOutput:
          openWorkFileOutput(table, name, 1);
          break;
        case Open::textInput:
          openWorkFileInput(table, name, 1);
          break;
      }
    });
  }
};

constexpr ErrorCode kOpens = ErrorCode::none;
constexpr ErrorCode kNotRegular = ErrorCode::notRegularFile;
constexpr ErrorCode kRefused = ErrorCode::pathFileAccessError;
// A work file is made new: whatever is already there is in the way.
constexpr ErrorCode kInTheWay = ErrorCode::workFileNotOwn;

TEST_F(FileOpeningTest, WhatEachKindOfFileGivesEachOpen) {
  struct Case {
    const char* what;
    std::function<void()> make;  // makes "name" (and "target" where it leads)
    ErrorCode record;            // the list: a link to a regular file is fine
    ErrorCode textOutput;        // a work file: made new, never written over what is there
    ErrorCode textInput;
  } cases[] = {
      {"regular file", [this] { writeFile("name", "x"); }, kOpens, kInTheWay, kOpens},
      {"link to a regular file",
       [this] {
         writeFile("target", "keep");
         std::filesystem::create_symlink("target", "name");
       },
       kOpens, kInTheWay, kNotRegular},
      {"link to nowhere", [] { std::filesystem::create_symlink("target", "name"); }, kNotRegular,
       kInTheWay, kNotRegular},
      {"link to a device", [] { std::filesystem::create_symlink("/dev/null", "name"); },
       kNotRegular, kInTheWay, kNotRegular},
      {"pipe", [] { ASSERT_TRUE(platform::makeNamedPipe("name")); }, kNotRegular, kInTheWay,
       kNotRegular},
      {"directory", [] { std::filesystem::create_directory("name"); }, kRefused, kInTheWay,
       kRefused},
  };
  for (const Case& c : cases) {
    for (auto [how, expected] : {std::pair{Open::record, c.record},
                                 {Open::textOutput, c.textOutput},
                                 {Open::textInput, c.textInput}}) {
      SCOPED_TRACE(std::string(c.what) + " opened as " + std::to_string(static_cast<int>(how)));
      std::filesystem::remove_all(directory.file("name"));
      std::filesystem::remove_all(directory.file("target"));
      c.make();
      EXPECT_EQ(open(how, "name"), expected);
      EXPECT_EQ(table.isOpen(1), expected == kOpens);
      if (expected == kOpens) table.closeAllFiles();
      // Nothing was written through a link or created where it leads.
      if (std::filesystem::is_symlink(directory.file("name")) &&
          std::filesystem::exists(directory.file("target"))) {
        EXPECT_EQ(readFile("target"), "keep");
      }
      if (std::string(c.what) == "link to nowhere") {
        EXPECT_FALSE(std::filesystem::exists(directory.file("target")));
      }
    }
  }
}

TEST_F(FileOpeningTest, ADeviceNamedFromTheRootIsRefusedAndNamed) {
  for (auto [how, code, subject] :
       {std::tuple{Open::record, ErrorCode::notRegularFile, "\\dev\\null"},
        {Open::textOutput, ErrorCode::workFileNotOwn, "\\dev\\null is not a regular file"},
        {Open::textInput, ErrorCode::notRegularFile, "\\dev\\null"}}) {
    try {
      switch (how) {
        case Open::record:
          openRecordFile(table, "\\dev\\null", 1);
          break;
        case Open::textOutput:
          openWorkFileOutput(table, "\\dev\\null", 1);
          break;
        case Open::textInput:
          openWorkFileInput(table, "\\dev\\null", 1);
          break;
      }
      ADD_FAILURE() << "opened";
    } catch (const errors::RaisedError& error) {
      EXPECT_EQ(error.code, code);
      EXPECT_EQ(error.subject, subject);
    }
    EXPECT_FALSE(table.isOpen(1));
  }
}

}  // namespace
}  // namespace files
