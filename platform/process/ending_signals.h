#pragma once

#include <signal.h>

namespace platform {

// The signals that ask the program to end (a kill, a closed terminal, an
// interrupt or quit from outside): each unit that must tidy up or hold its
// work together when one comes handles these same four.
inline constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

}  // namespace platform
