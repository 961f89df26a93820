#include "app/program.h"

#include <utility>

#include "app/title_screen.h"
#include "errors/end_actions.h"
#include "listing/new_dir_file.h"
#include "listing/print_listing.h"
#include "listing/print_offer.h"
#include "sorting/compact_pass.h"
#include "sorting/extract_pass.h"
#include "sorting/sort_and_rebuild.h"

namespace app {

Program::Program(platform::Terminal& terminal, platform::HostFiles& hostFiles,
                 platform::ChildProcessRunner& childProcesses, std::vector<std::string> environment,
                 std::optional<ListArgument> list)
    : typedAhead_(terminal),
      console(typedAhead_),
      openFiles(hostFiles),
      commandInterpreter(console, hostFiles, childProcesses, std::move(environment)),
      sortState(hostFiles),
      dirChoice_(list ? list->dir : DirChoice::ask),
      flow_(console, trap, endActions, road(), list ? FailureRule::end : FailureRule::resume) {
  // Every end of the program closes all files, so buffered output is written.
  endActions.registerEndAction([this] { openFiles.closeAllFiles(); });
  // A listing not completed never takes the place of the DIR file.
  endActions.registerEndAction([this] { listing::discardNewDirFile(openFiles.host(), runState); });
  // Nor do the work files of a sort not completed outlast the run.
  endActions.registerEndAction([this] { sortState.workFiles.removeAll(openFiles); });
  if (list) {
    typedAhead_.typeLine(list->typed);
    if (list->dir == DirChoice::write) typedAhead_.typeLine("y");
    sortState.listMustExist = true;
  }
}

int Program::run() {
  platform::carryOutEndRequests();
  const int status = flow_.run();
  // One that came after the last check point (while the final screen was
  // written, say) is carried out too.
  const int request = flow_.endSignal() != 0 ? flow_.endSignal() : platform::endRequestNoted();
  if (request != 0) platform::endAsSignalled(request);
  if (status == exit_status::kUnchanged && listSorted()) return exit_status::kSortedOnly;
  return status;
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
            // Asked for no DIR file: neither "dir" nor "dir.old" is touched,
            // but what cut-off runs left beside them goes.
            if (dirChoice_ == DirChoice::skip) {
              listing::removeCutOffListings(openFiles.host());
              errors::endProgram();
            }
            listing::printOffer(console, openFiles, runState, commandInterpreter);
          },
      .printListing = [this] { listing::printListing(console, openFiles, runState); },
      .listingCanResume = [this] { return listing::listingCanResume(openFiles, runState); },
  };
}

}  // namespace app
