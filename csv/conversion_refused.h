#pragma once

#include <stdexcept>

namespace csv {

// Input that a conversion between list files and CSV refuses. The text says
// where and why, for example "line 4, column 3: the key has 40 characters; it
// holds at most 36".
class ConversionRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace csv
