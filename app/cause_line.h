#pragma once

#include <string>
#include <vector>

#include "errors/raise.h"

namespace app {

// The line that tells, after the end of a run, what the host said about its
// last failure: "readfil5: writing sortdir2: No space left on device" and a
// line feed, the names converted from code page 437 to UTF-8. Empty when the
// cause is unknown; without the system's text when it gave no error number.
std::string causeLine(const errors::FailureCause& cause);

// The lines for every cause of a run's failures (see Flow::causes): each
// cause once, in the order they came; of very many, the first ones and the
// last. Empty when none is known.
std::string causeLines(const std::vector<errors::FailureCause>& causes);

// The cause as the screen shows it beside a message: "writing sortdir2: No
// space left on device", the names in code page 437.
std::string causeText(const errors::FailureCause& cause);

}  // namespace app
