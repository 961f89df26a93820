#include "platform/terminal/frame_pacer.h"

namespace platform {

bool FramePacer::lookAtClock() {
  if (changesCounted_ == kChangesPerCheck) {
    changesCounted_ = 0;
    const Clock::time_point now = clock_();
    burst_ = now - lastCheck_ < kBurstInterval;
    lastCheck_ = now;
    return now - lastFrame_ >= kFrameInterval;
  }
  return clock_() - lastFrame_ >= kFrameInterval;
}

void FramePacer::presented() {
  // What follows a frame (keys, a command's output) comes at its own pace.
  burst_ = false;
  changesCounted_ = 0;
  lastFrame_ = lastCheck_ = clock_();
}

}  // namespace platform
