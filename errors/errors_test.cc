#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error_code.h"
#include "errors/end_actions.h"
#include "errors/error_trap.h"
#include "errors/fatal_report.h"
#include "errors/raise.h"
#include "errors/trap_state.h"

namespace errors {

using base::ErrorCode;
namespace {

TEST(ErrorText, KnownCodesAndUnprintable) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {5, "Illegal function call"},    {7, "Out of memory"},       {14, "Out of string space"},
      {24, "Device timeout"},          {25, "Device fault"},       {27, "Out of paper"},
      {52, "Bad file name or number"}, {53, "File not found"},     {54, "Bad file mode"},
      {55, "File already open"},       {57, "Device I/O error"},   {61, "Disk full"},
      {62, "Input past end of file"},  {63, "Bad record number"},  {64, "Bad file name"},
      {67, "Too many files"},          {68, "Device unavailable"}, {70, "Permission denied"},
      {71, "Disk not ready"},          {72, "Disk-media error"},   {75, "Path/File access error"},
      {76, "Path not found"},          {1, "Unprintable error"},   {200, "Unprintable error"},
      {255, "Unprintable error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::errorText(static_cast<ErrorCode>(c.code)), c.text) << c.code;
  }
}

TEST(RaiseError, ThrowsWithCodeDetailAndLine) {
  try {
    raiseError(ErrorCode::unsortableRecord, 17);
    FAIL();
  } catch (const RaisedError& e) {
    EXPECT_EQ(e.code, ErrorCode::unsortableRecord);
    EXPECT_EQ(e.detail, 17);
    EXPECT_GT(e.sourceLine, 0u);
  }
}

TEST(FatalReport, ExactBytes) {
  EXPECT_EQ(fatalReportLine(ErrorCode::fileNotFound, 3, 0x4a),
            "File not found in line No line number in module READFIL5 at address 0003:004A");
  EXPECT_EQ(fatalReportLine(static_cast<ErrorCode>(200), 0, 0xffff),
            "Unprintable error in line No line number in module READFIL5 at address 0000:FFFF");
}

TEST(TrapState, ArmEnterResume) {
  TrapState trap;
  EXPECT_FALSE(trap.armed());
  trap.armTrap();
  trap.armTrap();
  EXPECT_TRUE(trap.armed());
  trap.enter(ErrorCode::diskFull);
  EXPECT_TRUE(trap.running());
  EXPECT_EQ(trap.pendingError(), ErrorCode::diskFull);
  EXPECT_TRUE(trap.resumeAt(0));
  EXPECT_FALSE(trap.running());
  EXPECT_EQ(trap.pendingError(), ErrorCode::none);
  EXPECT_TRUE(trap.armed());
}

TEST(TrapState, ThirdResumeWithoutAnAnswerEndsWhateverThePoints) {
  TrapState trap;
  trap.armTrap();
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
  EXPECT_TRUE(trap.resumeAt(2));  // a prompt was answered
  EXPECT_TRUE(trap.resumeAt(2));
  EXPECT_FALSE(trap.resumeAt(2));
}

TEST(DecideTrap, TheMessageTable) {
  struct Case {
    int code;
    int row, column;
    std::string message;
    bool ends;
    ResumePoint point;
  } cases[] = {
      {64, 23, 10, "* * Error - invalid file name", false, ResumePoint::printOffer},
      {71, 23, 10, "* * ERROR * * Disk Drive not ready", false, ResumePoint::printOffer},
      {53, 23, 10, "* * ERROR * * File or pathname not found", true, ResumePoint::printListing},
      {76, 23, 10, "* * ERROR * * File or pathname not found", true, ResumePoint::printListing},
      {62, 23, 15, "* * * ERROR  - File not found - check file name", false,
       ResumePoint::titleScreen},
      {61, 23, 5, " dont know the error", false, ResumePoint::printListing},
      {200, 23, 5, " dont know the error", false, ResumePoint::printListing},
  };
  for (const auto& c : cases) {
    TrapDecision d = decideTrap(RaisedError{static_cast<ErrorCode>(c.code)});
    EXPECT_EQ(d.row, c.row) << c.code;
    EXPECT_EQ(d.column, c.column) << c.code;
    EXPECT_EQ(d.message, c.message) << c.code;
    EXPECT_EQ(d.endsProgram, c.ends) << c.code;
    if (!c.ends) {
      EXPECT_EQ(d.resumeAt, c.point) << c.code;
    }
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

TEST(EndActions, RunInOrderAndAFailingOneDoesNotStopTheOthers) {
  EndActions actions;
  std::vector<int> ran;
  actions.registerEndAction([&] { ran.push_back(1); });
  actions.registerEndAction([&] {
    ran.push_back(2);
    raiseError(ErrorCode::diskFull);
  });
  actions.registerEndAction([&] { ran.push_back(3); });
  actions.runAll();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(EndProgram, ThrowsANormalEnd) {
  try {
    endProgram();
  } catch (const EndRequest& e) {
    EXPECT_EQ(e.kind, EndKind::normal);
  }
}

}  // namespace
}  // namespace errors
