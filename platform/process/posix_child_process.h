#pragma once

#include "platform/process/child_process.h"

namespace platform {

// Starts the child with posix_spawn. Signal dispositions and the signal mask
// are reset to the defaults in the child (the terminal front end may have
// changed them), and no descriptor of the program but the three standard ones
// reaches it, so a command can never write to one of the program's open files.
// The parent reads the pipe while the child runs. Once the child has ended,
// whatever it left in the pipe is still read; a grandchild that keeps the pipe
// open does not hold the program up.
//
// The child leads a process group of its own. A request to end the program
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT) that comes while it runs ends that whole
// group (SIGTERM, then SIGKILL for what is left after a short grace), waits for
// the child and returns with the request in the outcome (see EndRequestWatch);
// a request the caller holds back for its own work is not one.
class PosixChildProcessRunner final : public ChildProcessRunner {
 public:
  ChildOutcome run(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment,
                   const OutputSink& onOutput) override;
};

}  // namespace platform
