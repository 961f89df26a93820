#pragma once
// What the sorting tests share: a temporary current directory with the real
// host files, a console on a scripted terminal, and records and files to put
// into it and read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "errors/raise.h"
#include "files/open_file_table.h"
#include "sorting/sort_state.h"
#include "steps/run_state.h"
#include "test_support/console/screen_contents.h"
#include "test_support/errors/error_codes.h"
#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/platform/fake_terminal.h"
#include "test_support/temporary_directory.h"

namespace sorting {

// The characters of a screen row, blanks for NULs, as a person reads them.
inline std::string rowText(const console::Console& console, int row) {
  std::string text = rowCodes(console, row);
  for (char& code : text) {
    if (code == '\0') code = ' ';
  }
  return text;
}

// Runs each test in a fresh temporary directory, made the current one; the
// old current directory comes back afterwards.
class TemporaryDirectoryTest : public ::testing::Test {
 protected:
  TemporaryDirectoryTest() { directory_.enter(); }

  // The names in the directory, sorted.
  std::vector<std::string> directoryNames() const { return directory_.names(); }

 private:
  test_support::TemporaryDirectory directory_;
};

// The state the three passes share, as the title screen leaves it: the
// screen cleared, colour 15 on 0, the text window at rows 1 to 24.
class SortStateTest : public TemporaryDirectoryTest {
 protected:
  SortStateTest() {
    console.clearScreen();
    console.setColour(15, 0);
    run.listName = "dir";
  }

  platform::FakeTerminal terminal;
  console::Console console{terminal};
  platform::FakeHostFiles host;  // the real host files, unless a test injects a failure
  files::OpenFileTable table{host};
  steps::RunState run;
  SortState sortState{host};
};

}  // namespace sorting
