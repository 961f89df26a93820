#pragma once

#include <cstdint>
#include <source_location>
#include <string>

#include "base/error_code.h"

namespace errors {

// A raised code travels as this exception: it abandons the operation in
// progress and every step above it, up to the flow loop that hands it to the
// trap. `detail` carries a number for the message where the code needs one
// (the record at fault for unsortableRecord); `sourceLine` says where in the
// program it was raised; `secondDetail` and `subject` (a file name) complete
// the messages of the program's own codes.
struct RaisedError {
  base::ErrorCode code = base::ErrorCode::none;
  std::int64_t detail = 0;
  std::uint32_t sourceLine = 0;
  std::int64_t secondDetail = 0;
  std::string subject{};
};

// What a message tells beside its code.
struct ErrorContext {
  std::int64_t detail = 0;
  std::int64_t secondDetail = 0;
  std::string subject{};
};

[[noreturn]] void raiseError(base::ErrorCode code, std::int64_t detail = 0,
                             std::source_location where = std::source_location::current());
[[noreturn]] void raiseError(base::ErrorCode code, ErrorContext context,
                             std::source_location where = std::source_location::current());

// An argument outside what the operation takes: it is refused with
// illegalFunctionCall, before anything is changed.
[[noreturn]] void refuseArgument(std::source_location where = std::source_location::current());

}  // namespace errors
