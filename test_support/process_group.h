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

}  // namespace test_support
