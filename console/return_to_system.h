#pragma once

#include "console/console.h"

namespace console {

// The ending after a break at a prompt or a fatal report, when neither standard
// input nor standard output is redirected: "Hit any key to return to system" at
// the cursor, a short pause, the waiting keys discarded, one key awaited (not
// echoed), a line break. Does nothing in the batch front end.
void awaitReturnToSystem(Console& console);

}  // namespace console
