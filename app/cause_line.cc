#include "app/cause_line.h"

#include "cp437/cp437_text.h"
#include "platform/files/host_status.h"

namespace app {

std::string causeLine(const errors::FailureCause& cause) {
  if (!cause.known()) return {};
  std::string line = "readfil5: ";
  platform::appendCp437AsUtf8(line, cause.operation);
  if (cause.systemError != 0) line += ": " + platform::systemErrorText(cause.systemError);
  line += '\n';
  return line;
}

}  // namespace app
