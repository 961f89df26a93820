#pragma once

#include <functional>
#include <ostream>

#include "base/error_code.h"
#include "errors/raise.h"

namespace errors {

// What a call raised, or an error of code none when it returned.
errors::RaisedError raisedError(const std::function<void()>& call);

// The code a call raised, or none when it returned.
base::ErrorCode raisedCode(const std::function<void()>& call);

}  // namespace errors

namespace base {

// How a test shows a code that was not the one expected.
void PrintTo(ErrorCode code, std::ostream* out);

}  // namespace base
