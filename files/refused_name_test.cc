/*
 * Runs whyListNameIsRefused over a table of names and compares the full message, the offending
 * part included. The rows cover list names, folder parts, wildcards and forbidden characters, and
 * end with names for which no single part is to blame.
 */
#include "files/refused_name.h"

#include <gtest/gtest.h>

#include <string>

namespace files {
namespace {

// Each name the rules refuse says which part breaks which rule; for a long
// name, how to go on.
TEST(RefusedName, NamesThePartAndTheRuleItBreaks) {
  // Shared by three rows, since the drive and the folders in front of customers, which has 9
  // characters, must not change the message.
  const std::string tooLong =
      "a list's name has at most 8 characters before .lst; rename customers.lst, or give it a "
      "link with a short name: ln -s 'customers.lst' short.lst";
  struct Case {
    const char* name;
    std::string why;
  } cases[] = {
      {"customers", "customers: " + tooLong},
      {"My Lists/customers", "customers: " + tooLong},
      {"c:/srv/customers", "customers: " + tooLong},
      {"people.txt", "people.txt: a list's name has no dot: it is the file's name without .lst"},
      {"*", "*: * and ? stand for no names here: name each list in full"},
      {"lists/peo?le", "peo?le: * and ? stand for no names here: name each list in full"},
      {"a+b", "a+b: the character '+' is not allowed in a name"},
      {"x\x01y", "x\x01y: the character of code 1 is not allowed in a name"},
      {"[old]/people", "[old]: the character '[' is not allowed in a name"},
      {".people", ".people: a list's name does not begin with a dot"},
      {".hidden/people", ".hidden: a folder's name does not begin with a dot here"},
      {"v1.2.3/people",
       "v1.2.3: a folder's name has at most 8 characters before a dot, and one dot"},
      {"projects2026.old/people",
       "projects2026.old: a folder's name has at most 8 characters before a dot, and one dot"},
      // No single part breaks a rule.
      {"people", ""},
      {"Documents/../people", ""},
      {"address-lists-2026/people", ""},
  };
  // An empty text is the expected answer in the last rows; a long folder name without a dot is
  // among them.
  for (const Case& c : cases) EXPECT_EQ(whyListNameIsRefused(c.name), c.why) << c.name;
}

}  // namespace
}  // namespace files
