#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {

// When a front end that hears of every change of the screen model presents it:
// at most one frame per frame interval, and in a burst of changes (a pass
// echoing every record) the clock is read only once every few dozen changes,
// so that a change costs next to nothing. The front end presents anyway before
// the program waits for a key, runs a command or ends.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr auto kFrameInterval = std::chrono::milliseconds(33);

  explicit FramePacer(std::function<Clock::time_point()> clock = [] { return Clock::now(); })
      : clock_(std::move(clock)) {}

  // The model changed: whether a frame is due now. Inside a burst, all but
  // every kChangesPerCheck-th change are answered here without a call.
  bool frameDue() {
    if (++changesCounted_ != kChangesPerCheck && burst_) return false;
    return lookAtClock();
  }
  // A frame was presented (due or not).
  void presented();

 private:
  // The clock is read once every kChangesPerCheck changes; when that many
  // came within kBurstInterval, the changes are a burst and only those looks
  // can find a frame due.
  static constexpr std::uint32_t kChangesPerCheck = 64;
  static constexpr auto kBurstInterval = std::chrono::milliseconds(4);

  // The rest of frameDue, for the changes that look at the clock.
  bool lookAtClock();

  std::function<Clock::time_point()> clock_;
  std::uint32_t changesCounted_ = 0;
  bool burst_ = false;
  Clock::time_point lastCheck_{};
  Clock::time_point lastFrame_{};
};

}  // namespace platform
