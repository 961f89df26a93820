/*
 * Checks the compiled entry by letting ncurses read it back from a temporary directory, and checks
 * betterTerm by changing the variables it reads. Both tests alter the process environment, so
 * SavedVariable objects restore it when their scope ends.
 */
#include "platform/terminal/basic_terminal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace platform {
namespace {

// Puts back an environment variable as it was.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~SavedVariable() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(BasicTerminal, TheEntryReadsBackThroughTerminfo) {
  char directory[] = "/tmp/basic-terminal-test-XXXXXX";
  ASSERT_NE(::mkdtemp(directory), nullptr);
  const std::string letter = std::string(directory) + "/r";
  ASSERT_EQ(::mkdir(letter.c_str(), 0700), 0);
  const std::string file = letter + "/" + kBasicTerminalName;
  {
    // The inner scope closes the stream, so the whole entry is in the file before setupterm reads
    // it.
    std::ofstream out(file, std::ios::binary);
    out << basicTerminalEntry();
  }
  {
    SavedVariable saved("TERMINFO");
    ::setenv("TERMINFO", directory, 1);
    int status = 0;
    ASSERT_EQ(setupterm(kBasicTerminalName, STDOUT_FILENO, &status), OK);
    EXPECT_EQ(tigetnum("colors"), 8);
    EXPECT_EQ(tigetnum("pairs"), 64);
    EXPECT_EQ(tigetflag("am"), 1);
    EXPECT_EQ(tigetflag("xenl"), 1);
    EXPECT_STREQ(tigetstr("cup"), "\x1b[%i%p1%d;%p2%dH");
    EXPECT_STREQ(tigetstr("setaf"), "\x1b[3%p1%dm");
    EXPECT_STREQ(tigetstr("civis"), "\x1b[?25l");
    EXPECT_STREQ(tigetstr("acsc"), "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
    // No alternate screen and no key strings of its own.
    EXPECT_EQ(tigetstr("smcup"), nullptr);
    // A null pointer means the capability is absent; a name that is no string capability would
    // give -1 instead.
    EXPECT_EQ(tigetstr("kcuu1"), nullptr);
    EXPECT_STREQ(tiparm(tigetstr("cup"), 4, 9), "\x1b[5;10H");
    del_curterm(cur_term);
  }
  ::unlink(file.c_str());
  ::rmdir(letter.c_str());
  ::rmdir(directory);
}

TEST(BasicTerminal, BetterTermGoesByWhereTheProgramRuns) {
  SavedVariable tmux("TMUX");
  SavedVariable sty("STY");
  ::setenv("TMUX", "/tmp/tmux-0/default,1,0", 1);
  // TMUX is checked before STY, so an inherited STY does not matter here; the terminfo database
  // must have tmux-256color.
  EXPECT_EQ(betterTerm(), "tmux-256color");
  ::unsetenv("TMUX");
  ::setenv("STY", "1.pts-0.host", 1);
  EXPECT_EQ(betterTerm(), "screen-256color");
  ::unsetenv("STY");
  // On a terminal the answer could be linux, so the last choice is checked only when standard
  // output is none.
  if (!::isatty(STDOUT_FILENO)) {
    EXPECT_EQ(betterTerm(), "xterm-256color");
  }
}

}  // namespace
}  // namespace platform
