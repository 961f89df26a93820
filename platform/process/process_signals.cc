#include "platform/process/process_signals.h"

#include <signal.h>

namespace platform {

void ignoreSignalsThatAreNotFaults() {
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
