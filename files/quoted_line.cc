#include "files/quoted_line.h"

#include "base/byte_block.h"
#include "base/byte_scan.h"

namespace files::quoted_line {

bool carries(std::string_view value) {
  // Values are nearly always text: without a quote and a code below 32 there
  // is nothing to look for byte by byte. Both are looked for in one sweep,
  // over blocks for a value of a block or more (the fields of a record), else
  // over words.
  namespace scan = base::byte_scan;
  constexpr std::uint64_t kQuotes = scan::kOnes * static_cast<std::uint8_t>(kQuote);
  const bool suspect =
      value.size() >= base::byte_block::kSize
          ? base::byte_block::anyMarked(value.data(), value.size(),
                                        [](base::byte_block::Block block) {
                                          return base::byte_block::below(block, 32) |
                                                 base::byte_block::equalTo(block, kQuote);
                                        })
          : scan::anyWord(
                value,
                [](std::uint64_t word) {
                  return scan::belowMask(word, 32) | scan::zeroByteMask(word ^ kQuotes);
                },
                [](std::uint8_t byte) {
                  return byte < 32 || byte == static_cast<std::uint8_t>(kQuote);
                });
  if (!suspect) return true;
  for (char byte : value) {
    if (byte == kQuote || byte == kCr || byte == kLf || byte == kCtrlZ) return false;
  }
  return true;
}

bool readsBackBlank(std::string_view value) {
  for (char byte : value) {
    if (byte == kQuote || byte == kCtrlZ) return true;  // the value ends here
    if (byte != kBlank && byte != kNul) return false;
  }
  return true;
}

bool mayStopQuotedScan(std::string_view bytes) {
  return bytes.find(kNul) != std::string_view::npos || bytes.find(kCtrlZ) != std::string_view::npos;
}

}  // namespace files::quoted_line
