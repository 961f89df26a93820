/*
 * Holds the pending code and counts resumes in a row, so that failures recurring without an
 * answered prompt are stopped.
 */
#include "errors/trap_state.h"

namespace errors {

using base::ErrorCode;

namespace {
constexpr int kResumesBeforeGivingUp = 2;
}

void TrapState::enter(ErrorCode code) {
  pending_ = code;
  running_ = true;
}

bool TrapState::resumeAt(std::uint64_t promptsAnswered) {
  clear();
  // Prompt counts 4, 4, 5 give 1, 2, 1.
  if (resumedBefore_ && promptsAnswered == promptsAtLastResume_) {
    ++resumesInARow_;
  } else {
    resumesInARow_ = 1;
  }
  resumedBefore_ = true;
  promptsAtLastResume_ = promptsAnswered;
  return resumesInARow_ <= kResumesBeforeGivingUp;
}

void TrapState::clear() {
  pending_ = ErrorCode::none;
  running_ = false;
}

}  // namespace errors
