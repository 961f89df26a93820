#pragma once

#include <memory>
#include <optional>

namespace platform {

// While a command runs, a request to end the program (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT) must first end the command and what it started, so the program
// cannot simply die of it. For as long as it lives, this holds back those of
// the four signals that would take effect now (not ignored, not already held
// back by the caller for work that must not be cut short) and makes their
// arrival readable on a descriptor. One that arrived is taken from it, so that
// it does not act when the watch goes; the caller lets it act again once the
// command is over (see endAsRequested).
class EndRequestWatch {
 public:
  EndRequestWatch();
  ~EndRequestWatch();
  EndRequestWatch(const EndRequestWatch&) = delete;
  EndRequestWatch& operator=(const EndRequestWatch&) = delete;

  // Readable once a request has arrived; -1 when nothing is watched.
  int fd() const { return fd_; }

  // The first request that has arrived, if any; later ones that have arrived
  // are taken too, since the program ends of the first.
  std::optional<int> take();

 private:
  struct SavedMask;
  std::unique_ptr<SavedMask> saved_;
  int fd_ = -1;
  std::optional<int> taken_;
};

// Lets a request to end the program that was taken by an EndRequestWatch act
// as it would have when it came: through the front end's handler (which notes
// it for a program that carries requests out itself, see end_requests.h), or
// the signal's default action. Returns only when the program is not ended by
// it.
void endAsRequested(int signalNumber);

}  // namespace platform
