#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"

namespace console {
class Console;
}

namespace whole_program {

// A terminal for whole runs under injected faults. It answers every prompt as a
// user would who wants the list sorted and listed: Enter at the first name
// prompt, "y" at the first print question; "n" at later questions and a break
// at a later name prompt.
//
// It reads the screen model at every change, so that it sees each message the
// trap writes on row 23 as written, even one that later output covers before
// the screen is presented. A message is the cells its one text item wrote from
// the column the cursor was put at: a longer text that was on the row before
// may still show after it on the screen, and is not part of it. After the
// first message it keeps what the user saw next, in order: the name prompt
// ("title screen"), the print question ("print offer"), the first row of a
// listing ("listing"), a message again ("again", or "other message"), and the
// end ("end").
class FaultMatrixTerminal final : public platform::Terminal {
 public:
  bool interactive() const override { return false; }
  void changed(const platform::ScreenSource& source) override;
  void present(const platform::ScreenImage& screen) override { last_ = screen; }
  void bell() override {}
  keys::Key waitKey() override;
  std::optional<keys::Key> peekKey() override;
  void discardKeys() override {
    keys_.clear();
    typed_ = 0;
  }
  void pause(std::chrono::milliseconds) override {}
  void finish(const platform::ScreenImage& screen) override;

  // The messages the trap wrote, in order, without blanks around them.
  const std::vector<std::string>& messages() const { return messages_; }
  // What followed the first message (empty without one).
  const std::vector<std::string>& afterFirstMessage() const { return after_; }
  // Row `number` of the last presented screen, without trailing blanks.
  std::string presentedRow(int number) const;

 private:
  void noteAfterMessage(const std::string& event);
  // Whether the item just written from row23Column_ was a message of the trap.
  bool noteMessage(const std::string& row23);

  platform::ScreenImage last_;
  // The answer being typed, and how much of it has been.
  std::string keys_;
  std::size_t typed_ = 0;
  int namePrompts_ = 0;
  int printPrompts_ = 0;

  std::string row23_ = std::string(80, ' ');
  std::string row14_ = std::string(80, ' ');
  // Where the cursor was put on row 23 by the last change, when the text
  // window was the whole screen: a message may be written from there.
  std::optional<int> row23Column_;
  // The last message's column and extent, while row 23 is unchanged since.
  std::optional<int> lastMessageColumn_;
  std::size_t lastMessageEnd_ = 0;
  std::vector<std::string> messages_;
  std::vector<std::string> after_;
};

}  // namespace whole_program
