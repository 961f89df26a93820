#pragma once
// For tests and fuzzers only: the reading rules of the work files' values,
// written plainly over a whole string, without buffers or fast paths, as the
// model the buffered reader of text_file.h must agree with.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace files {

// The reading rules of a value, written plainly over a whole string: the model
// the buffered reader must agree with. nullopt: the file is at its end
// (inputPastEndOfFile).
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string data) : data_(std::move(data)) {}

  bool atEnd() { return peek() < 0; }

  std::optional<std::string> value() {
    while (next() == ' ') ++position_;
    if (next() < 0) return std::nullopt;
    std::string value;
    if (next() == '"') {
      ++position_;
      for (int c = next(); c >= 0; c = next()) {
        ++position_;
        if (c == '"') break;
        if (c != 0) value += static_cast<char>(c);
      }
      while (next() == ' ') ++position_;
      if (next() == ',') {
        ++position_;
      } else if (next() == '\r') {
        ++position_;
        if (next() == '\n') ++position_;
      }
      return value;
    }
    std::string raw;
    bool afterSkippedLf = false;
    for (int c = next(); c >= 0; c = next()) {
      ++position_;
      if (c == ',') break;
      if (c == '\r') {
        if (afterSkippedLf) {
          afterSkippedLf = false;
          continue;
        }
        if (next() == '\n') ++position_;
        break;
      }
      if (c == '\n') {
        afterSkippedLf = true;
        continue;
      }
      if (c == 0) continue;
      afterSkippedLf = false;
      raw += static_cast<char>(c);
    }
    std::size_t first = raw.find_first_not_of(" \t\n");
    raw = first == std::string::npos ? "" : raw.substr(first);
    std::size_t last = raw.find_last_not_of(' ');
    raw = last == std::string::npos ? "" : raw.substr(0, last + 1);
    if (!raw.empty() && raw[0] == '"') {
      std::size_t close = raw.find('"', 1);
      return raw.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return raw;
  }

 private:
  // Values see the data as if it held no NUL byte at all; only the end test
  // looks at the raw next byte.
  int next() {
    while (peek() == 0) ++position_;
    return peek();
  }
  int peek() {
    if (ended_ || position_ >= data_.size() || data_[position_] == '\x1a') {
      ended_ = true;
      return -1;
    }
    return static_cast<unsigned char>(data_[position_]);
  }

  std::string data_;
  std::size_t position_ = 0;
  bool ended_ = false;
};

}  // namespace files
