/*
 * Checks the three text builders at both sides of their limits, where the last accepted value and
 * the first refused one are neighbours.
 */
#include "console/text_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "errors/raise.h"
#include "test_support/errors/error_codes.h"

namespace console {
namespace {

template <typename Operation>
void expectRefused(Operation operation) {
  EXPECT_EQ(errors::raisedCode(operation), base::ErrorCode::illegalFunctionCall);
}

TEST(TextValues, CharFromCodeCoversAllCodes) {
  EXPECT_EQ(charFromCode(0), std::string(1, '\0'));
  EXPECT_EQ(charFromCode(205), "\xCD");
  EXPECT_EQ(charFromCode(255), "\xFF");
  for (int code : {-1, 256, INT_MIN, INT_MAX}) expectRefused([&] { charFromCode(code); });
}

TEST(TextValues, RepeatCharTakesTheFirstCharacter) {
  EXPECT_EQ(repeatChar(0, "ab"), "");
  EXPECT_EQ(repeatChar(3, "ab"), "aaa");
  EXPECT_EQ(repeatChar(32767, "z").size(), 32767u);
  expectRefused([] { repeatChar(-1, "a"); });
  expectRefused([] { repeatChar(1, ""); });
  // An empty text is refused even for a count of 0, although no character would be needed.
  expectRefused([] { repeatChar(0, ""); });
  // One past kMaxTextLength; the same count of 32767 passes above.
  expectRefused([] { repeatChar(32768, "a"); });
  expectRefused([] { repeatChar(INT_MAX, "a"); });
}

TEST(TextValues, JoinTextStopsAtTheLongestText) {
  // 16384 + 16383 is exactly 32767 and is accepted; two halves make 32768 and are refused.
  std::string half(16384, 'a');
  EXPECT_EQ(joinText("ab", "cd"), "abcd");
  EXPECT_EQ(joinText(half, std::string(16383, 'b')).size(), 32767u);
  expectRefused([&] { joinText(half, half); });
}

}  // namespace
}  // namespace console
