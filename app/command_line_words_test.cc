// What the three command lines share: help and the version before "--",
// options with values in their three forms, names and options in any order.

#include "app/command_line_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using Words = std::vector<std::string_view>;

// The rows cover the first match winning, "--" hiding what follows it, and words that merely begin
// like an option.
TEST(CommandLineWords, HelpOrVersionBeforeTheEndOfTheOptions) {
  const struct {
    Words arguments;
    HelpOrVersion asked;
  } cases[] = {
      {{}, HelpOrVersion::neither},
      {{"-h"}, HelpOrVersion::help},
      {{"view", "x", "--help"}, HelpOrVersion::help},
      {{"--version", "extra"}, HelpOrVersion::version},
      {{"to-csv", "-V", "--help"}, HelpOrVersion::version},
      {{"to-list", "--", "-h", "-V"}, HelpOrVersion::neither},
      {{"--helpful", "-hV"}, HelpOrVersion::neither},
  };
  // The number of arguments is all that a failure shows of its row.
  for (const auto& [arguments, asked] : cases) {
    EXPECT_EQ(helpOrVersionAsked(arguments), asked) << arguments.size();
  }
  EXPECT_EQ(usageErrorLine("prog", "say more"),
            "prog: say more; 'prog --help' shows how to use it\n");
}

TEST(CommandLineWords, TheCommandWordFirst) {
  const std::string_view two[] = {"to-csv", "to-list"};
  const std::string_view four[] = {"view", "edit", "pdf", "print"};
  // One text serves all the calls: each refused call must replace the reason left by the one
  // before, not add to it.
  std::string reason;
  // The result is the place in the table, so "to-list" is 1; the words after the first do not
  // matter.
  EXPECT_EQ(commandWordAt(Words{"to-list", "x"}, two, reason), 1u);
  EXPECT_EQ(commandWordAt(Words{}, two, reason), std::nullopt);
  EXPECT_EQ(reason, "say to-csv or to-list");
  EXPECT_EQ(commandWordAt(Words{}, four, reason), std::nullopt);
  EXPECT_EQ(reason, "say view, edit, pdf or print");
  EXPECT_EQ(commandWordAt(Words{"x", "view"}, four, reason), std::nullopt);
  EXPECT_EQ(reason, "unknown command 'x'");
  // The escape character must come out as '?', since the reason ends up on a terminal.
  EXPECT_EQ(commandWordAt(Words{"\x1b[2J"}, four, reason), std::nullopt);
  EXPECT_EQ(reason, "unknown command '?[2J'");
}

// Each row tells the value and where the index must stand afterwards: 1 where the value was the
// next argument, 0 where it was part of the same one or nothing was taken. The rows with kPaper
// make sure that an empty short name matches nothing: "-x" would otherwise be taken whole as a
// value.
TEST(CommandLineWords, AValueInEachOfItsForms) {
  constexpr ValueOption kDelimiter{"-d", "--delimiter"};
  constexpr ValueOption kPaper{"", "--paper"};
  const struct {
    Words arguments;
    ValueOption option;
    ValueTaken taken;
    std::string_view value;
    std::size_t next;  // where the arguments go on
  } cases[] = {
      {{"-d", ";", "x"}, kDelimiter, ValueTaken::yes, ";", 1},
      {{"-d;", "x"}, kDelimiter, ValueTaken::yes, ";", 0},
      {{"--delimiter", "|"}, kDelimiter, ValueTaken::yes, "|", 1},
      {{"--delimiter=tab"}, kDelimiter, ValueTaken::yes, "tab", 0},
      {{"--delimiter="}, kDelimiter, ValueTaken::yes, "", 0},
      {{"-d"}, kDelimiter, ValueTaken::valueMissing, "", 0},
      {{"--delimiters=;"}, kDelimiter, ValueTaken::no, "", 0},
      {{"--paper", "letter"}, kPaper, ValueTaken::yes, "letter", 1},
      {{"--paper=a4"}, kPaper, ValueTaken::yes, "a4", 0},
      {{"--paperx"}, kPaper, ValueTaken::no, "", 0},
      {{"-x"}, kPaper, ValueTaken::no, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    // Both start afresh for each row, so that a row with nothing taken also proves that takeValue
    // left them alone.
    std::size_t i = 0;
    std::string_view value;
    EXPECT_EQ(takeValue(c.arguments, i, c.option, value), c.taken);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(i, c.next);
  }
}

// Names and options in any order; "-" is a name, and after "--" every word
// is one; the first option refused ends the reading with its reason.
TEST(CommandLineWords, NamesAndOptionsInAnyOrder) {
  // The first "-" is the value of -o and must not turn up among the names. After "--" the second
  // --flag is a name, although the first was an option.
  const Words arguments = {"cmd", "a", "-o", "-", "--flag", "b", "--", "-c", "--flag"};
  std::vector<std::string_view> names;
  std::vector<std::string_view> options;
  EXPECT_EQ(readNamesAndOptions(arguments, names,
                                [&](std::size_t& i) {
                                  options.push_back(arguments[i]);
                                  // Moving the index here is what makes the reader skip the value.
                                  if (arguments[i] == "-o") ++i;  // takes a value
                                  return std::string();
                                }),
            "");
  EXPECT_EQ(names, (std::vector<std::string_view>{"a", "b", "-c", "--flag"}));
  EXPECT_EQ(options, (std::vector<std::string_view>{"-o", "--flag"}));
  names.clear();
  // Counts the calls, to show that reading stops at -x: -y is not offered to the callback.
  int asked = 0;
  EXPECT_EQ(readNamesAndOptions(Words{"cmd", "-x", "a", "-y"}, names,
                                [&](std::size_t&) {
                                  ++asked;
                                  return std::string("no -x");
                                }),
            "no -x");
  EXPECT_EQ(asked, 1);
  // The name "a" stands after the refused option and so is not reached.
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace app
