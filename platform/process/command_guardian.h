#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// What the guardian tells the program about the command, one message at a
// time, through the report pipe.
struct GuardianReport {
  enum class Kind : int { started, notStarted, exited };
  Kind kind = Kind::started;
  // started: the command's process number, which leads its group;
  // notStarted: the system's reason; exited: the wait status of its first
  // process.
  int value = 0;
};

// What the guardian is asked through the lifeline: a byte of this value ends
// the command's group politely (SIGTERM, and SIGKILL for what is left after a
// short grace); the lifeline closed, which is what happens when the program
// ends in any way, SIGKILL included, ends it outright.
inline constexpr char kEndPolitely = 'e';

// What the guardian needs to start the command; prepared before the fork, so
// that the guardian only uses it.
struct GuardedCommand {
  std::string program;
  std::vector<char*> argv;
  std::vector<char*> envp;
  int outputFd = -1;    // the write end of the pipe the command writes to
  int reportFd = -1;    // the write end of the report pipe
  int lifelineFd = -1;  // the read end of the lifeline
};

// Runs in the process forked to stand between the program and the command,
// and never returns. It leaves the program's process group for a group of its
// own, so that nothing sent to the program's job or to the command's group
// reaches it, takes no ending signal, and becomes the reaper of whatever the
// command leaves behind (PR_SET_CHILD_SUBREAPER). It starts the command as the
// leader of a new group, reports its number, and then watches the command and
// the lifeline:
//
// - when the command's first process ends, its status is reported, and
//   whatever is left of its group is killed outright;
// - when the program asks, the group is ended politely;
// - when the lifeline closes (the program has gone), the group is killed.
//
// Either way it reaps what it may until no process of the group is left, and
// only then exits: the program, which waits for its exit, knows that the whole
// group has gone.
[[noreturn]] void runGuardian(const GuardedCommand& command);

}  // namespace platform
