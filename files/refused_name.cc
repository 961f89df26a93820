/*
 * Explains in words why a typed list name was refused. The name loses its drive prefix, is split
 * at the separators, and each part is judged from left to right; the first one that breaks a rule
 * is put in front of the rule's text. shapeComponent supplies the general faults, and the rules
 * for the list's own name apply to the last part alone.
 */
#include "files/refused_name.h"

#include <vector>

#include "files/full_path.h"
#include "files/name_letters.h"

namespace files {
namespace {

// The longest list name: the name rules put a dot in front of a 9th character.
constexpr std::size_t kLongestListName = 8;

std::string characterShown(char c) {
  // Without the cast, bytes from 128 up would be negative where char is signed and be taken for
  // control codes.
  const auto code = static_cast<unsigned char>(c);
  if (code < 32) return "of code " + std::to_string(code);
  return std::string("'") + c + "'";
}

// The rule one part of the name breaks, or an empty text.
std::string brokenRule(std::string_view part, bool last) {
  const ComponentShape shape = shapeComponent(part);
  switch (shape.fault) {
    case NameFault::refusedCharacter:
      return "the character " + characterShown(shape.refusedCharacter) +
             " is not allowed in a name";
    case NameFault::leadingDot:
      return last ? "a list's name does not begin with a dot"
                  : "a folder's name does not begin with a dot here";
    case NameFault::secondDot:
      return "a folder's name has at most 8 characters before a dot, and one dot";
    case NameFault::none:
      break;
  }
  if (shape.hasWildcard) return "* and ? stand for no names here: name each list in full";
  // Folders are done here: address-lists-2026 passes despite its 18 characters.
  if (!last) return {};
  const std::string name(part);
  if (part.find('.') != std::string_view::npos) {
    return "a list's name has no dot: it is the file's name without .lst";
  }
  if (part.size() > kLongestListName) {
    return "a list's name has at most 8 characters before .lst; rename " + name +
           ".lst, or give it a link with a short name: ln -s '" + name + ".lst' short.lst";
  }
  return {};
}

}  // namespace

std::string whyListNameIsRefused(std::string_view listName) {
  std::string_view rest = listName;
  if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs one past the last character so that the final part, which no separator follows, is stored
  // too.
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || isSeparator(rest[i])) {
      parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    // Leading or doubled separators give empty parts. These and the two dot entries are steps in a
    // path, not names, and the dots would otherwise be judged as names beginning with one.
    if (part.empty() || part == "." || part == "..") continue;
    std::string rule = brokenRule(part, i + 1 == parts.size());
    if (!rule.empty()) return std::string(part) + ": " + rule;
  }
  return {};
}

}  // namespace files
