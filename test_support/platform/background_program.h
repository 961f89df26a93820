#pragma once

#include <string>

namespace platform {

// How a program ended: its exit status, or the signal that ended it.
struct ProgramEnding {
  int exitStatus = -1;   // when it exited
  int signalNumber = 0;  // when a signal ended it
  bool signalled() const { return signalNumber != 0; }
  bool exitedWith(int status) const { return !signalled() && exitStatus == status; }
};

// For tests: a program started in the background in a directory, its standard
// input read from a file and its standard output and error written to another,
// to be cut off by a signal or waited for. One still running when the object
// goes is killed.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::string& program, const std::string& directory,
                    const std::string& input, const std::string& output = "/dev/null");
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  // Whether it has not ended yet.
  bool running();
  // Its process number.
  int pid() const { return pid_; }
  void sendSignal(int signalNumber);
  // The request to end that a program may handle (as `kill` sends it), and
  // its signal number.
  void terminate();
  static int terminateSignal();
  // The end that no program can handle or delay (as a crash or a power cut).
  void kill();
  // Waits for the end.
  ProgramEnding wait();

 private:
  int pid_ = -1;
  bool ended_ = false;
  ProgramEnding ending_;
};

// Makes a named pipe (a FIFO) at `path`; false when the host refused.
bool makeNamedPipe(const std::string& path);

}  // namespace platform
