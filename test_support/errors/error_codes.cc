/*
 * Runs a call and hands back the error it raised, and prints error codes readably for failed
 * expectations.
 */
#include "test_support/errors/error_codes.h"

namespace errors {

errors::RaisedError raisedError(const std::function<void()>& call) {
  try {
    call();
  } catch (const errors::RaisedError& error) {
    // Only RaisedError is caught: an exception of another type passes on to the test.
    return error;
  }
  return {};
}

base::ErrorCode raisedCode(const std::function<void()>& call) { return raisedError(call).code; }

}  // namespace errors

namespace base {

void PrintTo(ErrorCode code, std::ostream* out) {
  *out << "code " << static_cast<int>(code);
  const std::string_view text = errorText(code);
  if (text != "Unprintable error") *out << " (" << text << ")";
}

}  // namespace base
