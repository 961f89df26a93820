#include "console/standard_output.h"

namespace console {

void StandardOutput::write(std::string_view bytes) {
  console_.beginItem();
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t lineBreak = bytes.find_first_of("\r\n", start);
    if (lineBreak == std::string_view::npos) lineBreak = bytes.size();
    if (lineBreak > start) {
      console_.writeChars(bytes.substr(start, lineBreak - start));
      afterCarriageReturn_ = false;
    }
    if (lineBreak == bytes.size()) break;
    // A LF right after a CR completes the CR LF pair: the break was made already.
    bool completesPair = bytes[lineBreak] == '\n' && afterCarriageReturn_;
    if (!completesPair) console_.lineAdvance();
    afterCarriageReturn_ = bytes[lineBreak] == '\r';
    start = lineBreak + 1;
  }
  console_.endItem();
}

}  // namespace console
