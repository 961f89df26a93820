#include "app/program.h"

#include <utility>

#include "app/title_screen.h"
#include "listing/new_dir_file.h"
#include "listing/print_listing.h"
#include "listing/print_offer.h"
#include "sorting/compact_pass.h"
#include "sorting/extract_pass.h"
#include "sorting/sort_and_rebuild.h"

namespace app {

Program::Program(platform::Terminal& terminal, platform::HostFiles& hostFiles,
                 platform::ChildProcessRunner& childProcesses, std::vector<std::string> environment)
    : console(terminal),
      openFiles(hostFiles),
      commandInterpreter(console, hostFiles, childProcesses, std::move(environment)),
      sortState(hostFiles),
      flow_(console, trap, endActions, road()) {
  // Every end of the program closes all files, so buffered output is written.
  endActions.registerEndAction([this] { openFiles.closeAllFiles(); });
  // A listing not completed never takes the place of the DIR file.
  endActions.registerEndAction([this] { listing::discardNewDirFile(openFiles.host(), runState); });
}

Road Program::road() {
  return Road{
      .start = [this] { programStart(console, trap); },
      .titleScreen =
          [this] {
            // Back here after a failure, the sort that held the lock is over.
            sortState.lock.release();
            titleScreen(console, runState);
          },
      .extractPass = [this] { sorting::extractPass(console, openFiles, runState, sortState); },
      .compactPass = [this] { sorting::compactPass(console, openFiles, runState, sortState); },
      .sortAndRebuild =
          [this] {
            sorting::sortAndRebuild(console, openFiles, runState, sortState, commandInterpreter);
          },
      .printOffer =
          [this] {
            // Reached by a resume after a failed sort too: that sort is over.
            sortState.lock.release();
            listing::printOffer(console, openFiles, runState, commandInterpreter);
          },
      .printListing = [this] { listing::printListing(console, openFiles, runState); },
      .listingCanResume = [this] { return listing::listingCanResume(openFiles, runState); },
  };
}

}  // namespace app
