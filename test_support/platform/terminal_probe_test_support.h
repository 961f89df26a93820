#pragma once
// The terminal probe (tools/terminal_probe.cc) on a pseudo-terminal, for the
// interactive front end's tests: its reports of the keys it received.

#include <gtest/gtest.h>

#include <string>

#include "test_support/platform/vterm_session.h"

namespace platform {

// Waits for the probe's report of key `number` (counted from 1) and returns
// it, as "NAME CODE" ("ctrlLeft 0", "character 13"...). The report is whole
// once the cursor shows at (`cursorRow`, 5) again: the front end hides it
// while it draws. The probe puts it on row 11 of its screen, which is row 10
// of a terminal of 24 rows.
inline std::string probeReport(VtermSession& session, int number, int cursorRow = 11) {
  std::string prefix = "key " + std::to_string(number) + ": ";
  auto reportRow = [&] {
    for (int row = 24; row >= 13; --row) {
      if (session.rowText(row).rfind(prefix, 0) == 0) return row;
    }
    return 0;
  };
  auto drawn = [&] {
    return reportRow() != 0 && session.cursorVisible() && session.cursorRow() == cursorRow &&
           session.cursorColumn() == 5;
  };
  if (!session.waitFor(drawn) && reportRow() == 0) {
    return "(no report: " + session.rowText(24) + ")";
  }
  return session.rowText(reportRow()).substr(prefix.size());
}

}  // namespace platform
