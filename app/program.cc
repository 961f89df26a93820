#include "app/program.h"

#include <utility>

#include "app/title_screen.h"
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
      commandInterpreter(console, childProcesses, std::move(environment)),
      flow_(console, trap, endActions, road()) {
  // Every end of the program closes all files, so buffered output is written.
  endActions.registerEndAction([this] { openFiles.closeAllFiles(); });
}

Road Program::road() {
  return Road{
      .start = [this] { programStart(console, trap); },
      .titleScreen = [this] { titleScreen(console, variables); },
      .extractPass =
          [this] {
            // A new list is being sorted: until its sort completes, the listing
            // shows "dir.lst".
            listingState.sortCompleted = false;
            sorting::extractPass(console, openFiles, variables);
          },
      .compactPass = [this] { sorting::compactPass(console, openFiles, variables); },
      .sortAndRebuild =
          [this] {
            sorting::sortAndRebuild(console, openFiles, variables, commandInterpreter);
            listingState.sortCompleted = true;
          },
      .printOffer =
          [this] {
            listing::printOffer(console, openFiles, variables, commandInterpreter, listingState);
          },
      .printListing =
          [this] { listing::printListing(console, openFiles, variables, listingState); },
  };
}

}  // namespace app
