#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/terminal/terminal.h"

namespace app {

// A front end whose first keys are given in advance: the answers a command line
// stands for, typed into the prompts as if at the keyboard, so that the screens
// show them exactly as typed ones. Once they are used up, the keys come from
// the front end it wraps; everything else goes to that front end unchanged.
class TypedAheadTerminal : public platform::Terminal {
 public:
  explicit TypedAheadTerminal(platform::Terminal& terminal) : terminal_(terminal) {}

  // Queues each code of `codes` as the character key of that code, then Enter.
  void typeLine(std::string_view codes);

  bool interactive() const override { return terminal_.interactive(); }
  void changed(const platform::ScreenSource& source) override { terminal_.changed(source); }
  void present(const platform::ScreenImage& screen) override { terminal_.present(screen); }
  void bell() override { terminal_.bell(); }
  keys::Key waitKey() override;
  std::optional<keys::Key> peekKey() override;
  // The keys given in advance are answers, not keys typed ahead by mistake:
  // only the wrapped front end's waiting keys are thrown away.
  void discardKeys() override { terminal_.discardKeys(); }
  void pause(std::chrono::milliseconds duration) override { terminal_.pause(duration); }
  void readKeys(bool reading) override { terminal_.readKeys(reading); }
  int endRequest() const override { return terminal_.endRequest(); }
  void finish(const platform::ScreenImage& screen) override { terminal_.finish(screen); }

 private:
  platform::Terminal& terminal_;
  std::deque<keys::Key> keys_;
};

}  // namespace app
