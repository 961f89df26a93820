#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_code.h"
#include "console/console.h"
#include "errors/end_actions.h"
#include "errors/raise.h"
#include "errors/trap_state.h"

namespace app {

// The steps of the program's road, numbered in the order they run. The fatal
// report names the one that was running; `errorTrap` is the trap itself.
enum class Step : std::uint16_t {
  start = 1,
  titleScreen,
  extractPass,
  compactPass,
  sortAndRebuild,
  printOffer,
  printListing,
  errorTrap,
};

// What each step of the road does. Each hands over to the next by returning;
// printListing (and a "no" to the print offer) end the program instead.
struct Road {
  std::function<void()> start;
  std::function<void()> titleScreen;
  std::function<void()> extractPass;
  std::function<void()> compactPass;
  std::function<void()> sortAndRebuild;
  std::function<void()> printOffer;
  std::function<void()> printListing;
  // Whether a resume at the listing finds the DIR file still open for it;
  // otherwise the resume goes through the print offer. Unset: always.
  std::function<bool()> listingCanResume{};
};

// How failures end a run. `resume`: the trap's table decides, and the exit
// status is 0 whatever happened. `end`: a run that has one job (a list named on
// the command line) ends at the first failure, after the trap has shown its
// message, and at a break, with exit status 1.
enum class FailureRule { resume, end };

// Runs the road from program start, hands every raised code to the trap (its
// message on row 23, then a resume point or the end), writes the fatal report
// for a code the trap cannot take, and is the single exit of the program.
class Flow {
 public:
  Flow(console::Console& console, errors::TrapState& trap, errors::EndActions& endActions,
       Road road, FailureRule failures = FailureRule::resume);

  // Runs the program to its end and returns the exit status: 0, or 1 under
  // FailureRule::end when a failure or a break ended it.
  int run();

  // Under FailureRule::end, what ended the run when it failed: the message of
  // row 23 without the blanks around it, the line of the fatal report, or
  // "*Break*" for a break at the prompt. Code page 437 codes; empty otherwise.
  const std::string& failure() const { return failure_; }

  // Every cause the host gave for the run's failures (a code handed to the
  // trap or to the fatal report), each once, in the order they first came:
  // the lines after the end.
  const std::vector<errors::FailureCause>& causes() const { return causes_; }

  // The signal of a request to end from outside that ended the run (its files
  // in order, the terminal given back), for the caller to end the process
  // with; 0 when the run ended otherwise.
  int endSignal() const { return endSignal_; }

  // The run ended by a break (Ctrl+C at a prompt, or the input ran out there).
  bool endedByBreak() const { return endedByBreak_; }

 private:
  // Runs the steps of the road from `first` on; returns only when a code is
  // raised (then it says which step to go on with).
  void runRoadFrom(Step first);
  void runStep(Step step);
  Step errorTrap(const errors::RaisedError& error);
  [[noreturn]] void fatalReport(base::ErrorCode code, std::uint32_t sourceLine);
  int finish(const errors::EndRequest& request);
  int roundsOf(const errors::RaisedError& error);
  void noteCause(const errors::FailureCause& cause);
  // Under FailureRule::end: keeps `message` as the failure and makes the exit
  // status 1.
  void noteFailure(std::string_view message);

  console::Console& console_;
  errors::TrapState& trap_;
  errors::EndActions& endActions_;
  Road road_;
  FailureRule failures_;
  Step current_ = Step::start;
  int status_ = 0;
  int endSignal_ = 0;
  std::string failure_;
  std::vector<errors::FailureCause> causes_;
  // The failure the trap had last, the prompts answered by then, and how
  // often in a row it came with answers in between.
  errors::RaisedError lastFailure_;
  std::uint64_t promptsAtLastFailure_ = 0;
  int sameFailures_ = 0;
  bool endedByBreak_ = false;
};

}  // namespace app
