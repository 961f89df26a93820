#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "keys/key.h"
#include "keys/key_decoder.h"

namespace platform {

// Keys from a byte stream (a terminal, a pipe or a file), decoded as
// KeyDecoder reads them. Every byte that can be read without waiting is a key
// waiting in the buffer. Where line feeds are Enter, a carriage return
// followed by a line feed counts as one Enter. After the start of a sequence
// (a lone Esc, a part of a UTF-8 character) it waits a few tens of
// milliseconds for the rest before taking what came as it is.
class KeyReader {
 public:
  KeyReader(int fd, keys::KeyDecoder decoder) : fd_(fd), decoder_(std::move(decoder)) {}

  // While waiting, `onWake` runs each time `wakeFd` becomes readable (the
  // terminal was resized, say); it must read what woke it.
  void setWake(int wakeFd, std::function<void()> onWake);

  // Waits for the next key and takes it; empty once the input has ended, or
  // when a request to end the program has come (see end_requests.h).
  std::optional<keys::Key> next();

  // The next key if one is waiting now, without taking it and without waiting.
  std::optional<keys::Key> peek();

  // Throws away every key that is waiting now.
  void discard();

 private:
  static constexpr int kSequenceWaitMs = 30;

  std::optional<keys::Key> front(bool mayWait, std::size_t* length);
  // Reads what arrives within `timeoutMs` (-1 waits, 0 only what is there).
  // True when bytes came or the input ended.
  bool fill(int timeoutMs);
  bool readOnce();
  std::size_t buffered() const { return buffer_.size() - start_; }

  int fd_;
  keys::KeyDecoder decoder_;
  int wakeFd_ = -1;
  std::function<void()> onWake_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool ended_ = false;
  bool afterCarriageReturn_ = false;
};

}  // namespace platform
