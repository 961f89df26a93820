/*
 * Turns the bytes of a descriptor into keys through one buffer whose unread part begins at start_.
 * fill appends what a single read delivers, front decodes the key at start_ and leaves it there,
 * and next then steps past it. Once ended_ is set it stays set, but bytes already buffered are
 * still decoded.
 */
#include "platform/batch_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/escape_sequence_keys.h"

namespace platform {
namespace {

// Enough for any script typed ahead; input beyond it stays in the pipe.
constexpr std::size_t kDiscardLimit = std::size_t{1} << 20;

}  // namespace

bool BatchKeyboard::fill(int timeoutMs) {
  if (ended_) return false;
  pollfd request{fd_, POLLIN, 0};
  int ready = ::poll(&request, 1, timeoutMs);
  if (ready < 0 && errno == EINTR) return false;
  if (ready == 0) return false;
  // A hang-up alone does not end the input here: the read below still fetches what the writer
  // left.
  if (ready < 0 || (request.revents & POLLNVAL) != 0) {
    ended_ = true;
    return true;
  }
  // Waiting until half the buffer is consumed keeps the moving cheap: with start_ at 3000 of 5000
  // bytes, 2000 move down. Views into buffer_ do not survive this.
  if (start_ > 0 && start_ * 2 >= buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  char chunk[4096];
  for (;;) {
    ssize_t count = ::read(fd_, chunk, sizeof chunk);
    if (count > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(count));
      return true;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    ended_ = true;  // end of input, or input that cannot be read any more
    return true;
  }
}

std::optional<Key> BatchKeyboard::front(bool mayWait, std::size_t* length) {
  for (;;) {
    if (buffered() == 0) {
      if (ended_) return std::nullopt;
      if (!fill(mayWait ? -1 : 0) && !mayWait) return std::nullopt;
      continue;
    }
    // Checked only once a byte is there, so a line feed arriving in a later read is still
    // swallowed, even by peek.
    if (afterCarriageReturn_) {
      afterCarriageReturn_ = false;
      if (buffer_[start_] == '\n') {
        ++start_;
        continue;
      }
    }
    std::string_view bytes(buffer_.data() + start_, buffered());
    std::optional<DecodedKey> decoded = decodeEscapeSequenceKey(bytes, !ended_);
    if (!decoded) {
      // The start of a sequence whose rest may still be on its way.
      std::size_t before = buffered();
      if (fill(mayWait ? kSequenceWaitMs : 0) || buffered() != before) continue;
      if (!mayWait) return std::nullopt;
      decoded =
          decodeEscapeSequenceKey(std::string_view(buffer_.data() + start_, buffered()), false);
    }
    *length = decoded->length;
    return decoded->key;
  }
}

std::optional<Key> BatchKeyboard::next() {
  std::size_t length = 0;
  std::optional<Key> key = front(true, &length);
  if (!key) return std::nullopt;
  // Must look before start_ moves. For "\r\nA" this call takes one byte and the next one skips the
  // line feed and returns A.
  afterCarriageReturn_ = buffer_[start_] == '\r';
  start_ += length;
  return key;
}

std::optional<Key> BatchKeyboard::peek() {
  std::size_t length = 0;
  return front(false, &length);
}

void BatchKeyboard::discard() {
  buffer_.clear();
  start_ = 0;
  std::size_t dropped = 0;
  // At the end of input fill returns true once, then false, which stops the loop.
  while (dropped < kDiscardLimit && fill(0)) {
    dropped += buffer_.size();
    buffer_.clear();
  }
  afterCarriageReturn_ = false;
}

}  // namespace platform
