#pragma once

#include "platform/child_process.h"

namespace platform {

// Starts the child with posix_spawn. Signal dispositions and the signal mask
// are reset to the defaults in the child (the terminal front end may have
// changed them), and no descriptor of the program but the three standard ones
// reaches it, so a command can never write to one of the program's open files.
// The parent reads the pipe while the child runs. Once the child has ended,
// whatever it left in the pipe is still read; a grandchild that keeps the pipe
// open does not hold the program up.
class PosixChildProcessRunner final : public ChildProcessRunner {
 public:
  ChildOutcome run(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment,
                   const OutputSink& onOutput) override;
};

}  // namespace platform
