#include "platform/text/character_set_conversion.h"

#include <errno.h>
#include <iconv.h>

#include <stdexcept>

namespace platform {
namespace {

iconv_t descriptorOf(void* descriptor) { return static_cast<iconv_t>(descriptor); }

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

}  // namespace

CharacterSetConversion::CharacterSetConversion(const std::string& from, const std::string& to) {
  const iconv_t descriptor = ::iconv_open(to.c_str(), from.c_str());
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("this system's iconv cannot convert " + from + " to " + to);
  }
  descriptor_ = descriptor;
}

CharacterSetConversion::~CharacterSetConversion() { ::iconv_close(descriptorOf(descriptor_)); }

std::optional<std::string> CharacterSetConversion::convert(std::string_view text) {
  const iconv_t descriptor = descriptorOf(descriptor_);
  ::iconv(descriptor, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  std::string out(text.size() * 4 + 16, '\0');
  std::size_t written = 0;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  // The text, then (with no input) the sequence that ends a shift state;
  // the output grows as long as iconv asks for more room.
  for (bool ending = false;;) {
    char* next = out.data() + written;
    std::size_t outLeft = out.size() - written;
    const std::size_t result = ending ? ::iconv(descriptor, nullptr, nullptr, &next, &outLeft)
                                      : ::iconv(descriptor, &in, &inLeft, &next, &outLeft);
    written = out.size() - outLeft;
    if (result == kFailed && errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // iconv counts the characters it put in the place of others as
    // irreversible: none may be.
    if (result != 0) return std::nullopt;
    if (ending) break;
    ending = true;
  }
  out.resize(written);
  return out;
}

}  // namespace platform
