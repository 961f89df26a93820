// The real readfil5-csv binary: conversions both ways through files and the
// standard streams, and what it refuses, leaving every file as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/csv_command_line.h"
#include "platform/files/posix_host_files.h"
#include "test_support/platform/piped_program.h"
#include "test_support/whole_program/batch_run_test_support.h"
#include "test_support/whole_program/program_run_test_support.h"

namespace whole_program {

using app::csvHelpText;
namespace {

using test_support::listRecord;

// Three records of 96 bytes, 288 in all, each awkward in CSV in its own way: a comma inside a
// value; leading blanks, code page 437 bytes (0x81 is ü, 0xC9 0xCD 0xBB are ╔═╗) and a zero byte
// in the key; and nothing but empty fields. The key needs the std::string constructor that takes a
// length: made from the literal alone it would end at the zero byte, as "x".
const std::string kList = listRecord("Smith, Ann", "12 High St", "Smith") +
                          listRecord("  M\x81ller", "\xC9\xCD\xBB", std::string("x\0y", 3)) +
                          listRecord("", "", "");
// What kList must become byte for byte, and what must turn back into it. The values with a comma
// or leading blanks stand between quotes, the zero byte becomes the visible character ␀ so that it
// survives the way back, and the empty record is a line of two commas. The tests compare with both
// constants, so a change to one needs the matching change to the other.
const std::string kCsv =
    "\"Smith, Ann\",12 High St,Smith\r\n"
    "\"  Müller\",╔═╗,x␀y\r\n"
    ",,\r\n";

TEST(CsvProgram, ListToCsvAndBack) {
  ProgramRun run;
  run.write("dir.lst", kList);
  ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"to-csv", "dir.lst", "dir.csv"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(run.read("dir.csv"), kCsv);

  result = run.run(READFIL5_CSV_BINARY, {"to-list", "dir.csv", "back.lst"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(run.read("back.lst"), kList);
  // The exact list of names also shows that neither conversion left a temporary file in the
  // directory.
  EXPECT_EQ(run.names(), (std::vector<std::string>{"back.lst", "dir.csv", "dir.lst"}));
}

TEST(CsvProgram, TheStandardStreams) {
  ProgramRun run;
  run.write("dir.lst", kList);
  ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"to-csv", "dir.lst"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output, kCsv);
  // A dash stands for standard input in the first place and standard output in the second; the
  // last argument of run is what the program reads there. The run above, without --header, must
  // print no header line.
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
    // The size in the marker is that of kList: 3 records of 96 bytes make 288.
    run.write(marker, "readfil5 is rewriting dir.lst in place\nbackup-size 288\n");
    run.write("in.csv", kCsv);
    ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"to-csv", "dir.lst", "out.csv"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("run readfil5 on it first"), std::string::npos) << result.errors;
    EXPECT_EQ(run.names().size(), 3u);  // no out.csv
    // Now the marked list is the target. The CSV is valid by itself, as the round trip shows, so
    // status 1 comes from the marker and not from the input.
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
  platform::PosixHostFiles host;
  // The note holds the marker's absolute path, so it can be followed whatever name the list is
  // opened by. Where the file system cannot store notes there is nothing to follow, and the test
  // is skipped rather than failed.
  if (!host.setFileNote(run.path("dir.lst").string(), "readfil5.rewrite-marker",
                        std::filesystem::absolute(run.path("dir-lst.mrk")).string())
           .ok()) {
    GTEST_SKIP() << "this file system keeps no notes";
  }
  // A hard link is a second name for the same file, so a note kept with the file is found through
  // it too. No marker stands beside other.lst under a name of its own, which leaves the note as
  // the way to dir-lst.mrk.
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
    // Without root this turn is passed over and the test still counts as passed on the strength of
    // the other one.
    if (otherUsers && ::geteuid() != 0) continue;  // only root can give a file away
    ProgramRun run;
    run.write("dir.lst", kList);
    run.write("dir-lst.mrk", "readfil5 is rewriting dir.lst in place\nbackup-size 288\n");
    const std::string marker = run.path("dir-lst.mrk").string();
    if (otherUsers) {
      ASSERT_EQ(::chown(marker.c_str(), 4242, 4242), 0);
    } else {
      // chmod sets the mode exactly, while the mode given when a file is created is cut down by
      // the umask; that makes the marker writable by others wherever the test runs.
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
  run.write("in.csv", "a,b,c\r\nd,e,f\r\ng,h," + std::string(40, 'k') + "\r\n");
  run.write("out.lst", "old list");
  const ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"to-list", "in.csv", "out.lst"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "readfil5-csv: in.csv: line 3, column 3: the key has 40 characters; it holds at most "
            "36; out.lst was not written\n");
  EXPECT_EQ(run.read("out.lst"), "old list");
  EXPECT_EQ(run.names(), (std::vector<std::string>{"in.csv", "out.lst"}));
}

TEST(CsvProgram, APartialRecordIsRefusedBeforeAnythingIsWritten) {
  ProgramRun run;
  // 288 bytes of whole records and 7 more make 295, which is 3 x 96 + 7; the message reports that
  // remainder and the last whole record.
  run.write("dir.lst", kList + "partial");
  const ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, {"to-csv", "dir.lst"});
  EXPECT_EQ(result.status, 1);
  // What has gone to standard output cannot be taken back, so the empty output is what proves that
  // the size was checked before the first record was written.
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "readfil5-csv: dir.lst: the list ends in 7 bytes after record 3, not a whole record: "
            "a list holds records of 96 bytes\n");
}

TEST(CsvProgram, FilesThatAreNotWritten) {
  // In each case the command line names a target that must be left alone or an input that cannot
  // be used, and the message is compared whole. When real.lst is converted to link.lst, which
  // leads back to it, the message is about the same file and not about the link, so that check has
  // to come before the one for links.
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.write("in.csv", "a,b,c\n");
    run.write("real.lst", kList);
    // The link's target is relative, so it resolves inside this run's own directory.
    std::filesystem::create_symlink("real.lst", run.path("link.lst"));
    std::filesystem::create_directory(run.path("folder"));
    const ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, c.message);
    EXPECT_EQ(run.read("real.lst"), kList);
    EXPECT_EQ(std::filesystem::read_symlink(run.path("link.lst")), "real.lst");
    // The same four names after every case: neither new.lst nor a half-made file may appear.
    EXPECT_EQ(run.names(), (std::vector<std::string>{"folder", "in.csv", "link.lst", "real.lst"}));
  }
}

TEST(CsvProgram, CommandLine) {
  // Usage errors end with status 2, unlike the status 1 of a failed conversion. Help and version
  // win over whatever else is on the line, even where the command lacks its file names.
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
    std::string errors;
  } cases[] = {
      {{"--help"}, 0, std::string(csvHelpText()), ""},
      {{"-h"}, 0, std::string(csvHelpText()), ""},
      {{"to-csv", "--help"}, 0, std::string(csvHelpText()), ""},
      {{"to-list", "a.csv", "-h"}, 0, std::string(csvHelpText()), ""},
      {{"--version"}, 0, "readfil5-csv " READFIL5_VERSION "\n", ""},
      {{"-V"}, 0, "readfil5-csv " READFIL5_VERSION "\n", ""},
      {{"--version", "extra"}, 0, "readfil5-csv " READFIL5_VERSION "\n", ""},
      {{"to-csv"},
       2,
       "",
       "readfil5-csv: to-csv takes LIST and CSV; 'readfil5-csv --help' shows how to use it\n"},
      {{"to-list", "--header", "--no-header", "a.csv", "b.lst"},
       2,
       "",
       "readfil5-csv: --header and --no-header say opposite things; 'readfil5-csv --help' shows "
       "how to use it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ProgramRun run;
    const ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    // The files named in the cases do not exist here, so the answers must come from the command
    // line alone, and nothing may be created.
    EXPECT_TRUE(run.names().empty());
  }
}

// What a spreadsheet writes, and what to do about it.
TEST(CsvProgram, MessagesSayWhatToDo) {
  const std::string notWritten = "; out.lst was not written\n";
  // An empty errors string means that the conversion must succeed. Otherwise it is the middle of
  // the message: the program and file name go before it and notWritten after it. Positions count
  // from 1, so in "Caf" followed by the byte 0xE9 the fault is at character 4.
  struct Case {
    const char* name;
    std::string csv;
    std::vector<std::string> options;
    std::string errors;
  } cases[] = {
      {"semicolons",
       "12 High St;Tel 1;Smith\r\n",
       {},
       "line 1 looks separated by semicolons, not commas: -d ';' reads it"},
      {"tabs",
       "12 High St\tTel 1\tSmith\r\n",
       {},
       "line 1 looks separated by tabs, not commas: -d tab reads it"},
      {"an empty line",
       "12 High St,Tel 1,Smith\r\n\r\n",
       {},
       "line 2 is empty; every line holds a record of 3 values"},
      {"Windows-1252",
       "12 High St,Tel 1,Caf\xE9\r\n",
       {},
       "line 1, column 3: character 4: the file is not UTF-8; if it is Windows-1252, use -e "
       "windows-1252"},
      {"Windows-1252 said", "12 High St,Tel 1,Caf\xE9\r\n", {"-e", "windows-1252"}, ""},
      {"a list file",
       kList,
       {},
       "this looks like a list file, not CSV: records of 96 bytes and no line end; to-csv turns a "
       "list into CSV"},
      {"a header row",
       "Address,Phone,Name\r\n12 High St,Tel 1,Smith\r\n",
       {},
       "line 1 looks like a header (Address,Phone,Name), not a record: with --header --columns "
       "LIST it is passed over, LIST naming the columns (such as first,second,key), with "
       "--no-header it is kept as a record"},
      {"a header row kept",
       "Address,Phone,Name\r\n12 High St,Tel 1,Smith\r\n",
       {"--no-header"},
       ""},
      {"a header row of other names",
       "Address,Phone,Name\r\n12 High St,Tel 1,Smith\r\n",
       {"--header"},
       "line 1, column 1: 'Address' names no field of a list; the header's names are first "
       "field, second field and key (or first, second, key), in any order and letter case; or "
       "--columns LIST names the columns, and the header is passed over"},
      {"a header row passed over",
       "Address,Phone,Name\r\n12 High St,Tel 1,Smith\r\n",
       {"--header", "--columns", "first,second,key"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.write("in.csv", c.csv);
    run.write("out.lst", "old list");
    std::vector<std::string> arguments = {"to-list"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"in.csv", "out.lst"});
    const ProgramRun::Result result = run.run(READFIL5_CSV_BINARY, arguments);
    if (c.errors.empty()) {
      EXPECT_EQ(result.status, 0) << result.errors;
      // The 8 bytes of "old list" would fail this, so it also shows that the target was replaced.
      EXPECT_EQ(run.read("out.lst").size() % 96, 0u);
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.errors, "readfil5-csv: in.csv: " + c.errors + notWritten);
      EXPECT_EQ(run.read("out.lst"), "old list");
    }
    EXPECT_EQ(run.names(), (std::vector<std::string>{"in.csv", "out.lst"}));
  }
}

// Every ending that the program can catch while it writes takes the hidden
// new file away with it and leaves the target as it was.
TEST(CsvProgram, ASignalLeavesNothingBehind) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
    SCOPED_TRACE(signalNumber);
    ProgramRun run;
    run.write("out.lst", "old list");
    // A named pipe lets the test decide when the input ends, which holds the program in the middle
    // of its work for as long as needed.
    ASSERT_TRUE(platform::makeNamedPipe(run.path("in.csv").string()));
    platform::PipedProgram program(READFIL5_CSV_BINARY, {"to-list", "in.csv", "out.lst"},
                                   run.path("").string(), run.path("in.csv").string(),
                                   run.path("../errors").string());
    // The writer's end, opened once the program reads; some of a record and
    // then nothing, so the program waits with its new file made.
    std::ofstream writer(run.path("in.csv"), std::ios::binary);
    // The flush sends the bytes into the pipe at once. The writer stays open until the end of this
    // turn of the loop, so the program sees no end of input and cannot finish before the signal
    // arrives.
    writer << "12 High St,Tel 1,Smith\r\n" << std::flush;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A third name shows that the program has made its new file; a signal sent earlier would leave
    // no clean-up to test. The deadline keeps a program that never gets there from hanging the
    // test.
    while (run.names().size() < 3 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(run.names().size(), 3u);  // in.csv, out.lst and the hidden new file
    program.sendSignal(signalNumber);
    // Cleaning up must not turn the ending into an ordinary exit: whoever started the program
    // still sees that this very signal ended it.
    EXPECT_EQ(program.wait().signalNumber, signalNumber);
    EXPECT_EQ(run.read("out.lst"), "old list");
    EXPECT_EQ(run.names(), (std::vector<std::string>{"in.csv", "out.lst"}));
  }
}

// A file-size limit (ulimit -f) is a failed write, said as such, and the
// target stays as it was; so is standard output beyond it.
TEST(CsvProgram, AFileSizeLimitIsAWriteError) {
  std::string list;
  // Even the shortest line, that of record 0, takes 34 bytes with its commas and line end, so the
  // CSV is at least 68,000 bytes, far beyond a limit of 8 blocks whether the shell counts them as
  // 512 or 1024 bytes.
  for (int i = 0; i < 2000; ++i) {
    list +=
        listRecord("first field " + std::to_string(i), "second field", "key " + std::to_string(i));
  }
  ProgramRun run;
  run.write("dir.lst", list);
  run.write("out.csv", "old csv");
  // After sh -c the first argument becomes $0, here the program, and the rest become $@. exec puts
  // the program in the shell's place, so it inherits the limit and its status is the one that run
  // returns. By default the system ends a process that passes the limit with SIGXFSZ; status 1 and
  // a message require the program to outlive that and see the write fail.
  const std::string limited = "ulimit -f 8; exec \"$0\" \"$@\"";
  ProgramRun::Result result =
      run.run("/bin/sh", {"-c", limited, READFIL5_CSV_BINARY, "to-csv", "dir.lst", "out.csv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "readfil5-csv: cannot write out.csv: File too large; out.csv was not written\n");
  EXPECT_EQ(run.read("out.csv"), "old csv");
  EXPECT_EQ(run.names(), (std::vector<std::string>{"dir.lst", "out.csv"}));
  // The limit applies to regular files and not to pipes, so this part relies on ProgramRun
  // catching standard output in a file. With no target to keep, the message ends without saying
  // that one was not written.
  result = run.run("/bin/sh", {"-c", limited, READFIL5_CSV_BINARY, "to-csv", "dir.lst"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "readfil5-csv: cannot write standard output: File too large\n");
}

}  // namespace
}  // namespace whole_program
