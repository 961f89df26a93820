#pragma once

#include <cstdint>
#include <source_location>

#include "base/error_code.h"
#include "platform/errno_codes.h"

namespace files {

// The code a failed host call stands for; the host calls give a negative errno.
base::ErrorCode hostErrorCode(platform::FileAction action, std::int64_t negativeErrno);

[[noreturn]] void raiseHostError(platform::FileAction action, std::int64_t negativeErrno,
                                 std::source_location where = std::source_location::current());

}  // namespace files
