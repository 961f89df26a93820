#include "base/byte_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace base::byte_block {
namespace {

// Runs from one block to three blocks and a byte long: the last block that
// overlaps the one before it, and the loop in between, look at every byte, and
// the unsigned comparison takes bytes of 128 and up as large.
TEST(ByteBlockTest, MarksAndCopiesAgreeWithAPlainLoopAtEveryPlace) {
  for (std::size_t length = kSize; length <= 3 * kSize + 1; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      for (const int value : {0, 31, 32, int{'"'}, 0x7F, 0x80, 0xFF}) {
        std::string run(length, 'a');
        run[place] = static_cast<char>(value);
        const bool marked = value < 32 || value == '"';
        ASSERT_EQ(anyMarked(run.data(), run.size(),
                            [](Block block) { return below(block, 32) | equalTo(block, '"'); }),
                  marked)
            << length << " " << place << " " << value;

        std::string copied(length + 2, '#');
        copy(copied.data() + 1, run.data(), run.size());
        ASSERT_EQ(copied, "#" + run + "#") << length << " " << place;
      }
    }
  }
}

}  // namespace
}  // namespace base::byte_block
