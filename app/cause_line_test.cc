#include "app/cause_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/host_status.h"

namespace app {
namespace {

using platform::HostFailure;
using platform::usualSystemError;

TEST(CauseLine, NamesTheOperationAndTheSystemsText) {
  struct Case {
    std::string operation;
    int systemError;
    std::string line;
  } cases[] = {
      {"writing sortdir2", usualSystemError(HostFailure::diskFull),
       "readfil5: writing sortdir2: No space left on device\n"},
      {"opening dir.lst", usualSystemError(HostFailure::accessRefused),
       "readfil5: opening dir.lst: Permission denied\n"},
      {"renaming dir.readfil5-new to dir", usualSystemError(HostFailure::deviceError),
       "readfil5: renaming dir.readfil5-new to dir: Input/output error\n"},
      // No error number: the operation alone.
      {"starting /bin/sh", 0, "readfil5: starting /bin/sh\n"},
      // A name typed with letters beyond ASCII (code page 437) is told in UTF-8.
      {"opening \x84\x94.lst", usualSystemError(HostFailure::notFound),
       "readfil5: opening \xC3\xA4\xC3\xB6.lst: No such file or directory\n"},
      // Nothing came from the host: no line.
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(causeLine({c.operation, c.systemError}), c.line) << c.operation;
  }
}

// Every distinct cause once, in the order they came; of very many, the first
// ones and the last.
TEST(CauseLine, EveryDistinctCauseOnceInOrder) {
  const errors::FailureCause disk{"writing sortdir", usualSystemError(HostFailure::diskFull)};
  const errors::FailureCause access{"creating dir", usualSystemError(HostFailure::accessRefused)};
  EXPECT_EQ(causeLines({disk, access}),
            "readfil5: writing sortdir: No space left on device\n"
            "readfil5: creating dir: Permission denied\n");
  EXPECT_EQ(causeLines({}), "");
  std::vector<errors::FailureCause> many;
  for (int i = 1; i <= 20; ++i) many.push_back({"step " + std::to_string(i), 0});
  std::string expected;
  for (int i : {1, 2, 3, 4, 5, 6, 7, 20}) expected += "readfil5: step " + std::to_string(i) + "\n";
  EXPECT_EQ(causeLines(many), expected);
}

}  // namespace
}  // namespace app
