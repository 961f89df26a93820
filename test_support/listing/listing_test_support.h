#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "files/open_file_table.h"
#include "platform/files/posix_host_files.h"
#include "steps/run_state.h"
#include "test_support/file_bytes.h"
#include "test_support/platform/fake_terminal.h"
#include "test_support/shell/fake_command_interpreter.h"
#include "test_support/temporary_directory.h"

namespace listing {

// Everything the print offer and the listing work on, for tests: a scratch
// current directory, a scripted terminal, the real host files, the run's
// state and a command interpreter that performs the DIR backup copy. The
// screen starts as the sort leaves it: cleared, the window at rows 1 to 25.
struct ListingWorld {
  ListingWorld();

  // A list file of records whose keys are the given texts, each blank-filled or
  // cut to 36 bytes; the other two fields hold the record number.
  static std::string listBytes(const std::vector<std::string>& keys);
  static std::string keyOf(std::string_view text);
  static void copyDirBackup(std::string_view commandText);

  test_support::TemporaryDirectory directory;
  platform::FakeTerminal terminal;
  console::Console console{terminal};
  platform::PosixHostFiles host;
  files::OpenFileTable table{host};
  steps::RunState run;
  // Carries out the backup copy of the DIR file ("copy dir dir.old >nul") in
  // the current directory, as the system's copy command would; a missing
  // "dir" copies nothing.
  shell::FakeCommandInterpreter interpreter{copyDirBackup};
};

}  // namespace listing
