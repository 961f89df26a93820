#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/byte_streams.h"

namespace csv {

// The records of a CSV file, one at a time, as RFC 4180 writes them: values
// separated by commas (or by another of kSeparators), records ended by CR LF or
// by LF alone (the last one may lack it); a value that begins with a double
// quote runs to the next lone double quote, holds separators, CRs and LFs as
// they are, and a doubled quote stands for one. Outside quotes a CR that no LF
// follows is part of the value.
//
// Malformed input is refused with ConversionRefused, naming the line where
// the record begins and the value's column (counted from 1): a double quote
// inside a value that does not begin with one, text after a closing quote, a
// quoted value that is never closed, and more values or longer values than the
// limits, which keep the memory small whatever the input holds.
class CsvReader {
 public:
  struct Limits {
    std::size_t values = 64;
    std::size_t valueBytes = 4096;
  };

  // With `skipByteOrderMark`, a UTF-8 byte order mark at the very start is
  // passed over. `separator` is one of kSeparators.
  CsvReader(platform::ByteSource& source, Limits limits, bool skipByteOrderMark,
            char separator = ',');

  // Reads the next record; false at the end of the input.
  bool next();
  // The values of the record read last; valid until the next call.
  std::span<const std::string_view> values() const { return views_; }
  // The line on which the record read last begins, counted from 1.
  long long line() const { return recordLine_; }
  // Whether any value of the record read last was between double quotes.
  bool anyQuoted() const { return anyQuoted_; }
  // Whether the input begins with a UTF-8 byte order mark, passed over or not.
  bool beganWithByteOrderMark() const { return byteOrderMark_; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;

  bool fill();
  std::string& startValue();
  bool readValue(std::string& value);
  bool readQuotedValue(std::string& value);
  bool readPlainValue(std::string& value);
  void append(std::string& value, const char* bytes, std::size_t count);
  [[noreturn]] void refuse(const std::string& reason) const;

  platform::ByteSource& source_;
  Limits limits_;
  char separator_;
  // The bytes that end a run of an unquoted value, as a table: one look-up a
  // byte is quicker than four comparisons.
  std::array<bool, 256> endsPlainRun_{};
  bool byteOrderMark_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  long long line_ = 1;
  long long recordLine_ = 0;
  std::size_t count_ = 0;
  bool anyQuoted_ = false;
  std::vector<std::string> values_;
  std::vector<std::string_view> views_;
};

}  // namespace csv
