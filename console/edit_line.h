#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// The answer being edited: up to 255 characters, the editing position (0 to the
// length) and the insert mode. Only the edits of the prompt's keys exist, so
// the position always stays inside the line and the line never grows past 255.
class EditLine {
 public:
  static constexpr std::size_t kMaxLength = 255;

  const std::string& text() const { return text_; }
  std::size_t position() const { return position_; }
  bool insertMode() const { return insertMode_; }

  // Puts the characters at the position, replacing (overwrite) or pushing the
  // rest right (insert), and moves past them. Refused as a whole, leaving the
  // line as it was, when the line would pass kMaxLength: returns false.
  bool type(std::string_view characters);
  // Blanks up to the next multiple of 8, typed as above.
  bool typeTab();
  // Deletes before the position and steps back; at position 0 deletes the
  // first character.
  void backspace();
  // Deletes the character at the position, if any.
  void deleteAtPosition();
  void switchInsertMode() { insertMode_ = !insertMode_; }

  // The moves below end insert mode.
  void left();
  // At the end of the line a blank is typed instead; false when that is refused.
  bool right();
  void home();
  void end();
  // Back to the first character of this or the previous word (a run of letters
  // A to Z, a to z and digits).
  void wordLeft();
  // Forward to the first character of the next word, or to the end.
  void wordRight();
  void deleteToEnd();
  void clear();

 private:
  std::string text_;
  std::size_t position_ = 0;
  bool insertMode_ = false;
};

}  // namespace console
