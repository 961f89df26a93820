// The real readfil5-csv binary: conversions both ways through files and the
// standard streams, and what it refuses, leaving every file as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/batch_run_test_support.h"
#include "app/csv_command_line.h"
#include "app/program_run_test_support.h"
#include "platform/posix_host_files.h"

namespace app {
namespace {

using testing::listRecord;
using testing::ProgramRun;

// Three records of 96 bytes each, 288 in all, chosen for what a conversion can get wrong: a comma
// inside a field, leading spaces, bytes above 0x7F in code page 437, a zero byte and a record with
// nothing in it. The length 3 is needed for the last key: without it the string would end at the
// zero byte and hold just "x".
const std::string kList = listRecord("Smith, Ann", "12 High St", "Smith") +
                          listRecord("  M\x81ller", "\xC9\xCD\xBB", std::string("x\0y", 3)) +
                          listRecord("", "", "");
// The same records as UTF-8. Quotes stand around the field with a comma and the one with leading
// spaces, 0x81 has become ü, 0xC9 0xCD 0xBB are box-drawing characters, and the zero byte shows as
// the visible symbol ␀. The empty record is still a line, ",,", so the record count survives the
// way back.
const std::string kCsv =
    "\"Smith, Ann\",12 High St,Smith\r\n"
    "\"  Müller\",╔═╗,x␀y\r\n"
    ",,\r\n";

TEST(CsvProgram, ListToCsvAndBack) {
  ProgramRun run;
  run.write("dir.lst", kList);
  ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"to-csv", "dir.lst", "dir.csv"});
  EXPECT_EQ(result.status, 0) << result.errors;
  // With an output file named, standard output stays empty.
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(run.read("dir.csv"), kCsv);

  result = run.run(READFIL5_CSV_BINARY, {"to-list", "dir.csv", "back.lst"});
  EXPECT_EQ(result.status, 0) << result.errors;
  // Byte equality with the first list shows that the round trip loses nothing, not even the zero
  // byte or the leading spaces.
  EXPECT_EQ(run.read("back.lst"), kList);
  // The complete directory listing also shows that no temporary file stays behind.
  EXPECT_EQ(run.names(), (std::vector<std::string>{"back.lst", "dir.csv", "dir.lst"}));
}

TEST(CsvProgram, TheStandardStreams) {
  ProgramRun run;
  run.write("dir.lst", kList);
  // With CSV left out, the text goes to standard output.
  ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"to-csv", "dir.lst"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output, kCsv);
  // Here "-" stands for both streams, and kList is fed in as standard input. The header line is
  // there because --header asks for it; the run above has none.
  result = run.run(READFIL5_CSV_BINARY, {"to-csv", "--header", "-", "-"}, kList);
  EXPECT_EQ(result.output, "first field,second field,key\r\n" + kCsv);
  result = run.run(READFIL5_CSV_BINARY, {"to-list", "-", "new.lst"}, kCsv);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(run.read("new.lst"), kList);
}

// A list whose rewrite was cut off (its marker stands beside it, in any
// letter case) is half old, half new until readfil5 puts it back: it is not
// converted, nor replaced.
TEST(CsvProgram, AListWithTheMarkerOfACutOffRewriteIsLeftAlone) {
  for (const char* marker : {"dir-lst.mrk", "DIR-LST.MRK"}) {
    SCOPED_TRACE(marker);
    ProgramRun run;
    run.write("dir.lst", kList);
    // The size in the marker, 288, is that of kList: 3 records of 96 bytes.
    run.write(marker, "readfil5 is rewriting dir.lst in place\nbackup-size 288\n");
    run.write("in.csv", kCsv);
    ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"to-csv", "dir.lst", "out.csv"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("run readfil5 on it first"), std::string::npos) << result.errors;
    // The three are dir.lst, the marker and in.csv.
    EXPECT_EQ(run.names().size(), 3u);  // no out.csv
    // Now the list is the target. Replacing it would lose the half-rewritten state that readfil5
    // still has to put right, so this direction is refused too.
    result = run.run(READFIL5_CSV_BINARY, {"to-list", "in.csv", "dir.lst"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(run.read("dir.lst"), kList);
  }
}

// The same for a list reached by another name than the one the cut-off run
// used: the list file's note leads to the marker.
TEST(CsvProgram, AListCutOffUnderAnotherNameIsLeftAlone) {
  ProgramRun run;
  run.write("dir.lst", kList);
  run.write("dir-lst.mrk", "readfil5 is rewriting dir.lst in place\nbackup-size 288\n");
  // The note is set from the test itself, as the cut-off run would have left it. It holds an
  // absolute path, so it does not depend on the directory in which the program is started.
  platform::PosixHostFiles host;
  if (!host.setFileNote(run.path("dir.lst").string(), "readfil5.rewrite-marker",
                        std::filesystem::absolute(run.path("dir-lst.mrk")).string())
           .ok()) {
    GTEST_SKIP() << "this file system keeps no notes";
  }
  // A hard link is the same file under a second name, so it carries the same note. By its name
  // alone other.lst would lead to other-lst.mrk, which does not exist; the refusal below can come
  // just from the note.
  std::filesystem::create_hard_link(run.path("dir.lst"), run.path("other.lst"));
  const ProgramRun::Result result =
      run.run(READFIL5_CSV_BINARY, {"to-csv", "other.lst", "out.csv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("run readfil5 on it first"), std::string::npos) << result.errors;
}

// readfil5-csv judges a marker as readfil5 does: one that readfil5 would not
// obey (others may write it, another user made it) says nothing about the
// list, which is converted as usual.
TEST(CsvProgram, AMarkerReadfil5WouldNotObeyDoesNotStopAConversion) {
  for (const bool otherUsers : {false, true}) {
    SCOPED_TRACE(otherUsers ? "another user's" : "writable by others");
    // Without root the second case is passed over, and the first still counts.
    if (otherUsers && ::geteuid() != 0) continue;  // only root can give a file away
    ProgramRun run;
    run.write("dir.lst", kList);
    run.write("dir-lst.mrk", "readfil5 is rewriting dir.lst in place\nbackup-size 288\n");
    const std::string marker = run.path("dir-lst.mrk").string();
    if (otherUsers) {
      // The marker now belongs neither to the user running the program nor to the owner of the
      // list.
      ASSERT_EQ(::chown(marker.c_str(), 4242, 4242), 0);
    } else {
      // An explicit chmod, because the mode given to a new file is cut down by the umask, and the
      // marker might then not be writable by others.
      ASSERT_EQ(::chmod(marker.c_str(), 0666), 0);
    }
    const ProgramRun::Result result =
        run.run(READFIL5_CSV_BINARY, {"to-csv", "dir.lst", "dir.csv"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(run.read("dir.csv"), kCsv);
  }
}

TEST(CsvProgram, RefusedInputLeavesTheTargetAsItWas) {
  ProgramRun run;
  // Two good lines come first, so the refusal falls in the middle of the input, when part of the
  // list could already have been converted.
  run.write("in.csv", "a,b,c\r\nd,e,f\r\ng,h," + std::string(40, 'k') + "\r\n");
  run.write("out.lst", "old list");
  const ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"to-list", "in.csv", "out.lst"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "readfil5-csv: in.csv: line 3, column 3: the key has 40 characters; it holds at most "
            "36; out.lst was not written\n");
  // The old content must survive whole, as the new list takes its place only once all the input
  // has been accepted.
  EXPECT_EQ(run.read("out.lst"), "old list");
  EXPECT_EQ(run.names(), (std::vector<std::string>{"in.csv", "out.lst"}));
}

TEST(CsvProgram, APartialRecordIsRefusedBeforeAnythingIsWritten) {
  ProgramRun run;
  // 288 bytes of whole records and 7 more make 295, which is no multiple of 96.
  run.write("dir.lst", kList + "partial");
  const ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"to-csv", "dir.lst"});
  EXPECT_EQ(result.status, 1);
  // Nothing may reach standard output before the length is checked, since what has been written to
  // a stream cannot be taken back.
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "readfil5-csv: dir.lst: the list ends in 7 bytes after record 3, not a whole record: "
            "a list holds records of 96 bytes\n");
}

TEST(CsvProgram, FilesThatAreNotWritten) {
  // The expected messages are complete, so they also pin down which check speaks first. "The input
  // itself" names the list through link.lst, yet the answer is about the same file and not about a
  // symbolic link.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {"a link",
       {"to-list", "in.csv", "link.lst"},
       "readfil5-csv: link.lst is a symbolic link; only a regular file is replaced; link.lst was "
       "not written\n"},
      {"a directory",
       {"to-csv", "real.lst", "folder"},
       "readfil5-csv: folder is not a regular file; only a regular file is replaced; folder was "
       "not written\n"},
      {"the input itself",
       {"to-csv", "real.lst", "link.lst"},
       "readfil5-csv: real.lst and link.lst are the same file; the output would replace the "
       "input\n"},
      {"a missing input",
       {"to-list", "missing.csv", "new.lst"},
       "readfil5-csv: cannot open missing.csv: No such file or directory; new.lst was not "
       "written\n"},
      {"a missing directory",
       {"to-list", "in.csv", "no/such.lst"},
       "readfil5-csv: cannot make a new file beside no/such.lst: No such file or directory; "
       "no/such.lst was not written\n"},
  };
  // A fresh directory for each case, so that one case cannot hide what another left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.write("in.csv", "a,b,c\n");
    run.write("real.lst", kList);
    // The target is relative and resolves beside the link, to the real.lst written above.
    std::filesystem::create_symlink("real.lst", run.path("link.lst"));
    std::filesystem::create_directory(run.path("folder"));
    const ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, c.message);
    EXPECT_EQ(run.read("real.lst"), kList);
    // The link must still be a link: a rename onto its name would have put a regular file there.
    EXPECT_EQ(std::filesystem::read_symlink(run.path("link.lst")), "real.lst");
    EXPECT_EQ(run.names(), (std::vector<std::string>{"folder", "in.csv", "link.lst", "real.lst"}));
  }
}

TEST(CsvProgram, CommandLine) {
  ProgramRun run;
  ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, csvHelpText());
  result = run.run(READFIL5_CSV_BINARY, {"--version"});
  EXPECT_EQ(result.status, 0);
  // The strings are joined at compile time, so READFIL5_VERSION must be a string literal.
  EXPECT_EQ(result.output, "readfil5-csv " READFIL5_VERSION "\n");
  result = run.run(READFIL5_CSV_BINARY, {"to-csv"});
  // Status 2 marks a command line that was not understood, against 1 for a conversion refused or
  // failed.
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "readfil5-csv: to-csv takes LIST and CSV; 'readfil5-csv --help' shows how to use it\n");
  EXPECT_TRUE(run.names().empty());
}

}  // namespace
}  // namespace app
