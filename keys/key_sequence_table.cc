#include "keys/key_sequence_table.h"

#include <algorithm>

namespace keys {

void KeySequenceTable::add(std::string bytes, Key key) {
  if (bytes.empty()) return;
  longest_ = std::max(longest_, bytes.size());
  sequences_.insert_or_assign(std::move(bytes), key);
}

std::optional<Key> KeySequenceTable::find(std::string_view bytes) const {
  auto found = sequences_.find(bytes);
  if (found == sequences_.end()) return std::nullopt;
  return found->second;
}

std::optional<KeySequenceTable::Match> KeySequenceTable::longestAtFront(
    std::string_view bytes) const {
  for (std::size_t length = std::min(bytes.size(), longest_); length > 0; --length) {
    if (std::optional<Key> key = find(bytes.substr(0, length))) return Match{*key, length};
  }
  return std::nullopt;
}

bool KeySequenceTable::startsLongerSequence(std::string_view bytes) const {
  // The strings that start with `bytes` follow it in order, so the first one
  // after it is such a string if there is any.
  auto next = sequences_.upper_bound(bytes);
  return next != sequences_.end() && next->first.size() > bytes.size() &&
         std::string_view(next->first).substr(0, bytes.size()) == bytes;
}

}  // namespace keys
