#include "listing/print_offer.h"

#include <string>

#include "console/prompt_line.h"
#include "errors/end_actions.h"
#include "files/file_opening.h"
#include "files/host_name.h"
#include "files/record_file.h"
#include "files/text_file.h"

namespace listing {
namespace {

constexpr std::string_view kBackupCommand = "copy dir dir.old >nul";
constexpr std::string_view kQuestion = "Do you want to print A new Directory (DIR) file";
constexpr std::string_view kDefaultList = "dir.lst";
constexpr std::string_view kDirFileName = "dir";
constexpr std::string_view kDirBackupName = "dir.old";

// The copy writes "dir.old" and reads "dir", and the listing empties "dir":
// a link, pipe or device under either name is not theirs to touch.
void refuseSpecialDirFile(files::OpenFileTable& table, std::string_view name) {
  const files::ResolvedName resolved = files::resolveName(table.host(), name);
  files::refuseSpecialFile(table.host(), resolved.hostPath, name, platform::LinkRule::refuse);
}

}  // namespace

bool listingCanResume(const files::OpenFileTable& table, const files::RunState& run) {
  const files::OpenFile* dirFile = table.entry(kDirFile);
  return dirFile != nullptr && dirFile->mode() == files::FileMode::textOutput &&
         !run.dirFullPath.empty() && dirFile->fullPath() == run.dirFullPath;
}

std::string listingSourceName(const files::RunState& run) {
  if (run.sortCompleted) return run.listFileName;
  return std::string(kDefaultList);
}

void printOffer(console::Console& console, files::OpenFileTable& table, files::RunState& run,
                shell::CommandInterpreter& interpreter) {
  run.savedCount = run.recordIndex;

  // The outcome of the copy is not looked at: without a "dir" there is nothing
  // to keep. Only the first entry copies; a later one (a resume) would copy a
  // half-written "dir" over the good backup.
  if (!run.dirBackedUp) {
    refuseSpecialDirFile(table, kDirFileName);
    refuseSpecialDirFile(table, kDirBackupName);
    interpreter.run(kBackupCommand);
    run.dirBackedUp = true;
  }

  console.setColour(15, 0);
  table.closeAllFiles();
  files::openRecordFile(table, listingSourceName(run), kListFile);

  for (;;) {
    console.moveCursor(12, 17);
    const std::string answer = console::promptLine(console, kQuestion, true, true);
    if (answer == "y" || answer == "Y") {
      files::openTextOutput(table, kDirFileName, kDirFile);
      run.dirFullPath = table.entry(kDirFile)->fullPath();
      return;
    }
    if (answer == "n" || answer == "N") errors::endProgram();
  }
}

}  // namespace listing
