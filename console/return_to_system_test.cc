/*
 * Runs awaitReturnToSystem on a fake terminal in both modes: batch must leave the screen, the keys
 * and the pause untouched, while interactive must go through message, pause, discard, wait and
 * line break.
 */
#include "console/return_to_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "test_support/console/screen_contents.h"
#include "test_support/platform/fake_terminal.h"

namespace console {
namespace {

TEST(ReturnToSystem, BatchEndsWithoutWaiting) {
  platform::FakeTerminal terminal(false);
  Console console(terminal);
  // A key is left waiting so that a discard would show up in the count checked below.
  terminal.typeText("x");
  awaitReturnToSystem(console);
  EXPECT_EQ(rowCodes(console, 1), std::string(80, ' '));
  EXPECT_EQ(terminal.keysDiscarded, 0);
  EXPECT_TRUE(terminal.waits.empty());
  EXPECT_EQ(terminal.paused, std::chrono::milliseconds(0));
}

TEST(ReturnToSystem, InteractiveWritesPausesDiscardsAndWaitsForAKey) {
  platform::FakeTerminal terminal(true);
  Console console(terminal);
  console.moveCursor(20, 1);
  terminal.typeText("ab");
  awaitReturnToSystem(console);
  const std::string text = "Hit any key to return to system";
  EXPECT_EQ(rowCodes(console, 20).substr(0, text.size()), text);
  // Both keys were queued before the call, so the discard takes them and neither can serve as the
  // awaited key.
  EXPECT_EQ(terminal.keysDiscarded, 2);
  EXPECT_GE(terminal.paused, std::chrono::milliseconds(1000));
  ASSERT_EQ(terminal.waits.size(), 1u);
  EXPECT_EQ(terminal.waits[0].at(20, 1).code, 'H');  // shown before the wait
  EXPECT_EQ(console.cursorRow(), 21);
  EXPECT_EQ(console.cursorColumn(), 1);
}

}  // namespace
}  // namespace console
