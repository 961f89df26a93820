#pragma once
// For tests and fuzzers: one value of a text input read whole, however long,
// by the rules readQuotedFields reads each field by, so that a value's every
// byte can be compared with the model's (a field keeps only its width and
// blank-fills the rest).

#include <cstddef>
#include <string>

#include "base/error_code.h"
#include "errors/raise.h"
#include "files/open_file_table.h"
#include "files/quoted_line.h"
#include "files/text_reader.h"

namespace files {

// The next value of the text input open as `number`, read with
// quoted_line::ValueReader; inputPastEndOfFile when the file is at its end,
// badFileMode when `number` is not open for text input.
inline std::string readWholeValue(OpenFileTable& table, FileNumber number) {
  struct StringSink {
    std::string value;
    void append(const char* bytes, std::size_t count) { value.append(bytes, count); }
    void appendBlanks(std::size_t count) { value.append(count, ' '); }
    void push(char c) { value.push_back(c); }
  };
  TextReader* file = table.textReader(number);
  if (file == nullptr) errors::raiseError(base::ErrorCode::badFileMode);
  quoted_line::ValueReader<TextReader> reader(*file);
  StringSink sink;
  if (!reader.readValue(sink)) errors::raiseError(base::ErrorCode::inputPastEndOfFile);
  return std::move(sink.value);
}

}  // namespace files
