#pragma once

#include <cstdint>
#include <string>

#include "errors/raise.h"
#include "errors/trap_state.h"

namespace errors {

// What the trap does with a code: the message it prints on row 23 (with
// endOfLine, in the colour in force) and whether the program then resumes or ends.
struct TrapDecision {
  int row = 23;
  int column = 5;
  std::string message;
  bool endsProgram = false;
  ResumePoint resumeAt = ResumePoint::printListing;
  // The row is cleared before the message: the program's own messages are
  // shown alone on it; the trap's five fixed ones print over what is there.
  bool clearsRow = false;
};

TrapDecision decideTrap(const RaisedError& error);

}  // namespace errors
