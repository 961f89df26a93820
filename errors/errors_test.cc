/*
 * Checks how an error is raised, worded, decided upon and counted, and how the program ends. The
 * text tests compare errorText and the fatal report line with exact strings. The trap tests build
 * RaisedError values by hand and pass them to decideTrap, mostly over the whole range from 1 to
 * 255, so that codes without a name are covered too. TrapState and EndActions are driven through
 * short sequences of calls, where the order of the calls is what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_code.h"
#include "errors/end_actions.h"
#include "errors/error_trap.h"
#include "errors/fatal_report.h"
#include "errors/raise.h"
#include "errors/trap_state.h"

namespace errors {

using base::ErrorCode;

// Resume points show by name in a failure.
void PrintTo(ResumePoint point, std::ostream* out) {
  // The array is indexed by the enum's number, so its order must follow the declaration of
  // ResumePoint, and a new point needs a name here or the lookup reads past the end. The function
  // stands outside the unnamed namespace because gtest finds it through the namespace of the type.
  const char* names[] = {"titleScreen", "printOffer", "printListing"};
  *out << names[static_cast<int>(point)];
}

namespace {

// The texts the fatal report shows, each code's own and no two alike.
TEST(ErrorText, EachNamedCodeHasItsOwnText) {
  struct Case {
    ErrorCode code;
    const char* text;
  } cases[] = {
      {ErrorCode::illegalFunctionCall, "Illegal function call"},
      {ErrorCode::outOfMemory, "Out of memory"},
      {ErrorCode::outOfStringSpace, "Out of string space"},
      {ErrorCode::deviceTimeout, "Device timeout"},
      {ErrorCode::deviceFault, "Device fault"},
      {ErrorCode::outOfPaper, "Out of paper"},
      {ErrorCode::badFileNameOrNumber, "Bad file name or number"},
      {ErrorCode::fileNotFound, "File not found"},
      {ErrorCode::badFileMode, "Bad file mode"},
      {ErrorCode::fileAlreadyOpen, "File already open"},
      {ErrorCode::deviceIoError, "Device I/O error"},
      {ErrorCode::diskFull, "Disk full"},
      {ErrorCode::inputPastEndOfFile, "Input past end of file"},
      {ErrorCode::badRecordNumber, "Bad record number"},
      {ErrorCode::badFileName, "Bad file name"},
      {ErrorCode::tooManyFiles, "Too many files"},
      {ErrorCode::deviceUnavailable, "Device unavailable"},
      {ErrorCode::permissionDenied, "Permission denied"},
      {ErrorCode::diskNotReady, "Disk not ready"},
      {ErrorCode::diskMediaError, "Disk-media error"},
      {ErrorCode::pathFileAccessError, "Path/File access error"},
      {ErrorCode::pathNotFound, "Path not found"},
  };
  // One set serves both loops, so a text of the program's own codes may not repeat one of the
  // system's table either. It holds views, not copies: the texts must outlive it.
  std::set<std::string_view> seen;
  for (const auto& c : cases) {
    EXPECT_EQ(base::errorText(c.code), c.text) << static_cast<int>(c.code);
    // insert() gives false in `second` when the text is already there, which is how two codes with
    // the same text show up.
    EXPECT_TRUE(seen.insert(c.text).second) << c.text;
  }
  // The program's own codes have texts of their own too.
  for (ErrorCode code :
       {ErrorCode::unsortableRecord, ErrorCode::backupMissing, ErrorCode::sortIncomplete,
        ErrorCode::sortFailed, ErrorCode::listChanged, ErrorCode::directoryInUse,
        ErrorCode::backupDoesNotMatchMarker, ErrorCode::notRegularFile,
        ErrorCode::dirFileNotBackedUp, ErrorCode::workFileNotOwn, ErrorCode::markerNotTrusted,
        ErrorCode::workFilesDiffer, ErrorCode::sortOutOfOrder, ErrorCode::ambiguousFolder,
        ErrorCode::listReadOnly}) {
    // The wording of these is left open: each must only differ from the fallback and from every
    // text seen so far.
    EXPECT_NE(base::errorText(code), "Unprintable error") << static_cast<int>(code);
    EXPECT_TRUE(seen.insert(base::errorText(code)).second) << static_cast<int>(code);
  }
}

TEST(ErrorText, ACodeWithoutATextIsUnprintable) {
  // A code can have a name and still no text, as the first two do. The casts are well defined for
  // any int, since the enum's underlying type is int.
  for (ErrorCode code :
       {ErrorCode::internalError, ErrorCode::badRecordLength, static_cast<ErrorCode>(1),
        static_cast<ErrorCode>(200), static_cast<ErrorCode>(255)}) {
    EXPECT_EQ(base::errorText(code), "Unprintable error") << static_cast<int>(code);
  }
}

TEST(RaiseError, ThrowsWithCodeDetailAndLine) {
  try {
    // A plain number selects the overload that takes `detail`; the line comes from the default
    // argument, which is evaluated at this call.
    raiseError(ErrorCode::unsortableRecord, 17);
    // Reached only if raiseError came back, which it must not.
    FAIL();
  } catch (const RaisedError& e) {
    EXPECT_EQ(e.code, ErrorCode::unsortableRecord);
    EXPECT_EQ(e.detail, 17);
    // Only that a line was recorded is checked, so edits that move this test do not break it.
    EXPECT_GT(e.sourceLine, 0u);
  }
}

TEST(FatalReport, ExactBytes) {
  // The step comes first, then the line, each as four upper-case hexadecimal digits filled with
  // zeros: 3 and 0x4a give 0003:004A. The second call takes both ends of the 16-bit range.
  EXPECT_EQ(fatalReportLine(ErrorCode::fileNotFound, 3, 0x4a),
            "File not found in line No line number in module READFIL5 at address 0003:004A");
  EXPECT_EQ(fatalReportLine(static_cast<ErrorCode>(200), 0, 0xffff),
            "Unprintable error in line No line number in module READFIL5 at address 0000:FFFF");
}

TEST(TrapState, ArmEnterResume) {
  TrapState trap;
  EXPECT_FALSE(trap.armed());
  trap.armTrap();
  // Arming twice must do no harm.
  trap.armTrap();
  EXPECT_TRUE(trap.armed());
  trap.enter(ErrorCode::diskFull);
  EXPECT_TRUE(trap.running());
  EXPECT_EQ(trap.pendingError(), ErrorCode::diskFull);
  // resumeAt returns true while the program may go on. It clears the pending error and the running
  // mark but leaves the trap armed for the next failure.
  EXPECT_TRUE(trap.resumeAt(0));
  EXPECT_FALSE(trap.running());
  EXPECT_EQ(trap.pendingError(), ErrorCode::none);
  EXPECT_TRUE(trap.armed());
}

TEST(TrapState, ThirdResumeWithoutAnAnswerEndsWhateverThePoints) {
  TrapState trap;
  trap.armTrap();
  // The argument is the number of prompts answered so far. It stays at 4, so these are three
  // resumes in a row without an answer, and the third is refused.
  EXPECT_TRUE(trap.resumeAt(4));
  EXPECT_TRUE(trap.resumeAt(4));
  EXPECT_FALSE(trap.resumeAt(4));
}

// Failures that alternate between the print offer and the listing recur just
// the same: only an answered prompt starts the count again.
TEST(TrapState, OnlyAnAnswerStartsTheCountAgain) {
  TrapState trap;
  EXPECT_TRUE(trap.resumeAt(1));
  EXPECT_TRUE(trap.resumeAt(1));
  // The number rises from 1 to 2, so this counts as the first resume of a new series and not as
  // the third of the old one. Two more with the same number follow, and the last is refused.
  EXPECT_TRUE(trap.resumeAt(2));  // a prompt was answered
  EXPECT_TRUE(trap.resumeAt(2));
  EXPECT_FALSE(trap.resumeAt(2));
}

// The trap's whole table, each row stated here on its own: the codes of the
// system's table, the program's own codes with the context their messages
// name, and every other code of the range, which the trap does not know.
TEST(TrapTable, EveryCodeGetsItsRow) {
  using enum ResumePoint;
  struct Row {
    int code;
    int column;
    std::string message;
    bool ends;
    ResumePoint resumeAt;  // only where the program goes on
    // What the message tells beside its code.
    std::int64_t detail = 0;
    std::int64_t secondDetail = 0;
    const char* subject = "";
  };
  // The codes are written as numbers, not as enum names, so the table also pins the number of each
  // code. In the rows for 53 and 76 the resume point is a filler, as the program ends there.
  const std::vector<Row> rows = {
      {64, 10, "* * Error - invalid file name", false, printOffer},
      {71, 10, "* * ERROR * * Disk Drive not ready", false, printOffer},
      {53, 10, "* * ERROR * * File or pathname not found", true, titleScreen},
      {76, 10, "* * ERROR * * File or pathname not found", true, titleScreen},
      {62, 15, "* * * ERROR  - File not found - check file name", false, titleScreen},
      {90, 5, "* * ERROR * * Record 17 has a quote, CR, LF or Ctrl-Z - list unchanged", false,
       titleScreen, 17},
      {91, 5, "* * ERROR * * The list could not be backed up - list unchanged", false, titleScreen},
      {92, 5, "* * ERROR * * The sort gave back 2 of 3 lines - list unchanged", false, titleScreen,
       2, 3},
      {93, 5, "* * ERROR * * The sort filter failed - list unchanged", false, titleScreen},
      {94, 5, "* * ERROR * * BOOKS.LST was changed during the sort - not rewritten", false,
       titleScreen, 0, 0, "BOOKS.LST"},
      {95, 5, "* * ERROR * * Another run is sorting in this directory - list unchanged", false,
       titleScreen},
      {96, 5, "* * ERROR * * books-lst.old does not match the marker - nothing changed", false,
       titleScreen, 0, 0, "books-lst.old"},
      {97, 5, "* * ERROR * * sortdir3 is not a regular file - left as it is", false, printListing,
       0, 0, "sortdir3"},
      {98, 5, "* * ERROR * * dir could not be backed up as dir.old - left as it is", false,
       printListing},
      {104, 5, "* * ERROR * * sortdir4 belongs to ann - list unchanged", false, titleScreen, 0, 0,
       "sortdir4 belongs to ann"},
      {105, 5, "* * ERROR * * dir-lst.mrk belongs to ann - not obeyed", false, titleScreen, 0, 0,
       "dir-lst.mrk belongs to ann"},
      {106, 5, "* * ERROR * * The work files did not carry the list whole - list unchanged", false,
       titleScreen},
      {107, 5, "* * ERROR * * The sort filter returned lines out of order - list unchanged", false,
       titleScreen},
      {111, 5, "* * ERROR * * lists may be lists-2025 or lists-2026", false, titleScreen, 0, 0,
       "lists may be lists-2025 or lists-2026"},
      {112, 5, "* * ERROR * * people.lst can only be read - list unchanged", false, titleScreen, 0,
       0, "people.lst"},
  };
  // 0 is left out: it means that nothing is pending.
  for (int number = 1; number <= 255; ++number) {
    SCOPED_TRACE("code " + std::to_string(number));
    const auto own =
        std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.code == number; });
    // A code without a row of its own ignores whatever context comes with it.
    const Row expected =
        own != rows.end()
            ? *own
            : Row{number, 5, " dont know the error", false, printListing, 5, 9, "DIR.LST"};
    // The 0 between the two details is the source line, which has no part in the decision.
    const TrapDecision d = decideTrap(RaisedError{static_cast<ErrorCode>(number), expected.detail,
                                                  0, expected.secondDetail, expected.subject});
    EXPECT_EQ(d.row, 23);
    EXPECT_EQ(d.column, expected.column);
    EXPECT_EQ(d.message, expected.message);
    EXPECT_EQ(d.endsProgram, expected.ends);
    // The program's own messages stand alone on their row; the five of the
    // table print over what is there.
    EXPECT_EQ(d.clearsRow, own != rows.end() && number >= 90);
    // An ending program does not resume, so its resume point is not compared.
    if (!expected.ends) {
      EXPECT_EQ(d.resumeAt, expected.resumeAt);
    }
  }
}

// What the trap does is told by the code alone; the exact messages show in the
// runs of the flow and of the whole program.
TEST(DecideTrap, OnlyAMissingFileEndsTheProgram) {
  for (int number = 1; number <= 255; ++number) {
    const auto code = static_cast<ErrorCode>(number);
    const bool missing = code == ErrorCode::fileNotFound || code == ErrorCode::pathNotFound;
    // The remaining fields keep their defaults, so the decision has to come from the code alone.
    EXPECT_EQ(decideTrap(RaisedError{code}).endsProgram, missing) << number;
  }
}

// With counts of up to seven digits (lists of up to a gigabyte).
TEST(DecideTrap, EveryMessageFitsRow23) {
  for (int number = 1; number <= 255; ++number) {
    // With seven digits in each number the record message is 75 characters long and the sort count
    // message 74, both within the 76 that column 5 leaves.
    const TrapDecision d =
        decideTrap(RaisedError{static_cast<ErrorCode>(number), 9999999, 0, 9999999, "BOOKS.LST"});
    EXPECT_EQ(d.row, 23) << number;
    // The sum is the last column the message fills, as columns count from 1: 75 characters from
    // column 5 end at column 79.
    EXPECT_LE(d.column - 1 + static_cast<int>(d.message.size()), 80) << number;
  }
}

TEST(DecideTrap, ACodeWithoutAMessageOfItsOwnIsNotKnownAndTheListingGoesOn) {
  const TrapDecision unknown = decideTrap(RaisedError{static_cast<ErrorCode>(200)});
  EXPECT_EQ(unknown.message, " dont know the error");
  EXPECT_EQ(unknown.resumeAt, ResumePoint::printListing);
  // These codes have names, yet the trap must treat them just like the nameless 200.
  for (ErrorCode code : {ErrorCode::diskFull, ErrorCode::internalError, ErrorCode::outOfMemory,
                         ErrorCode::pathFileAccessError}) {
    const TrapDecision d = decideTrap(RaisedError{code});
    EXPECT_EQ(d.message, unknown.message) << static_cast<int>(code);
    EXPECT_EQ(d.column, unknown.column) << static_cast<int>(code);
    EXPECT_EQ(d.resumeAt, unknown.resumeAt) << static_cast<int>(code);
  }
}

TEST(DecideTrap, UnsortableRecordNamesTheRecordAndFitsTheRow) {
  TrapDecision d = decideTrap(RaisedError{ErrorCode::unsortableRecord, 1234567});
  EXPECT_EQ(d.message,
            "* * ERROR * * Record 1234567 has a quote, CR, LF or Ctrl-Z - list unchanged");
  EXPECT_LE(d.column - 1 + static_cast<int>(d.message.size()), 80);
  EXPECT_EQ(d.resumeAt, ResumePoint::titleScreen);
  EXPECT_FALSE(d.endsProgram);
}

// Messages that name a file and a user say what is refused and stay on row 23
// however long the names are.
TEST(DecideTrap, RefusedFilesAreNamedWithinTheRow) {
  struct Case {
    ErrorCode code;
    std::string subject;
    std::string message;
  };
  // At 90 characters the name alone is longer than the row. The 14 characters of the prefix leave
  // 62 of its x's within the 76, so the cut falls before any closing words and the three long
  // cases expect the same text.
  const std::string longName(90, 'x');
  for (const Case& c : std::vector<Case>{
           {ErrorCode::workFileNotOwn, "sortdir4 belongs to nobody",
            "* * ERROR * * sortdir4 belongs to nobody - list unchanged"},
           {ErrorCode::markerNotTrusted, "dir-lst.mrk belongs to nobody",
            "* * ERROR * * dir-lst.mrk belongs to nobody - not obeyed"},
           {ErrorCode::markerNotTrusted, longName, ("* * ERROR * * " + longName).substr(0, 76)},
           {ErrorCode::ambiguousFolder, longName, ("* * ERROR * * " + longName).substr(0, 76)},
           {ErrorCode::listReadOnly, longName, ("* * ERROR * * " + longName).substr(0, 76)},
       }) {
    const TrapDecision d = decideTrap(RaisedError{c.code, 0, 0, 0, c.subject});
    EXPECT_EQ(d.message, c.message);
    EXPECT_EQ(d.column, 5);
    EXPECT_LE(d.column - 1 + static_cast<int>(d.message.size()), 80);
    EXPECT_EQ(d.resumeAt, ResumePoint::titleScreen);
    EXPECT_FALSE(d.endsProgram);
  }
}

TEST(EndActions, RunInOrderAndAFailingOneDoesNotStopTheOthers) {
  EndActions actions;
  std::vector<int> ran;
  actions.registerEndAction([&] { ran.push_back(1); });
  actions.registerEndAction([&] {
    // Recorded before the raise, so the 2 in the result proves that the failing action did run,
    // and the 3 that the loop went on after it. runAll swallows RaisedError only, which is what
    // raiseError throws.
    ran.push_back(2);
    raiseError(ErrorCode::diskFull);
  });
  actions.registerEndAction([&] { ran.push_back(3); });
  actions.runAll();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(EndProgram, ThrowsANormalEnd) {
  try {
    // Anything thrown that is not an EndRequest passes the handler, and gtest reports it as a
    // failure.
    endProgram();
  } catch (const EndRequest& e) {
    EXPECT_EQ(e.kind, EndKind::normal);
  }
}

}  // namespace
}  // namespace errors
