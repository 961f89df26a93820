#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/key.h"

namespace platform {

// Keys from a byte stream that is not a terminal (a pipe or a file): each byte
// is one key as decodeEscapeSequenceKey reads it, a carriage return followed by
// a line feed counts as one Enter, and every byte that can be read without
// waiting is a key waiting in the buffer.
class BatchKeyboard {
 public:
  explicit BatchKeyboard(int fd) : fd_(fd) {}

  // Waits for the next key and takes it; empty once the input has ended.
  std::optional<Key> next();

  // The next key if one is waiting now, without taking it and without waiting.
  std::optional<Key> peek();

  // Throws away every key that is waiting now.
  void discard();

 private:
  // How long a lone Esc at the end of what was written waits for the rest of a
  // sequence that a writer may have sent in two parts.
  static constexpr int kSequenceWaitMs = 25;

  std::optional<Key> front(bool mayWait, std::size_t* length);
  // Reads what arrives within `timeoutMs` (-1 waits, 0 only what is there).
  // True when bytes came or the input ended.
  bool fill(int timeoutMs);
  std::size_t buffered() const { return buffer_.size() - start_; }

  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool ended_ = false;
  bool afterCarriageReturn_ = false;
};

}  // namespace platform
