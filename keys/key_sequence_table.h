#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "keys/key.h"

namespace keys {

// The byte strings that keys send, each with the key it stands for.
class KeySequenceTable {
 public:
  // Adds `bytes` as `key`, in place of any meaning it had before.
  void add(std::string bytes, Key key);

  std::optional<Key> find(std::string_view bytes) const;

  // The longest string of the table that `bytes` starts with: its key and length.
  struct Match {
    Key key;
    std::size_t length = 0;
  };
  std::optional<Match> longestAtFront(std::string_view bytes) const;

  // True when `bytes` is the start of a longer string of the table, so that
  // more bytes may still make another key of them.
  bool startsLongerSequence(std::string_view bytes) const;

  std::size_t size() const { return sequences_.size(); }

 private:
  std::map<std::string, Key, std::less<>> sequences_;
  std::size_t longest_ = 0;
};

}  // namespace keys
