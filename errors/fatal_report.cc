/*
 * Joins the code's text, a fixed wording and the location into one line without line breaks.
 */
#include "errors/fatal_report.h"

#include <cstdio>

namespace errors {

using base::ErrorCode;

std::string fatalReportLine(ErrorCode code, std::uint16_t step, std::uint16_t sourceLine) {
  // The longest location, FFFF:FFFF, needs 10 bytes with its terminator.
  char location[16];
  std::snprintf(location, sizeof location, "%04X:%04X", static_cast<unsigned>(step),
                static_cast<unsigned>(sourceLine));
  std::string line(base::errorText(code));
  line += " in ";
  line += "line ";
  line += "No line number in ";
  line += "module ";
  line += "READFIL5";
  line += " at address ";
  line += location;
  return line;
}

}  // namespace errors
