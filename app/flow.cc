#include "app/flow.h"

#include <algorithm>
#include <csignal>
#include <exception>
#include <new>
#include <utility>

#include "app/cause_line.h"
#include "console/print_items.h"
#include "console/return_to_system.h"
#include "errors/error_trap.h"
#include "errors/fatal_report.h"

namespace app {

using base::ErrorCode;
using errors::EndKind;
using errors::EndRequest;
using errors::RaisedError;

namespace {

constexpr Step kRoad[] = {Step::start,       Step::titleScreen,    Step::extractPass,
                          Step::compactPass, Step::sortAndRebuild, Step::printOffer,
                          Step::printListing};

// The rounds of one failure at the print offer after which the program ends.
constexpr int kRoundsOfTheSameFailure = 3;

// A message with what follows it cut where row 23 ends.
std::string fittingRow(std::string message, int column) {
  const std::size_t room = static_cast<std::size_t>(80 - column + 1);
  if (message.size() > room) message.resize(room);
  return message;
}

Step stepAt(errors::ResumePoint point) {
  switch (point) {
    case errors::ResumePoint::titleScreen:
      return Step::titleScreen;
    case errors::ResumePoint::printOffer:
      return Step::printOffer;
    case errors::ResumePoint::printListing:
      break;
  }
  return Step::printListing;
}

}  // namespace

Flow::Flow(console::Console& console, errors::TrapState& trap, errors::EndActions& endActions,
           Road road, FailureRule failures)
    : console_(console),
      trap_(trap),
      endActions_(endActions),
      road_(std::move(road)),
      failures_(failures) {}

int Flow::run() {
  try {
    Step next = Step::start;
    for (;;) {
      try {
        runRoadFrom(next);
        // The road's last step ends the program itself; should it return, the
        // run is over all the same.
        errors::endProgram();
      } catch (const RaisedError& error) {
        noteCause(error.cause);
        if (!trap_.armed() || trap_.running()) {
          fatalReport(error.code, error.sourceLine);
        }
        trap_.enter(error.code);
        try {
          next = errorTrap(error);
        } catch (const RaisedError& inTrap) {
          noteCause(inTrap.cause);
          fatalReport(inTrap.code, inTrap.sourceLine);
        } catch (const std::exception&) {
          noteCause({});
          fatalReport(ErrorCode::internalError, 0);
        }
      }
    }
  } catch (const EndRequest& request) {
    return finish(request);
  }
}

void Flow::runRoadFrom(Step first) {
  for (Step step : kRoad) {
    if (step >= first) {
      current_ = step;
      try {
        runStep(step);
      } catch (const std::bad_alloc&) {
        errors::raiseError(ErrorCode::outOfMemory);
      } catch (const std::exception&) {
        noteCause({});
        fatalReport(ErrorCode::internalError, 0);
      }
    }
  }
}

void Flow::runStep(Step step) {
  switch (step) {
    case Step::start:
      return road_.start();
    case Step::titleScreen:
      return road_.titleScreen();
    case Step::extractPass:
      return road_.extractPass();
    case Step::compactPass:
      return road_.compactPass();
    case Step::sortAndRebuild:
      return road_.sortAndRebuild();
    case Step::printOffer:
      return road_.printOffer();
    case Step::printListing:
      return road_.printListing();
    case Step::errorTrap:
      return;
  }
}

// The trap: its message on row 23 in the colour in force (a message of the
// program's own on a row cleared in that colour first), then the resume point
// the table names, or the end. A failure that recurs on every resume without the
// user answering a prompt in between ends the program with its message in view.
// One that comes back after an answer shows its cause beside the message, so
// that no answer looks as if nothing happened; when it keeps coming back at the
// print offer or the listing, the program ends after a few rounds. The listing
// is resumed only into the DIR file the print offer opened; without it the
// print offer comes first, to ask and open it.
Step Flow::errorTrap(const RaisedError& error) {
  current_ = Step::errorTrap;
  console_.resetTextWindow();
  const errors::TrapDecision decision = errors::decideTrap(RaisedError{
      trap_.pendingError(), error.detail, error.sourceLine, error.secondDetail, error.subject});
  const int rounds = roundsOf(error);
  std::string message = decision.message;
  const bool withCause = rounds > 1 && error.cause.known();
  if (withCause) {
    message = fittingRow(message + " - " + causeText(error.cause), decision.column);
  }
  // The row is cleared for a message of the program's own, and for a fixed
  // one with its cause beside it, so that no older text reads on after it.
  if (decision.clearsRow || withCause) {
    console_.setTextWindow(decision.row, decision.row);
    console_.clearTextWindow();
    console_.resetTextWindow();
  }
  console_.moveCursor(decision.row, decision.column);
  console::printText(console_, message, console::PrintSeparator::endOfLine);
  if (failures_ == FailureRule::end) {
    noteFailure(decision.message);
    errors::endProgram();
  }
  errors::ResumePoint resumeAt = decision.resumeAt;
  if (resumeAt == errors::ResumePoint::printListing && road_.listingCanResume &&
      !road_.listingCanResume()) {
    resumeAt = errors::ResumePoint::printOffer;
  }
  if (decision.endsProgram || !trap_.resumeAt(console_.promptsAnswered())) {
    errors::endProgram();
  }
  if (resumeAt != errors::ResumePoint::titleScreen && error.cause.known() &&
      rounds >= kRoundsOfTheSameFailure) {
    errors::endProgram();
  }
  return stepAt(resumeAt);
}

// How often in a row the trap has now had this failure (the same code and
// cause) with the user answering a prompt in between: 1 for a new one.
int Flow::roundsOf(const RaisedError& error) {
  const bool same =
      sameFailures_ > 0 && error.code == lastFailure_.code && error.cause == lastFailure_.cause;
  const bool answered = console_.promptsAnswered() != promptsAtLastFailure_;
  if (!same) {
    sameFailures_ = 1;
  } else if (answered) {
    ++sameFailures_;
  }
  lastFailure_ = RaisedError{error.code, 0, 0, 0, {}, error.cause};
  promptsAtLastFailure_ = console_.promptsAnswered();
  return sameFailures_;
}

void Flow::noteCause(const errors::FailureCause& cause) {
  if (cause.known() && std::find(causes_.begin(), causes_.end(), cause) == causes_.end()) {
    causes_.push_back(cause);
  }
}

// Written to the standard output, which is the screen: a line break, the code's
// text with the step that was running and the source line that raised it, a
// line break.
void Flow::fatalReport(ErrorCode code, std::uint32_t sourceLine) {
  const std::string line = errors::fatalReportLine(code, static_cast<std::uint16_t>(current_),
                                                   static_cast<std::uint16_t>(sourceLine));
  console_.lineAdvance();
  console_.writeChars(line);
  console_.lineAdvance();
  noteFailure(line);
  throw EndRequest{EndKind::fatalReport};
}

// The single exit: the end actions close every file (writing what is buffered),
// the endings after a break or a fatal report wait for a key at a console, and
// the front end leaves the screen as it is. After a request to end from
// outside, all that is done before the process ends as its signal does (see
// endSignal); an interrupt says so on the screen, as a break at a prompt does.
int Flow::finish(const EndRequest& request) {
  const EndKind kind = request.kind;
  if (kind == EndKind::keyboardBreak) {
    endedByBreak_ = true;
    noteFailure("*Break*");
  }
  if (kind == EndKind::signalled && request.signalNumber == SIGINT) {
    console_.writeChars("*Break*");
  }
  trap_.clear();
  endActions_.runAll();
  platform::Terminal& terminal = console_.terminal();
  try {
    if (kind != EndKind::normal && kind != EndKind::signalled && terminal.interactive()) {
      console_.lineAdvance();
      console::awaitReturnToSystem(console_);
    }
  } catch (const RaisedError&) {
    // Nothing is left to report to at the end.
  } catch (const EndRequest&) {
  }
  terminal.finish(console_.screen());
  if (kind == EndKind::signalled) endSignal_ = request.signalNumber;
  return status_;
}

void Flow::noteFailure(std::string_view message) {
  if (failures_ != FailureRule::end) return;
  const std::size_t first = message.find_first_not_of(' ');
  const std::size_t last = message.find_last_not_of(' ');
  failure_ = first == std::string_view::npos ? std::string()
                                             : std::string(message.substr(first, last - first + 1));
  status_ = 1;
}

}  // namespace app
