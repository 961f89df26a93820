#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "test_support/platform/background_program.h"

namespace platform {

// For tests: a program started with arguments in a directory, its standard
// input read from a file (or a named pipe) and its standard error written to
// another, while the test reads its standard output through a pipe at the
// pace it likes. It dumps no core. One still running when the object goes is
// killed.
class PipedProgram {
 public:
  PipedProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& directory, const std::string& input, const std::string& errors,
               const std::vector<std::string>& environment = {});
  ~PipedProgram();
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  // Reads up to `count` bytes of what it wrote; 0 once it has closed its
  // standard output.
  std::size_t read(char* bytes, std::size_t count);
  // Whether it has not ended yet.
  bool running();
  void sendSignal(int signalNumber);
  // Closes the pipe without reading the rest, then waits for the end.
  ProgramEnding wait();

 private:
  void recordEnding(int status);

  int pid_ = -1;
  int output_ = -1;
  bool ended_ = false;
  ProgramEnding ending_;
};

}  // namespace platform
