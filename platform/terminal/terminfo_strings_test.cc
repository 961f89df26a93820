#include "platform/terminal/terminfo_strings.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(AppendTerminfo, LeavesThePaddingOut) {
  const struct {
    const char* text;
    std::string bytes;
  } cases[] = {
      {"\x1b[5;10H$<5>", "\x1b[5;10H"},       // a VT100's cursor move
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},  // and its clear
      {"$<2.5*/>\x1b[m", "\x1b[m"},           // a delay per line, mandatory
      {"a$<b>c", "a$<b>c"},                   // not a delay: kept
      {"a$<5", "a$<5"},                       // unclosed: kept
      {"$$<1>", "$"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    appendTerminfo(out, c.text);
    EXPECT_EQ(out, "x" + c.bytes) << c.text;
  }
  std::string out = "x";
  appendTerminfo(out, nullptr);
  EXPECT_EQ(out, "x");
}

}  // namespace
}  // namespace platform
