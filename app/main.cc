// readfil5: alphabetizes a directory list and writes its DIR listing.

#include <memory>

#include "app/flow.h"
#include "app/title_screen.h"
#include "console/console.h"
#include "errors/end_actions.h"
#include "errors/trap_state.h"
#include "files/program_variables.h"
#include "platform/make_terminal.h"

int main() {
  std::unique_ptr<platform::Terminal> terminal = platform::makeTerminal();
  console::Console console(*terminal);
  errors::TrapState trap;
  errors::EndActions endActions;
  files::ProgramVariables variables;
  // Until the sorting passes are in, the road ends once the name is settled.
  auto end = [] { errors::endProgram(); };
  app::Road road{
      .start = [&] { app::programStart(console, trap); },
      .titleScreen = [&] { app::titleScreen(console, variables); },
      .extractPass = end,
      .compactPass = end,
      .sortAndRebuild = end,
      .printOffer = end,
      .printListing = end,
  };
  app::Flow flow(console, trap, endActions, road);
  return flow.run();
}
