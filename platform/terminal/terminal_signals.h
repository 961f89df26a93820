#pragma once

#include <signal.h>
#include <termios.h>

#include <atomic>
#include <iterator>
#include <string>

#include "platform/process/ending_signals.h"

namespace platform {

// Gives the terminal back when the process is ended by SIGTERM, SIGHUP, SIGINT
// or SIGQUIT while a full-screen front end runs: the handler writes `restoreBytes`
// (leave the alternate screen, show the cursor, plain colours...) and then the
// latest ending bytes (the final screen left in view) to `outputFd`, puts back
// the terminal modes `original` of `modesFd`, and raises the signal again with
// its default action, so the process ends as the sender meant. A program that
// carries requests out itself (see end_requests.h) has the request noted
// instead, and this ending only when it has not ended a few seconds later
// (SIGALRM). Only
// async-signal-safe calls are made in the handler, so everything is prepared
// beforehand.
//
// A signal handler cannot be given an object, so the one active guard is
// reachable through a single process-wide pointer; at most one guard exists
// at a time.
class TerminalSignalGuard {
 public:
  TerminalSignalGuard(int outputFd, int modesFd, const termios& original, std::string restoreBytes);
  ~TerminalSignalGuard();
  TerminalSignalGuard(const TerminalSignalGuard&) = delete;
  TerminalSignalGuard& operator=(const TerminalSignalGuard&) = delete;

  // What the handler writes after the restore bytes from now on. The handler
  // interrupts this thread only, so it always finds the other buffer whole.
  void setEndingBytes(std::string bytes);

 private:
  static void handle(int signalNumber);
  static void writeAll(int fd, const std::string& bytes);

  int outputFd_;
  int modesFd_;
  termios original_;
  std::string restoreBytes_;
  std::string endingBytes_[2];
  std::atomic<int> shownEnding_{-1};
  struct sigaction previous_[std::size(kEndingSignals) + 1];
};

}  // namespace platform
