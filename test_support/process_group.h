#pragma once

#include <string>
#include <vector>

namespace test_support {

// The process group of the process `pid`, as the system lists it; -1 when
// there is no such process.
int processGroupOf(int pid);

// The processes of group `group` that still run (an ended one that its parent
// has not yet waited for does not count), each as its number and command, for
// tests that check a command was ended with everything it started.
std::vector<std::string> runningProcessesOfGroup(int group);

// The processes that `pid` started and those they started, all the way
// down, as the system lists them now.
std::vector<int> descendantsOf(int pid);

// Stops `pid` (SIGSTOP) and waits until the system shows every thread of it
// stopped, so that what the caller looks at next is what the stopped process
// has done, and no more: a signal is only on its way when kill() returns.
// False when `pid` had ended (or was ending) instead.
bool stopProcess(int pid);

// Waits until signal `signalNumber` is pending for `pid` (a stopped process
// keeps it so until it goes on), as one that goes through a terminal is:
// typing the key there only starts its way. False when it never came (after
// a minute, a safety net) or `pid` has ended.
bool waitUntilSignalPending(int pid, int signalNumber);

// Stops `pid` and everything it started at once, as a power cut stops a
// machine: `pid` first, so that it starts nothing more, then its
// descendants until no new one turns up; waits until each is stopped. False
// when `pid` itself had ended before it could be stopped.
bool stopProcessTree(int pid);

}  // namespace test_support
