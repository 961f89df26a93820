#pragma once

#include <functional>

namespace test_support {

// How a process let go on a system call at a time came out.
enum class StepOutcome {
  reached,     // the moment came: the process is stopped (SIGSTOP) right there
  ended,       // it ended first; its end is left for its parent to wait for
  notFollowed  // the system lets this process follow no other (ptrace): nothing was done
};

// Whether this process may follow a child of its own a system call at a time
// (a container may forbid ptrace); found out once, on a child made for it.
bool canFollowChildren();

// Follows the process `pid`, a child of this one that waits somewhere (at a
// prompt, for a command held at a gate), then calls `letGo`, which lets it go
// on, and has it go on a system call at a time until `reached` holds as it
// enters or leaves one; there it is stopped (SIGSTOP), having done no more.
// A moment told from what the process has done (a file that has grown, one
// made or removed) is thus met exactly, however busy the machine: the
// process cannot run ahead while the caller looks. `between` runs at every
// step with the process held (reading what it wrote to a terminal there keeps
// it from waiting for room). The processes it starts go on by themselves.
// When the process cannot be followed, neither `letGo` nor anything else is
// called.
StepOutcome stepToMoment(int pid, const std::function<void()>& letGo,
                         const std::function<bool()>& reached,
                         const std::function<void()>& between = {});

}  // namespace test_support
