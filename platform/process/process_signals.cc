/*
 * Sets signal dispositions for the whole process; the broader function builds on the narrower one.
 */
#include "platform/process/process_signals.h"

#include <signal.h>

namespace platform {

void ignoreSignalsThatAreNotFaults() {
  failWritesBeyondSizeLimit();
  ::signal(SIGPIPE, SIG_IGN);
}

void failWritesBeyondSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
