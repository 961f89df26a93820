#pragma once

#include "console/console.h"
#include "errors/trap_state.h"
#include "steps/run_state.h"

namespace app {

// Program start: the whole screen blank in 7 on 0, the cursor at (1,1), then the
// trap armed, so that every code raised from here on reaches the trap.
void programStart(console::Console& console, errors::TrapState& trap);

// Draws the title over whatever the screen shows (a resume after a failure
// comes back here without a clear), asks for the list's name at (10,53) and
// settles listName: the answer as typed, or "dir" for an empty one.
void titleScreen(console::Console& console, steps::RunState& run);

}  // namespace app
