#pragma once

#include <cstdint>
#include <string>

#include "base/error_code.h"

namespace errors {

// The line of the fatal report, between its two line breaks: the code's text,
// where it happened, and the location as step:line in hexadecimal (the step of
// the program's road that was running and the source line that raised it).
std::string fatalReportLine(base::ErrorCode code, std::uint16_t step, std::uint16_t sourceLine);

}  // namespace errors
