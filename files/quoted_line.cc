#include "files/quoted_line.h"

#include "base/byte_scan.h"

namespace files::quoted_line {

bool carries(std::string_view value) {
  // Values are nearly always text: without a quote and a code below 32 there
  // is nothing to look for byte by byte.
  if (!base::byte_scan::holdsByteBelow(value, 32) && !base::byte_scan::holdsByte(value, kQuote)) {
    return true;
  }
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
