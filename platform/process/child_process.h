#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Why a child process could not be started. The caller turns this into its
// own error: too little memory is told apart from every other reason.
enum class StartFailure { none, noMemory, other };

// How a run went. When the child was started and ended by itself, exactly one
// of exitStatus and endingSignal is set.
struct ChildOutcome {
  StartFailure startFailure = StartFailure::none;
  int startErrno = 0;  // the system's reason when the child was not started
  std::optional<int> exitStatus;
  std::optional<int> endingSignal;
  // A request to end the program (the signal number) that came while the
  // child ran, or before it was started: the child and every process of its
  // group have been ended, and the caller lets the request act (platform's
  // endAsRequested) once it has shown what there is to show.
  std::optional<int> endRequest;

  bool started() const { return startFailure == StartFailure::none; }
};

// Runs a program as a child process and waits for it to end. The child works
// in the current directory with exactly the environment given ("NAME=value"
// entries) and standard input from /dev/null; its standard output and standard
// error share one pipe, and everything written there is handed to `onOutput`
// in pieces while the child runs, in the order it was written.
class ChildProcessRunner {
 public:
  using OutputSink = std::function<void(std::string_view bytes)>;

  virtual ~ChildProcessRunner() = default;

  // `program` is a path (it is not looked up on PATH); `arguments` follow the
  // program name, which the child receives as its argument 0.
  virtual ChildOutcome run(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment,
                           const OutputSink& onOutput) = 0;
};

}  // namespace platform
