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

// Stops `pid` and everything it started at once, as a power cut stops a
// machine: `pid` first, so that it starts nothing more, then its
// descendants until no new one turns up.
void stopProcessTree(int pid);

}  // namespace test_support
