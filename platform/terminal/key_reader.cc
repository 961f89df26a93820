#include "platform/terminal/key_reader.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>

#include "platform/process/end_requests.h"
#include "platform/process/ending_signals.h"

namespace platform {
namespace {

// Enough for any script typed ahead; input beyond it stays in the pipe.
constexpr std::size_t kDiscardLimit = std::size_t{1} << 20;

// Waits without end for one of `requests`, unless a request to end the program
// has come or comes meanwhile (then -1 with EINTR): the ending signals get
// through only while it waits, so that none slips in between the look and the
// wait.
int waitUnlessEndRequested(pollfd* requests, nfds_t count) {
  sigset_t ending;
  sigset_t before;
  sigemptyset(&ending);
  for (int signalNumber : kEndingSignals) sigaddset(&ending, signalNumber);
  sigprocmask(SIG_BLOCK, &ending, &before);
  int ready = -1;
  if (endRequestNoted() == 0) {
    ready = ::ppoll(requests, count, nullptr, &before);
  } else {
    errno = EINTR;
  }
  const int error = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return ready;
}

}  // namespace

void KeyReader::setWake(int wakeFd, std::function<void()> onWake) {
  wakeFd_ = wakeFd;
  onWake_ = std::move(onWake);
}

bool KeyReader::fill(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ended_) {
    int wait = timeoutMs;
    if (timeoutMs > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait = static_cast<int>(std::max<long long>(0, left.count()));
    }
    pollfd requests[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
    int ready = wait < 0 ? waitUnlessEndRequested(requests, count) : ::poll(requests, count, wait);
    if (ready < 0 && errno == EINTR) {
      if (timeoutMs == 0 || endRequestNoted() != 0) return false;
      continue;
    }
    if (ready == 0) return false;  // nothing came in time
    if (ready < 0 || (requests[0].revents & POLLNVAL) != 0) {
      ended_ = true;
      return true;
    }
    if (requests[0].revents != 0) return readOnce();
    if ((requests[1].revents & POLLIN) != 0 && onWake_) {
      onWake_();
    } else {
      wakeFd_ = -1;  // the wake source has gone
    }
    if (timeoutMs == 0) return false;
  }
  return false;
}

bool KeyReader::readOnce() {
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
    ended_ = true;  // end of input, a hang-up, or input that cannot be read any more
    return true;
  }
}

std::optional<keys::Key> KeyReader::front(bool mayWait, std::size_t* length) {
  for (;;) {
    if (mayWait && endRequestNoted() != 0) return std::nullopt;
    if (buffered() == 0) {
      if (ended_) return std::nullopt;
      if (!fill(mayWait ? -1 : 0) && !mayWait) return std::nullopt;
      continue;
    }
    if (afterCarriageReturn_) {
      afterCarriageReturn_ = false;
      if (buffer_[start_] == '\n') {
        ++start_;
        continue;
      }
    }
    std::string_view bytes(buffer_.data() + start_, buffered());
    std::optional<keys::DecodedKey> decoded = decoder_.decode(bytes, !ended_);
    if (!decoded) {
      // The start of a sequence whose rest may still be on its way.
      std::size_t before = buffered();
      if (fill(mayWait ? kSequenceWaitMs : 0) || buffered() != before) continue;
      if (!mayWait) return std::nullopt;
      decoded = decoder_.decode(std::string_view(buffer_.data() + start_, buffered()), false);
    }
    *length = decoded->length;
    return decoded->key;
  }
}

std::optional<keys::Key> KeyReader::next() {
  std::size_t length = 0;
  std::optional<keys::Key> key = front(true, &length);
  if (!key) return std::nullopt;
  afterCarriageReturn_ = decoder_.options().lineFeedIsEnter && buffer_[start_] == '\r';
  start_ += length;
  return key;
}

std::optional<keys::Key> KeyReader::peek() {
  std::size_t length = 0;
  return front(false, &length);
}

void KeyReader::discard() {
  buffer_.clear();
  start_ = 0;
  std::size_t dropped = 0;
  while (dropped < kDiscardLimit && fill(0)) {
    dropped += buffer_.size();
    buffer_.clear();
  }
  afterCarriageReturn_ = false;
}

}  // namespace platform
