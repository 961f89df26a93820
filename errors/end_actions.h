#pragma once

#include <functional>
#include <vector>

namespace errors {

// How the program ends. Every ending leaves through the flow loop, which runs the
// end actions and lets the front end finish the terminal; the exit status is 0.
enum class EndKind {
  normal,         // endProgram: the normal end, or an end the trap chose
  keyboardBreak,  // Ctrl+C at a prompt
  fatalReport,    // a code that could not be handed to the trap
  signalled,      // a request to end from outside (a signal, Ctrl+C while the program works)
};

// Thrown to end the program; caught only by the flow loop.
struct EndRequest {
  EndKind kind = EndKind::normal;
  int signalNumber = 0;  // for `signalled`: the request, as its signal number
};

[[noreturn]] void endProgram();

// The actions that run at every end of the program (closing all files, so that
// buffered output is written), in the order they were registered.
class EndActions {
 public:
  void registerEndAction(std::function<void()> action);
  // Runs every action once. An action that fails stops only itself: the end of
  // the program still closes what the others hold.
  void runAll();

 private:
  std::vector<std::function<void()>> actions_;
};

}  // namespace errors
