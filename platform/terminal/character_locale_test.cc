/*
 * Runs namesUtf8 over a table of locale names, without touching the process locale.
 */
#include "platform/terminal/character_locale.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CharacterLocale, NamesOfTheUtf8CharacterSet) {
  // A bare UTF-8 fails for want of a dot, and utf-8x because the whole codeset must match.
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"en_US.UTF-8", true},      {"de_DE.utf8", true}, {"C.UTF-8", true},
      {"fr_FR.Utf-8@euro", true}, {"en_GB.UTF8", true}, {"en_US.ISO-8859-1", false},
      {"de_DE@euro", false},      {"UTF-8", false},     {"C", false},
      {"POSIX", false},           {"", false},          {"en_US.UTF-16", false},
      {"en_US.utf-8x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(namesUtf8(c.name), c.utf8) << c.name;
}

}  // namespace
}  // namespace platform
