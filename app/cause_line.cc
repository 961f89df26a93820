/*
 * Turns recorded failure causes into text for people: causeLine makes one UTF-8 line, causeLines
 * joins such lines and shortens a long run of them, and causeText keeps the code page 437 bytes
 * for the screen.
 */
#include "app/cause_line.h"

#include "cp437/cp437_text.h"
#include "platform/files/host_status.h"

namespace app {

namespace {

// Of more causes than this, the first ones and the last are told.
constexpr std::size_t kMostCauseLines = 8;

}  // namespace

std::string causeLine(const errors::FailureCause& cause) {
  if (!cause.known()) return {};
  std::string line = "readfil5: ";
  cp437::appendCp437AsUtf8(line, cause.operation);
  if (cause.systemError != 0) line += ": " + platform::systemErrorText(cause.systemError);
  line += '\n';
  return line;
}

std::string causeLines(const std::vector<errors::FailureCause>& causes) {
  std::string lines;
  for (std::size_t i = 0; i < causes.size(); ++i) {
    // With 20 causes, i from 0 to 6 and i = 19 pass, and 7 to 18 are skipped; with exactly 8, all
    // pass.
    if (causes.size() > kMostCauseLines && i + 1 >= kMostCauseLines && i + 1 < causes.size()) {
      continue;
    }
    lines += causeLine(causes[i]);
  }
  return lines;
}

std::string causeText(const errors::FailureCause& cause) {
  std::string text = cause.operation;
  if (cause.systemError != 0) text += ": " + platform::systemErrorText(cause.systemError);
  return text;
}

}  // namespace app
