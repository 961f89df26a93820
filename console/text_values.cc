#include "console/text_values.h"

#include "errors/raise.h"

namespace console {

std::string charFromCode(int code) {
  if (code < 0 || code > 255) errors::refuseArgument();
  return std::string(1, static_cast<char>(code));
}

std::string repeatChar(int count, std::string_view text) {
  // A count beyond the longest text could never be held; it is refused too.
  if (count < 0 || text.empty() || static_cast<std::size_t>(count) > kMaxTextLength)
    errors::refuseArgument();
  return std::string(static_cast<std::size_t>(count), text.front());
}

std::string joinText(std::string_view first, std::string_view second) {
  if (first.size() + second.size() > kMaxTextLength) errors::refuseArgument();
  std::string joined;
  joined.reserve(first.size() + second.size());
  joined.append(first);
  joined.append(second);
  return joined;
}

}  // namespace console
