/*
 * Checks reading and writing of numbered 96-byte records against real files in a scratch
 * directory, with `host` in between to log calls and to inject failures. A test typically puts
 * bytes on disk, opens them under a file number in `table`, moves records through `record` and
 * compares raw bytes. Record n starts at byte (n - 1) * 96, and the end-of-file answer follows
 * from the latest read. The first tests cover contents, numbering and name lookup, the later ones
 * which error each host failure becomes and whether the file number stays open afterwards.
 */
#include "files/record_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "files/full_path.h"
#include "files/text_file.h"
#include "test_support/files/files_test_support.h"
#include "test_support/files/whole_value.h"

namespace files {
namespace {

using platform::HostCall;

// Record n of a test file: 96 bytes that name it.
std::string recordBytes(int n) {
  // Byte 0 is the digit and the other 95 are a letter, so a record read from the wrong place or
  // shifted by a byte shows up: record 1 is '1' followed by 95 times 'b'. Works for n from 0 to 9,
  // where the digit is one character.
  std::string bytes(96, static_cast<char>('a' + n));
  bytes[0] = static_cast<char>('0' + n);
  return bytes;
}

// Compares the whole object as stored, so a record holding NULs or unprintable bytes is still
// checked in full.
std::string asBytes(const ListRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Copies sizeof record bytes without checking the length, so the string must hold at least that
// many; the callers pass 96.
ListRecord fromBytes(const std::string& bytes) {
  ListRecord record;
  std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

class RecordFileTest : public FilesTest {
 protected:
  ListRecord record;
};

// The end is noticed by a read that comes short, not by reaching the last byte, and a later full
// read takes the answer back.
TEST_F(RecordFileTest, ThreeWholeRecordsThenTheNulRecordAndTheEnd) {
  writeFile("dir.lst", recordBytes(1) + recordBytes(2) + recordBytes(3));
  openRecordFile(table, "dir.lst", 1);
  EXPECT_FALSE(recordFileAtEnd(table, 1));
  for (int n = 1; n <= 3; ++n) {
    readRecord(table, 1, n, record);
    EXPECT_EQ(asBytes(record), recordBytes(n));
    // Holds for n = 3 too: byte 288, the last of the file, has been read by then, but that read
    // was still a whole one.
    EXPECT_FALSE(recordFileAtEnd(table, 1)) << n;
  }
  readRecord(table, 1, 4, record);
  EXPECT_EQ(asBytes(record), std::string(96, '\0'));
  EXPECT_TRUE(recordFileAtEnd(table, 1));
  readRecord(table, 1, 2, record);
  EXPECT_FALSE(recordFileAtEnd(table, 1));
}

// The file has 3 * 96 + 50 = 338 bytes. Record 4 starts at 288, gets the 50 that are left and 46
// NULs, and already counts as the end; record 5 finds nothing at all.
TEST_F(RecordFileTest, PartialFourthRecordIsNulFilled) {
  writeFile("dir.lst", recordBytes(1) + recordBytes(2) + recordBytes(3) + std::string(50, 'P'));
  openRecordFile(table, "dir.lst", 1);
  readRecord(table, 1, 4, record);
  EXPECT_EQ(asBytes(record), std::string(50, 'P') + std::string(46, '\0'));
  EXPECT_TRUE(recordFileAtEnd(table, 1));
  readRecord(table, 1, 5, record);
  EXPECT_EQ(asBytes(record), std::string(96, '\0'));
}

TEST_F(RecordFileTest, MissingFileIsCreatedEmptyWithTheTypedCase) {
  openRecordFile(table, "NewList.lst", 3);
  EXPECT_TRUE(exists("NewList.lst"));
  EXPECT_EQ(std::filesystem::file_size(directory.file("NewList.lst")), 0u);
  // Even an empty file is not at its end until a read has been tried.
  EXPECT_FALSE(recordFileAtEnd(table, 3));
  readRecord(table, 3, 1, record);
  EXPECT_EQ(asBytes(record), std::string(96, '\0'));
  EXPECT_TRUE(recordFileAtEnd(table, 3));
}

// Records are overwritten in place, without emptying the file on open or cutting it after the last
// write. Record n receives the bytes of 9 - n, so 1, 2 and 3 become 8, 7 and 6, while 4 and 5 keep
// theirs.
TEST_F(RecordFileTest, WritingThreeIntoFiveLeavesTheRest) {
  std::string five;
  for (int n = 1; n <= 5; ++n) five += recordBytes(n);
  writeFile("dir.lst", five);
  openRecordFile(table, "dir.lst", 1);
  for (int n = 1; n <= 3; ++n) writeRecord(table, 1, n, fromBytes(recordBytes(9 - n)));
  EXPECT_FALSE(recordFileAtEnd(table, 1));
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir.lst"),
            recordBytes(8) + recordBytes(7) + recordBytes(6) + recordBytes(4) + recordBytes(5));
}

// The 288 bytes run through 0 to 255 and then 0 to 31 again, so NUL, Ctrl-Z, quotes and line ends
// all pass through, none of which may be treated as text here.
TEST_F(RecordFileTest, EveryByteValueMovesUnchanged) {
  std::string bytes;
  for (int i = 0; i < 96 * 3; ++i) bytes += static_cast<char>(i % 256);
  // Record n (from 1) of those bytes.
  const auto bytesOf = [&bytes](int n) {
    return bytes.substr(static_cast<std::size_t>(n - 1) * 96, 96);
  };
  openRecordFile(table, "dir.lst", 1);
  for (int n = 1; n <= 3; ++n) writeRecord(table, 1, n, fromBytes(bytesOf(n)));
  for (int n = 1; n <= 3; ++n) {
    readRecord(table, 1, n, record);
    EXPECT_EQ(asBytes(record), bytesOf(n));
  }
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir.lst"), bytes);
}

// Four operations leave three calls in the log, because the end-of-file question is answered from
// what the last read found. The read of record 4 finds nothing after the 288 bytes and is not
// tried again.
TEST_F(RecordFileTest, EachOperationIsOnePositionedTransferOf96Bytes) {
  writeFile("dir.lst", recordBytes(1) + recordBytes(2));
  openRecordFile(table, "dir.lst", 1);
  // Drops the calls the open made, so that the indexes below start at the first read.
  host.clearLog();
  readRecord(table, 1, 2, record);
  writeRecord(table, 1, 3, record);
  readRecord(table, 1, 4, record);
  recordFileAtEnd(table, 1);
  ASSERT_EQ(host.calls().size(), 3u);
  EXPECT_EQ(host.calls()[0].call, HostCall::readAt);
  EXPECT_EQ(host.calls()[1].call, HostCall::writeAt);
  EXPECT_EQ(host.calls()[2].call, HostCall::readAt);
  for (const auto& call : host.calls()) EXPECT_EQ(call.count, 96u);
}

// Halves go to the even neighbour: 1.5 and 2.5 both give record 2, 3.5 and 4.5 both give 4. The
// range is checked after rounding, so 0.6 becomes 1 and is accepted, while 0.5 becomes 0 and is
// refused.
TEST_F(RecordFileTest, RecordNumbersAreRoundedHalfToEvenAndChecked) {
  std::string bytes;
  for (int n = 1; n <= 5; ++n) bytes += recordBytes(n);
  writeFile("dir.lst", bytes);
  openRecordFile(table, "dir.lst", 1);
  struct Case {
    double number;
    int read;  // the record read, or 0 where badRecordNumber is raised
  } cases[] = {
      {1, 1},
      {5, 5},
      {4.999999999, 5},
      {1.4, 1},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {4.5, 4},
      {0.6, 1},
      {0, 0},
      {0.5, 0},
      {-1, 0},
      {-0.4, 0},
      {std::nan(""), 0},
      {2147483648.0, 0},
      {std::numeric_limits<double>::infinity(), 0},
      // The position (n - 1) * 96 must fit in 32 bits.
      {44739244, 0},
  };
  for (const auto& c : cases) {
    ErrorCode code = raisedCode([&] { readRecord(table, 1, c.number, record); });
    // A refused number must be refused for writing as well, or a bad write could land on some
    // other record.
    if (c.read == 0) {
      EXPECT_EQ(code, ErrorCode::badRecordNumber) << c.number;
      EXPECT_EQ(raisedCode([&] { writeRecord(table, 1, c.number, record); }),
                ErrorCode::badRecordNumber)
          << c.number;
    } else {
      EXPECT_EQ(code, ErrorCode::none) << c.number;
      EXPECT_EQ(asBytes(record), recordBytes(c.read)) << c.number;
    }
  }
  // The highest position that fits reads past the end.
  readRecord(table, 1, 44739243, record);
  // Record 44739243 starts at 44739242 * 96 = 4294967232, just under 2 to the 32nd, 4294967296.
  // The next one would start at 4294967328, which is why 44739244 is refused above.
  EXPECT_TRUE(recordFileAtEnd(table, 1));
  // The record number is checked before the file number.
  EXPECT_EQ(raisedCode([&] { readRecord(table, 9, 0, record); }), ErrorCode::badRecordNumber);
}

// Several calls here break more than one rule, and the code raised shows which check comes first.
TEST_F(RecordFileTest, OpenChecksInTheirOrder) {
  openRecordFile(table, "dir.lst", 1);
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "", 2); }), ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "*.lst", 2); }), ErrorCode::badFileName);
  // Both the name and the number are bad; the name's error wins, so the name is checked before the
  // number.
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "a.b.c", 0); }), ErrorCode::badFileName);
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "other", 0); }), ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "other", 256); }),
            ErrorCode::badFileNameOrNumber);
  // The name is good and the number in range, which leaves the number being in use as the reason.
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "other", 1); }), ErrorCode::fileAlreadyOpen);
  // None of the refused opens got as far as creating the file.
  EXPECT_FALSE(exists("other"));
  // The earlier file stays open and usable.
  writeRecord(table, 1, 1, fromBytes(recordBytes(1)));
  readRecord(table, 1, 1, record);
  EXPECT_EQ(asBytes(record), recordBytes(1));
  // The same path under another number is allowed for record files.
  openRecordFile(table, "DIR.LST", 2);
  EXPECT_TRUE(table.isOpen(2));
}

// Number 3 was never opened, 1 is a text output and 2 a text input. An unused number is reported
// as such, and the mode matters once there is an entry to ask.
TEST_F(RecordFileTest, ModeAndNumberErrors) {
  // One quoted value is left unread in the input file, so the last check below expects it not to
  // be at its end.
  writeFile("sortdir", "\"a\"\r\n");
  openWorkFileOutput(table, "out", 1);
  openWorkFileInput(table, "sortdir", 2);
  EXPECT_EQ(raisedCode([&] { readRecord(table, 3, 1, record); }), ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { writeRecord(table, 3, 1, record); }), ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { recordFileAtEnd(table, 3); }), ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { recordFileAtEnd(table, 0); }), ErrorCode::badFileNameOrNumber);
  for (FileNumber number : {1, 2}) {
    EXPECT_EQ(raisedCode([&] { readRecord(table, number, 1, record); }), ErrorCode::badFileMode);
    EXPECT_EQ(raisedCode([&] { writeRecord(table, number, 1, record); }), ErrorCode::badFileMode);
  }
  EXPECT_EQ(raisedCode([&] { recordFileAtEnd(table, 1); }), ErrorCode::badFileMode);
  // A text input file answers by its own rule.
  EXPECT_FALSE(recordFileAtEnd(table, 2));
}

// The lookup ignores case, so two spellings open the one file on disk and what is written through
// number 2 lands behind the record number 1 sees.
TEST_F(RecordFileTest, NamesDifferingInCaseReachTheSameFile) {
  writeFile("DIR.LST", recordBytes(1));
  openRecordFile(table, "dir.lst", 1);
  readRecord(table, 1, 1, record);
  EXPECT_EQ(asBytes(record), recordBytes(1));
  openRecordFile(table, "Dir.Lst", 2);
  writeRecord(table, 2, 2, fromBytes(recordBytes(2)));
  EXPECT_TRUE(table.isPathOpen(makeFullPath(host, "dIR.lSt").dosPath));
  table.closeAllFiles();
  // A lower-case file here would mean that the open had created a second list instead of finding
  // the first.
  EXPECT_FALSE(exists("dir.lst"));
  EXPECT_EQ(readFile("DIR.LST"), recordBytes(1) + recordBytes(2));
}

// With nothing on disk to match, the typed spelling is used as it is and not turned into capitals.
TEST_F(RecordFileTest, ANewListGetsTheCaseTyped) {
  openRecordFile(table, "dir.lst", 1);
  table.closeAllFiles();
  EXPECT_TRUE(exists("dir.lst"));
  EXPECT_FALSE(exists("DIR.LST"));
}

TEST_F(RecordFileTest, ExactCaseIsPreferred) {
  // Capitals have lower codes than small letters, so the byte order is LIST.LST, List.lst,
  // list.lst. Each file holds a different record, which tells below which one was opened.
  writeFile("LIST.LST", recordBytes(1));
  writeFile("list.lst", recordBytes(2));
  writeFile("List.lst", recordBytes(3));
  openRecordFile(table, "list.lst", 1);
  openRecordFile(table, "List.lst", 2);
  openRecordFile(table, "LIST.lst", 3);  // no exact match: the first in byte order
  readRecord(table, 1, 1, record);
  EXPECT_EQ(asBytes(record), recordBytes(2));
  readRecord(table, 2, 1, record);
  EXPECT_EQ(asBytes(record), recordBytes(3));
  readRecord(table, 3, 1, record);
  EXPECT_EQ(asBytes(record), recordBytes(1));
}

// Backslash and slash both separate folders, and each folder is matched to its spelling on disk. A
// new file goes into the folder found, Lists/Old, keeping its own typed case.
TEST_F(RecordFileTest, DirectoriesOnTheWayAreFoundWithoutRegardToCase) {
  std::filesystem::create_directories(directory.file("Lists/Old"));
  writeFile("Lists/Old/DIR.LST", recordBytes(4));
  openRecordFile(table, "lists\\old\\dir.lst", 1);
  readRecord(table, 1, 1, record);
  EXPECT_EQ(asBytes(record), recordBytes(4));
  openRecordFile(table, "LISTS/old/new.lst", 2);
  EXPECT_TRUE(exists("Lists/Old/new.lst"));
}

// Closing is harmless on an empty table, before any open as well as a second time in a row.
TEST_F(RecordFileTest, ClosingWithNothingOpenDoesNothing) {
  table.closeAllFiles();
  openRecordFile(table, "dir.lst", 7);
  table.closeAllFiles();
  EXPECT_FALSE(table.isOpen(7));
  table.closeAllFiles();
  openRecordFile(table, "dir.lst", 7);  // the number is free again
}

// The open asks for read-write, then write-only, then read-only access. With the first two refused
// the third succeeds, so the refusal comes to light at the first write, and that error leaves the
// file open and its bytes as they were.
TEST_F(RecordFileTest, AFileThatMayOnlyBeReadOpensAndFailsWriting) {
  writeFile("dir.lst", recordBytes(1));
  // The file system refuses read-write and write-only access.
  host.failCall(HostCall::openExisting, HostFailure::accessRefused, 0, 2);
  openRecordFile(table, "dir.lst", 1);
  readRecord(table, 1, 1, record);
  EXPECT_EQ(asBytes(record), recordBytes(1));
  EXPECT_EQ(raisedCode([&] { writeRecord(table, 1, 1, record); }), ErrorCode::pathFileAccessError);
  EXPECT_TRUE(table.isOpen(1));
  EXPECT_EQ(readFile("dir.lst"), recordBytes(1));
}

// The same fallback, brought about by real permissions instead of an injected failure.
TEST_F(RecordFileTest, AReadOnlyFileOnDisk) {
  writeFile("dir.lst", recordBytes(1));
  std::filesystem::permissions(directory.file("dir.lst"), std::filesystem::perms::owner_read);
  // Tries whether the permissions bind this user at all, as they do not for root. Append mode
  // matters: a plain output open would empty the file if it succeeded.
  if (std::ofstream(directory.file("dir.lst"), std::ios::app)) {
    GTEST_SKIP() << "running with rights that ignore file permissions";
  }
  openRecordFile(table, "dir.lst", 1);
  readRecord(table, 1, 1, record);
  EXPECT_EQ(raisedCode([&] { writeRecord(table, 1, 1, record); }), ErrorCode::pathFileAccessError);
}

// Failure rows of the open: the code, and no entry left behind.
TEST_F(RecordFileTest, OpenFailures) {
  // An existing plain file, used below both as the target of refused opens and as a path part that
  // is not a folder.
  writeFile("afile", "x");
  struct Case {
    HostCall call;
    HostFailure failure;
    ErrorCode code;
  } cases[] = {
      {HostCall::openExisting, HostFailure::sharingRefused, ErrorCode::permissionDenied},
      {HostCall::openExisting, HostFailure::deviceError, ErrorCode::deviceIoError},
      {HostCall::openExisting, HostFailure::notReady, ErrorCode::diskNotReady},
      {HostCall::openExisting, HostFailure::unknownMedium, ErrorCode::diskMediaError},
      {HostCall::openExisting, HostFailure::noSuchDevice, ErrorCode::deviceUnavailable},
      {HostCall::openExisting, HostFailure::noFreeHandle, ErrorCode::tooManyFiles},
      {HostCall::openExisting, HostFailure::isDirectory, ErrorCode::pathFileAccessError},
      {HostCall::openExisting, HostFailure::badPosition, ErrorCode::pathFileAccessError},
      {HostCall::openExisting, HostFailure::nameTooLong, ErrorCode::badFileName},
      {HostCall::openExisting, HostFailure::notADirectory, ErrorCode::pathNotFound},
      // The file had to be created.
      {HostCall::createNew, HostFailure::diskFull, ErrorCode::tooManyFiles},
      {HostCall::createNew, HostFailure::accessRefused, ErrorCode::pathFileAccessError},
      {HostCall::createNew, HostFailure::writeProtected, ErrorCode::permissionDenied},
      {HostCall::createNew, HostFailure::notFound, ErrorCode::pathNotFound},
      {HostCall::createNew, HostFailure::badPosition, ErrorCode::pathFileAccessError},
  };
  for (const auto& c : cases) {
    // Creating is tried after the open of an existing file reports it missing, so that answer has
    // to be arranged first for the createNew rows to be reached.
    if (c.call == HostCall::createNew) host.failCall(HostCall::openExisting, HostFailure::notFound);
    host.failCall(c.call, c.failure);
    EXPECT_EQ(raisedCode([&] { openRecordFile(table, "dir.lst", 1); }), c.code) << c.failure;
    // Each row opens number 1 again, so an entry left behind would also turn the next row into
    // fileAlreadyOpen.
    EXPECT_FALSE(table.isOpen(1));
  }
  // Every access refused: read-write, write-only, read-only.
  host.failCall(HostCall::openExisting, HostFailure::accessRefused, 0, 3);
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "afile", 1); }), ErrorCode::pathFileAccessError);
  // The first two tries fail as write-protected and the read-only one as access refused; the error
  // expected is the one for the last refusal.
  host.failCall(HostCall::openExisting, HostFailure::writeProtected, 0, 2);
  host.failCall(HostCall::openExisting, HostFailure::accessRefused);
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "afile", 1); }), ErrorCode::pathFileAccessError);
  // Real refusals: the directory part is missing, or is a file; a directory.
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "nodir\\dir.lst", 1); }),
            ErrorCode::pathNotFound);
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "afile\\dir.lst", 1); }),
            ErrorCode::pathNotFound);
  std::filesystem::create_directory(directory.file("adir"));
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "adir", 1); }), ErrorCode::pathFileAccessError);
  EXPECT_EQ(raisedCode([&] { openRecordFile(table, "adir\\", 1); }),
            ErrorCode::pathFileAccessError);
  EXPECT_FALSE(table.isOpen(1));
}

// Each failed transfer raises its own code and keeps the file open, so all rows share one open. A
// bad position means a bad record number here, whereas the same failure during an open gives
// pathFileAccessError. A full disk is left out because it closes the file, as the next test shows.
TEST_F(RecordFileTest, TransferFailures) {
  writeFile("dir.lst", recordBytes(1) + recordBytes(2));
  openRecordFile(table, "dir.lst", 1);
  struct Case {
    HostCall call;
    HostFailure failure;
    ErrorCode code;
  } cases[] = {
      {HostCall::readAt, HostFailure::deviceError, ErrorCode::deviceIoError},
      {HostCall::readAt, HostFailure::accessRefused, ErrorCode::pathFileAccessError},
      {HostCall::readAt, HostFailure::sharingRefused, ErrorCode::permissionDenied},
      {HostCall::readAt, HostFailure::badPosition, ErrorCode::badRecordNumber},
      {HostCall::readAt, HostFailure::other, ErrorCode::pathFileAccessError},
      {HostCall::readAt, HostFailure::notReady, ErrorCode::diskNotReady},
      {HostCall::writeAt, HostFailure::deviceError, ErrorCode::deviceIoError},
      {HostCall::writeAt, HostFailure::sharingRefused, ErrorCode::permissionDenied},
      {HostCall::writeAt, HostFailure::writeProtected, ErrorCode::permissionDenied},
      {HostCall::writeAt, HostFailure::other, ErrorCode::pathFileAccessError},
      {HostCall::writeAt, HostFailure::badPosition, ErrorCode::badRecordNumber},
      {HostCall::writeAt, HostFailure::unknownMedium, ErrorCode::diskMediaError},
  };
  for (const auto& c : cases) {
    host.failCall(c.call, c.failure);
    // The operation has to match the injected call, or the failure would stay pending and hit a
    // later row.
    ErrorCode code = c.call == HostCall::readAt
                         ? raisedCode([&] { readRecord(table, 1, 1, record); })
                         : raisedCode([&] { writeRecord(table, 1, 1, record); });
    EXPECT_EQ(code, c.code) << c.failure;
    EXPECT_TRUE(table.isOpen(1)) << "a failed transfer leaves the file open";
  }
  EXPECT_EQ(readFile("dir.lst"), recordBytes(1) + recordBytes(2));
}

// Taking 40 of the 96 bytes counts as a full disk, just like the host reporting one. Either way
// the file written to is closed before the error is raised, and the other file is untouched.
TEST_F(RecordFileTest, AWriteThatComesShortClosesTheFileFirst) {
  openRecordFile(table, "dir.lst", 1);
  openRecordFile(table, "other.lst", 2);
  host.shortenTransfer(HostCall::writeAt, 40);
  EXPECT_EQ(raisedCode([&] { writeRecord(table, 1, 1, record); }), ErrorCode::diskFull);
  EXPECT_FALSE(table.isOpen(1));
  EXPECT_TRUE(table.isOpen(2));
  host.failCall(HostCall::writeAt, HostFailure::diskFull);
  EXPECT_EQ(raisedCode([&] { writeRecord(table, 2, 1, record); }), ErrorCode::diskFull);
  EXPECT_FALSE(table.isOpen(2));
  // The number is free after the forced close, so the same file opens under it again and fails the
  // same way.
  openRecordFile(table, "other.lst", 2);
  host.failCall(HostCall::writeAt, HostFailure::diskFull);
  EXPECT_EQ(raisedCode([&] { writeRecord(table, 2, 1, record); }), ErrorCode::diskFull);
  EXPECT_FALSE(table.isOpen(2));
}

// A failing close does not stop the loop over the table: the second file is closed too, and the
// error is raised once both numbers are free.
TEST_F(RecordFileTest, AFailedCloseStillFreesEveryNumber) {
  openRecordFile(table, "a.lst", 1);
  openRecordFile(table, "b.lst", 2);
  host.failCall(HostCall::close, HostFailure::deviceError);
  EXPECT_EQ(raisedCode([&] { table.closeAllFiles(); }), ErrorCode::deviceIoError);
  EXPECT_FALSE(table.isOpen(1));
  EXPECT_FALSE(table.isOpen(2));
  EXPECT_EQ(host.countOf(HostCall::close), 2);
}

TEST_F(RecordFileTest, ADeepCurrentDirectoryNeverMakesANameFail) {
  // Deeper than the host's own path limit: nothing is opened by its full path.
  const std::string step(150, 'D');
  // Every step adds 151 characters with its separator, so 32 of them make 4832, which the size
  // check near the end relies on being above 4800.
  for (int i = 0; i < 32; ++i) {
    // Made and entered by its short relative name, because the full path soon becomes too long for
    // the host to accept.
    std::filesystem::create_directory(step);
    std::filesystem::current_path(step);
  }
  openRecordFile(table, "dir.lst", 1);
  writeRecord(table, 1, 1, fromBytes(recordBytes(1)));
  openWorkFileOutput(table, "sortdir", 2);
  writeQuotedLine(table, 2, "a", "b", "c");
  table.closeAllFiles();
  // The lookup without regard to case has to work at this depth too, for the work file as for the
  // record file below.
  openWorkFileInput(table, "SORTDIR", 2);
  EXPECT_EQ(readWholeValue(table, 2), "a");
  openRecordFile(table, ".\\DIR.LST", 1);
  readRecord(table, 1, 1, record);
  EXPECT_EQ(asBytes(record), recordBytes(1));
  EXPECT_GT(makeFullPath(host, "dir.lst").dosPath.size(), 4800u);
  table.closeAllFiles();
  // Leave it shallow enough for the clean-up.
  for (int i = 0; i < 32; ++i) {
    // Steps out before removing the folder just left, so each removal again uses a short relative
    // name and the last one ends where the test began.
    std::filesystem::current_path("..");
    std::filesystem::remove_all(step);
  }
}

}  // namespace
}  // namespace files
