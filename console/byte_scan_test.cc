#include "console/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

namespace console::byte_scan {
namespace {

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
          ASSERT_EQ(holdsByte(run, '"'), quote) << length << " " << place << " " << value;
          const char* found = findByte(run.data(), run.data() + run.size(), '"');
          ASSERT_EQ(found - run.data(),
                    static_cast<std::ptrdiff_t>(std::min(run.find('"'), run.size())))
              << length << " " << place << " " << value;
        }
      }
    }
  }
}

// Short copies and fills touch exactly the bytes asked for, at any length up to
// a whole row.
TEST(ByteScanTest, ShortCopiesAndFillsTouchExactlyTheirBytes) {
  std::uint8_t source[100];
  for (int i = 0; i < 100; ++i) source[i] = static_cast<std::uint8_t>(i * 37 + 1);
  for (std::size_t count = 0; count <= 80; ++count) {
    std::uint8_t copied[100], filled[100];
    std::fill(std::begin(copied), std::end(copied), 0xEE);
    std::fill(std::begin(filled), std::end(filled), 0xEE);
    copyShort(copied + 5, source, count);
    fillShort(filled + 5, 0x4A, count);
    for (std::size_t i = 0; i < 100; ++i) {
      const bool inside = i >= 5 && i < 5 + count;
      ASSERT_EQ(copied[i], inside ? source[i - 5] : 0xEE) << count << " " << i;
      ASSERT_EQ(filled[i], inside ? 0x4A : 0xEE) << count << " " << i;
    }
  }
}

}  // namespace
}  // namespace console::byte_scan
