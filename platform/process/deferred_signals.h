#pragma once

#include <memory>

namespace platform {

// Holds back, for as long as it lives, the signals that ask the program to end
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT): one that arrives meanwhile takes effect
// when it goes. For work that must not be left half done, such as rewriting a
// list in place; nothing can hold back SIGKILL, for which the rewrite leaves
// its marker.
class DeferredSignals {
 public:
  DeferredSignals();
  ~DeferredSignals();
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;

 private:
  struct SavedMask;
  std::unique_ptr<SavedMask> saved_;
};

}  // namespace platform
