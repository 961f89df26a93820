#include "platform/terminal/frame_pacer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A clock the test moves by hand; each reading may also move it on by `step`,
// as time passes while the program works.
struct HandClock {
  FramePacer::Clock::time_point now{std::chrono::hours(1)};
  FramePacer::Clock::duration step{0};
  FramePacer::Clock::time_point read() {
    now += step;
    return now;
  }
};

class FramePacerTest : public ::testing::Test {
 protected:
  // Changes the model `count` times; presents whenever a frame is due.
  int framesOf(int count) {
    int frames = 0;
    for (int i = 0; i < count; ++i) {
      if (pacer.frameDue()) {
        ++frames;
        pacer.presented();
      }
    }
    return frames;
  }

  HandClock clock;
  FramePacer pacer{[this] { return clock.read(); }};
};

TEST_F(FramePacerTest, ABurstGivesAFramePerIntervalAndReadsTheClockSeldom) {
  pacer.presented();
  // Each look at the clock finds 10 microseconds gone: a second's worth of
  // looks during a burst of 6.4 million changes.
  clock.step = std::chrono::microseconds(10);
  const auto began = clock.now;
  const int frames = framesOf(6400000);
  const auto looks = (clock.now - began) / clock.step;
  EXPECT_LT(looks, 6400000 / 32) << "the clock is read on nearly every change";
  const auto elapsed = clock.now - began;
  EXPECT_GE(frames, elapsed / FramePacer::kFrameInterval - 2);
  EXPECT_LE(frames, elapsed / FramePacer::kFrameInterval + 1);
}

TEST_F(FramePacerTest, ChangesAtAHumanPaceEachGetAFrame) {
  pacer.presented();
  int frames = 0;
  for (int i = 0; i < 100; ++i) {
    clock.now += std::chrono::milliseconds(50);
    if (pacer.frameDue()) {
      ++frames;
      pacer.presented();
    }
  }
  EXPECT_EQ(frames, 100);
}

TEST_F(FramePacerTest, NoFrameSoonerThanTheIntervalAfterTheLast) {
  pacer.presented();
  clock.now += FramePacer::kFrameInterval / 2;
  EXPECT_FALSE(pacer.frameDue());
  clock.now += FramePacer::kFrameInterval;
  EXPECT_TRUE(pacer.frameDue());
}

}  // namespace
}  // namespace platform
