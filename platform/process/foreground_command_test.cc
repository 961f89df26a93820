// Commands run in the foreground: arguments that stay arguments, the end a
// command comes to, and a command fed through a pipe that stops reading.

#include "platform/process/foreground_command.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>

#include "test_support/temporary_directory.h"

namespace platform {
namespace {

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file name that the shell would take apart, and a command with arguments
// of its own: the name reaches the command as one argument, as it is.
TEST(ForegroundCommand, ArgumentsAreNeverPartOfTheCommandText) {
  test_support::TemporaryDirectory scratch;
  const std::string out = scratch.file("out");
  const std::string name = scratch.file("a b;$(touch pwned)'\"`x`");
  const CommandEnd end = runShellCommand("printf '%s|' first >\"$OUT\"; printf '%s|' >>\"$OUT\"",
                                         {name, "two"}, {{"OUT", out}});
  EXPECT_TRUE(end.succeeded());
  EXPECT_EQ(contentOf(out), "first|" + name + "|two|");
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"out"});
}

TEST(ForegroundCommand, HowItEnded) {
  EXPECT_EQ(runShellCommand("exit 3", {}).exitStatus, 3);
  EXPECT_EQ(runShellCommand("kill -TERM $$", {}).endingSignal, SIGTERM);
  EXPECT_EQ(runShellCommand("no-such-command-of-readfil5 2>/dev/null", {}).exitStatus, 127);
  EXPECT_TRUE(runShellCommand("test \"$READFIL5_X\" = y", {}, {{"READFIL5_X", "y"}}).succeeded());
}

TEST(ForegroundCommand, ACommandThatStopsReadingTakesNoMore) {
  test_support::TemporaryDirectory scratch;
  const std::string out = scratch.file("out");
  CommandInput all("tee >/dev/null", {out});
  all.write("one ");
  all.write("two");
  EXPECT_TRUE(all.finish().succeeded());
  EXPECT_EQ(contentOf(out), "one two");

  CommandInput quitting("head -c 3 >/dev/null", {});
  const std::string block(1 << 16, 'x');
  for (int i = 0; i < 64 && !quitting.closed(); ++i) quitting.write(block);
  EXPECT_TRUE(quitting.closed());
  EXPECT_TRUE(quitting.finish().succeeded());
}

TEST(ForegroundCommand, ProgramsOnThePath) {
  EXPECT_TRUE(programOnPath("sh"));
  EXPECT_FALSE(programOnPath("no-such-program-of-readfil5"));
  EXPECT_FALSE(programOnPath(""));
}

}  // namespace
}  // namespace platform
