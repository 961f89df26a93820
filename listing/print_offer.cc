#include "listing/print_offer.h"

#include <string>

#include "console/prompt_line.h"
#include "errors/end_actions.h"
#include "files/record_file.h"
#include "listing/dir_backup.h"
#include "listing/new_dir_file.h"

namespace listing {
namespace {

constexpr std::string_view kQuestion = "Do you want to print A new Directory (DIR) file";
constexpr std::string_view kDefaultList = "dir.lst";

}  // namespace

bool listingCanResume(const files::OpenFileTable& table, const steps::RunState& run) {
  const files::OpenFile* dirFile = table.entry(kDirFile);
  return dirFile != nullptr && dirFile->mode() == files::FileMode::textOutput &&
         !run.dirFullPath.empty() && dirFile->fullPath() == run.dirFullPath;
}

std::string listingSourceName(const steps::RunState& run) {
  if (run.sortCompleted) return run.listFileName;
  return std::string(kDefaultList);
}

void printOffer(console::Console& console, files::OpenFileTable& table, steps::RunState& run,
                shell::CommandInterpreter& interpreter) {
  run.savedCount = run.recordIndex;

  // Only the first entry that got the earlier listing into "dir.old" copies;
  // a later one (a resume) would copy a half-written "dir" over the good
  // backup. A copy that failed leaves the flag clear, so a resume tries again.
  if (!run.dirBackedUp) {
    removeCutOffListings(table.host());
    backUpDirFile(table, interpreter, listingSourceName(run));
    run.dirBackedUp = true;
  }

  console.setColour(15, 0);
  table.closeAllFiles();
  // A listing begun before a resume here is not completed: it never takes the
  // place of "dir".
  discardNewDirFile(table.host(), run);
  files::openRecordFile(table, listingSourceName(run), kListFile);

  for (;;) {
    console.moveCursor(12, 17);
    const std::string answer = console::promptLine(console, kQuestion, true, true);
    if (answer == "y" || answer == "Y") {
      openNewDirFile(table, run, kDirFile, kListFile);
      run.dirFullPath = table.entry(kDirFile)->fullPath();
      return;
    }
    if (answer == "n" || answer == "N") errors::endProgram();
  }
}

}  // namespace listing
