#include "platform/terminal/character_locale.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

// The name the environment gives LC_CTYPE: the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty.
std::string_view environmentCharacterLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool inUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

}  // namespace

bool namesUtf8(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  // "UTF-8", "utf8", "Utf-8": the hyphen and the letter case do not matter.
  std::string plain;
  for (char c : codeset) {
    if (c != '-') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return plain == "utf8";
}

void useCharacterLocale() {
  const char* chosen = std::setlocale(LC_CTYPE, "");
  if ((chosen == nullptr || !inUtf8()) && namesUtf8(environmentCharacterLocale())) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

}  // namespace platform
