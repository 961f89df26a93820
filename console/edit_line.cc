/*
 * Edits the line as text and a position only; drawing it is left to the caller. Typed characters,
 * tabs and the blank that right() adds at the end all pass through type(), so the length limit is
 * checked in one place. Deletions and moves keep the position from 0 to the length, which the
 * string calls rely on.
 */
#include "console/edit_line.h"

#include <algorithm>

namespace console {

namespace {

// Only ASCII letters and digits make words: bytes 128 to 255 are glyphs of the
// code page, not letters to the word moves.
bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

bool EditLine::type(std::string_view characters) {
  // Overwriting 4 characters at position 3 of a 5-character line gives max(5, 7) = 7.
  std::size_t newLength = insertMode_ ? text_.size() + characters.size()
                                      : std::max(text_.size(), position_ + characters.size());
  if (newLength > kMaxLength) return false;
  if (insertMode_) {
    text_.insert(position_, characters);
  } else {
    // Replaces only what exists and appends the rest: in that example 2 characters go and 4 come.
    text_.replace(position_, std::min(characters.size(), text_.size() - position_), characters);
  }
  position_ += characters.size();
  return true;
}

// Position 5 gives 3 blanks; position 8 is a stop already and gives 8.
bool EditLine::typeTab() { return type(std::string(8 - position_ % 8, ' ')); }

void EditLine::backspace() {
  if (position_ > 0) {
    --position_;
    text_.erase(position_, 1);
  } else if (!text_.empty()) {
    text_.erase(0, 1);
  }
}

void EditLine::deleteAtPosition() {
  if (position_ < text_.size()) text_.erase(position_, 1);
}

void EditLine::left() {
  insertMode_ = false;
  if (position_ > 0) --position_;
}

bool EditLine::right() {
  insertMode_ = false;
  if (position_ < text_.size()) {
    ++position_;
    return true;
  }
  return type(" ");
}

void EditLine::home() {
  insertMode_ = false;
  position_ = 0;
}

void EditLine::end() {
  insertMode_ = false;
  position_ = text_.size();
}

void EditLine::wordLeft() {
  insertMode_ = false;
  while (position_ > 0 && !isWordCharacter(text_[position_ - 1])) --position_;
  while (position_ > 0 && isWordCharacter(text_[position_ - 1])) --position_;
}

void EditLine::wordRight() {
  insertMode_ = false;
  while (position_ < text_.size() && isWordCharacter(text_[position_])) ++position_;
  while (position_ < text_.size() && !isWordCharacter(text_[position_])) ++position_;
}

void EditLine::deleteToEnd() {
  insertMode_ = false;
  // Valid at the end of the line too, where it erases nothing.
  text_.erase(position_);
}

void EditLine::clear() {
  insertMode_ = false;
  text_.clear();
  position_ = 0;
}

}  // namespace console
