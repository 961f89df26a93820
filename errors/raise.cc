/*
 * Packs a code, its context and the caller's line into a RaisedError and throws it, so no function
 * here returns.
 */
#include "errors/raise.h"

#include <utility>

namespace errors {

using base::ErrorCode;

void raiseError(ErrorCode code, std::int64_t detail, std::source_location where) {
  throw RaisedError{code, detail, static_cast<std::uint32_t>(where.line())};
}

void raiseError(ErrorCode code, ErrorContext context, std::source_location where) {
  throw RaisedError{code,
                    context.detail,
                    static_cast<std::uint32_t>(where.line()),
                    context.secondDetail,
                    std::move(context.subject),
                    std::move(context.cause)};
}

void refuseArgument(std::source_location where) {
  // Passing `where` on records the line of the refusing caller; the default argument would record
  // this one.
  raiseError(ErrorCode::illegalFunctionCall, 0, where);
}

}  // namespace errors
