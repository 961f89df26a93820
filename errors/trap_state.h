#pragma once

#include <cstdint>

#include "base/error_code.h"

namespace errors {

// The entry points at which the trap lets the program go on.
enum class ResumePoint { titleScreen, printOffer, printListing };

// The trap slot, the trap-running state and the pending code. A code raised while
// the slot is empty or while the trap runs cannot be handed to it: the flow loop
// then writes the fatal report instead.
class TrapState {
 public:
  // Fills the trap slot; arming an armed trap changes nothing.
  void armTrap() { armed_ = true; }
  bool armed() const { return armed_; }
  bool running() const { return running_; }
  base::ErrorCode pendingError() const { return pending_; }

  // A raised code is handed to the trap: it becomes the pending code.
  void enter(base::ErrorCode code);

  // Clears the pending code and the trap-running state so the program can go on
  // at one of its resume points. Returns false instead when this would be the
  // third resume with no prompt answered since the first of them, at whichever
  // points (the failures recur on every attempt), so that the caller ends the
  // program. `promptsAnswered` is the console's count of answered prompts.
  bool resumeAt(std::uint64_t promptsAnswered);

  // Clears the pending code and the trap-running state at an ending.
  void clear();

 private:
  bool armed_ = false;
  bool running_ = false;
  base::ErrorCode pending_ = base::ErrorCode::none;
  bool resumedBefore_ = false;
  std::uint64_t promptsAtLastResume_ = 0;
  int resumesInARow_ = 0;
};

}  // namespace errors
