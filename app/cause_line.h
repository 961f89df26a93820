#pragma once

#include <string>

#include "errors/raise.h"

namespace app {

// The line that tells, after the end of a run, what the host said about its
// last failure: "readfil5: writing sortdir2: No space left on device" and a
// line feed, the names converted from code page 437 to UTF-8. Empty when the
// cause is unknown; without the system's text when it gave no error number.
std::string causeLine(const errors::FailureCause& cause);

}  // namespace app
