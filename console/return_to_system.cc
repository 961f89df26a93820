#include "console/return_to_system.h"

#include <chrono>

namespace console {

void awaitReturnToSystem(Console& console) {
  platform::Terminal& terminal = console.terminal();
  if (!terminal.interactive()) return;
  console.writeChars("Hit any key to return to system");
  console.present();
  // The pause lets keys typed in a hurry arrive, so that they are thrown away
  // rather than taken as the answer.
  terminal.pause(std::chrono::milliseconds(1500));
  terminal.discardKeys();
  terminal.readKeys(true);
  terminal.waitKey();
  console.lineAdvance();
}

}  // namespace console
