#include "errors/raise.h"

namespace errors {

void raiseError(ErrorCode code, std::int64_t detail, std::source_location where) {
  throw RaisedError{code, detail, static_cast<std::uint32_t>(where.line())};
}

}  // namespace errors
