#include "base/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace base::byte_scan {
namespace {

// A byte of a value looked for in every word, as the work files' check for a
// quote does: the word XOR the value repeated has a zero byte where it is.
bool holdsQuote(std::string_view bytes) {
  constexpr std::uint64_t kQuotes = kOnes * static_cast<std::uint8_t>('"');
  return anyWord(
      bytes, [](std::uint64_t word) { return zeroByteMask(word ^ kQuotes); },
      [](std::uint8_t byte) { return byte == '"'; });
}

// Every byte value at every place of runs up to 40 bytes long, among neighbours
// chosen next to the limits (where a borrow between the bytes of a word would
// show), gives the answers of a plain loop.
TEST(ByteScanTest, AgreesWithAPlainLoopForEveryByteAtEveryPlace) {
  const unsigned char backgrounds[] = {' ', '!', '"' + 1, 0x80, 0xA2, 0xFF, 'a'};
  for (unsigned char background : backgrounds) {
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t place = 0; place < std::max<std::size_t>(length, 1); ++place) {
        for (int value = 0; value < 256; ++value) {
          std::string run(length, static_cast<char>(background));
          if (length > 0) run[place] = static_cast<char>(value);
          const bool below32 = std::any_of(
              run.begin(), run.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
          const bool quote = run.find('"') != std::string::npos;
          ASSERT_EQ(holdsByteBelow(run, 32), below32) << length << " " << place << " " << value;
          ASSERT_EQ(holdsQuote(run), quote) << length << " " << place << " " << value;
        }
      }
    }
  }
}

}  // namespace
}  // namespace base::byte_scan
