#include "test_support/whole_program/fault_matrix_terminal.h"

#include "console/console.h"
#include "test_support/console/screen_contents.h"

namespace whole_program {
namespace {

std::string visible(std::string codes) {
  for (char& code : codes) {
    if (code == '\0') code = ' ';
  }
  return codes;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isTrapMessage(const std::string& text) {
  return text.find("ERROR") != std::string::npos || text.find("Error") != std::string::npos ||
         text.find("dont know the error") != std::string::npos;
}

// The first echo of a listing: its row number alone at the start of the
// cleared work area.
bool isFirstListingEcho(const std::string& row) { return trimmed(row) == "1" && row[1] == '1'; }

}  // namespace

void FaultMatrixTerminal::changed(const platform::ScreenSource& source) {
  const auto* screen = dynamic_cast<const console::Console*>(&source);
  if (screen == nullptr) return;
  const std::string row23 = visible(rowCodes(*screen, 23));
  const std::string row14 = visible(rowCodes(*screen, 14));
  bool wroteMessage = false;
  // A text item with its line end, written from where the cursor was put.
  if (row23Column_ && screen->cursorRow() == 24 && screen->cursorColumn() == 1) {
    wroteMessage = noteMessage(row23);
  }
  if (!wroteMessage && row23 != row23_) lastMessageColumn_.reset();
  if (isFirstListingEcho(row14) && !isFirstListingEcho(row14_)) noteAfterMessage("listing");
  const console::TextWindow window = screen->textWindow();
  if (screen->cursorRow() == 23 && window.top == 1 && window.bottom == 25) {
    row23Column_ = screen->cursorColumn();
  } else {
    row23Column_.reset();
  }
  row23_ = row23;
  row14_ = row14;
}

bool FaultMatrixTerminal::noteMessage(const std::string& row23) {
  const int column = *row23Column_;
  const auto start = static_cast<std::size_t>(column - 1);
  // The item wrote up to the last cell it changed; a longer text that was on
  // the row before shows on after that and is not part of the message.
  std::size_t end = start;
  for (std::size_t cell = row23.size(); cell > start; --cell) {
    if (row23[cell - 1] != row23_[cell - 1]) {
      end = cell;
      break;
    }
  }
  if (end == start) {
    // Nothing changed: the same message written over itself again.
    if (lastMessageColumn_ != column) return false;
    end = lastMessageEnd_;
  }
  const std::string text = trimmed(row23.substr(start, end - start));
  if (!isTrapMessage(text)) return false;
  lastMessageColumn_ = column;
  lastMessageEnd_ = end;
  // The same message again, also with its cause beside it (as it shows when
  // it comes back after an answer).
  const bool again = !messages_.empty() &&
                     (text == messages_.front() || text.starts_with(messages_.front() + " - "));
  if (!messages_.empty()) noteAfterMessage(again ? "again" : "other message");
  messages_.push_back(text);
  return true;
}

void FaultMatrixTerminal::noteAfterMessage(const std::string& event) {
  if (!messages_.empty()) after_.push_back(event);
}

keys::Key FaultMatrixTerminal::waitKey() {
  if (keys_.empty()) {
    const bool atName = presentedRow(10).find("(C/R for dir)") != std::string::npos &&
                        presentedRow(12).find("Do you want") == std::string::npos;
    if (atName) {
      noteAfterMessage("title screen");
      keys_.assign(1, namePrompts_++ == 0 ? '\r' : '\x03');
    } else {
      noteAfterMessage("print offer");
      keys_.assign(1, printPrompts_++ == 0 ? 'y' : 'n');
      keys_ += '\r';
    }
  }
  const auto key = static_cast<std::uint8_t>(keys_[typed_++]);
  if (typed_ == keys_.size()) {
    keys_.clear();
    typed_ = 0;
  }
  return keys::Key::character(key);
}

std::optional<keys::Key> FaultMatrixTerminal::peekKey() {
  if (keys_.empty()) return std::nullopt;
  return keys::Key::character(static_cast<std::uint8_t>(keys_[typed_]));
}

void FaultMatrixTerminal::finish(const platform::ScreenImage& screen) {
  present(screen);
  noteAfterMessage("end");
}

std::string FaultMatrixTerminal::presentedRow(int number) const {
  std::string text;
  for (int column = 1; column <= 80; ++column) {
    const auto code = static_cast<char>(last_.at(number, column).code);
    text += code == '\0' ? ' ' : code;
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace whole_program
