#include "files/host_error.h"

#include "errors/raise.h"

namespace files {

base::ErrorCode hostErrorCode(platform::FileAction action, std::int64_t negativeErrno) {
  return static_cast<base::ErrorCode>(
      platform::systemCodeFor(action, static_cast<int>(-negativeErrno)));
}

void raiseHostError(platform::FileAction action, std::int64_t negativeErrno,
                    std::source_location where) {
  errors::raiseError(hostErrorCode(action, negativeErrno), 0, where);
}

}  // namespace files
