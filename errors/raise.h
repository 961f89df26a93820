#pragma once

#include <cstdint>
#include <source_location>
#include <string>

#include "base/error_code.h"

namespace errors {

// What the host said when a failure came from it: the operation and the file
// it was done to, by the names the user knows ("writing sortdir2", "renaming
// dir.readfil5-new to dir"), and the system's error number (an errno value).
// Empty when the failure did not come from the host.
struct FailureCause {
  std::string operation{};
  int systemError = 0;

  bool known() const { return !operation.empty(); }
  bool operator==(const FailureCause&) const = default;
};

// A raised code travels as this exception: it abandons the operation in
// progress and every step above it, up to the flow loop that hands it to the
// trap. `detail` carries a number for the message where the code needs one
// (the record at fault for unsortableRecord); `sourceLine` says where in the
// program it was raised; `secondDetail` and `subject` (a file name) complete
// the messages of the program's own codes; `cause` is what the host said, for
// the line after the end of the run (the screen shows only the code).
struct RaisedError {
  base::ErrorCode code = base::ErrorCode::none;
  std::int64_t detail = 0;
  std::uint32_t sourceLine = 0;
  std::int64_t secondDetail = 0;
  std::string subject{};
  FailureCause cause{};
};

// What a message tells beside its code, and the host's cause behind it.
struct ErrorContext {
  std::int64_t detail = 0;
  std::int64_t secondDetail = 0;
  std::string subject{};
  FailureCause cause{};
};

[[noreturn]] void raiseError(base::ErrorCode code, std::int64_t detail = 0,
                             std::source_location where = std::source_location::current());
[[noreturn]] void raiseError(base::ErrorCode code, ErrorContext context,
                             std::source_location where = std::source_location::current());

// An argument outside what the operation takes: it is refused with
// illegalFunctionCall, before anything is changed.
[[noreturn]] void refuseArgument(std::source_location where = std::source_location::current());

}  // namespace errors
