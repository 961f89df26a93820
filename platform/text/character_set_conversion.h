#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Text converted from one character set to another by the C library's
// iconv(3). The sets are named as iconv names them ("WINDOWS-1252", "IBM437",
// "UTF-8").
class CharacterSetConversion {
 public:
  // Throws std::runtime_error, naming both sets, when the library cannot
  // convert from `from` to `to`.
  CharacterSetConversion(const std::string& from, const std::string& to);
  ~CharacterSetConversion();
  CharacterSetConversion(const CharacterSetConversion&) = delete;
  CharacterSetConversion& operator=(const CharacterSetConversion&) = delete;

  // `text` in the set `to`; none when it holds bytes that are no text of
  // `from`, or a character that `to` does not have (nothing is replaced or
  // left out).
  std::optional<std::string> convert(std::string_view text);

 private:
  void* descriptor_;
};

}  // namespace platform
