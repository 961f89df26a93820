#include "errors/end_actions.h"

#include <utility>

#include "errors/raise.h"

namespace errors {

void endProgram() { throw EndRequest{EndKind::normal}; }

void EndActions::registerEndAction(std::function<void()> action) {
  actions_.push_back(std::move(action));
}

void EndActions::runAll() {
  for (auto& action : actions_) {
    try {
      action();
    } catch (const RaisedError&) {
      // The program is ending: nothing is left to report a late failure to.
    }
  }
}

}  // namespace errors
