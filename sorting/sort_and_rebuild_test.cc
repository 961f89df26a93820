#include "sorting/sort_and_rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "platform/process/posix_child_process.h"
#include "platform/terminal/terminal.h"
#include "shell/host_command_interpreter.h"
#include "sorting/compact_pass.h"
#include "sorting/extract_pass.h"
#include "sorting/rewrite_marker.h"
#include "test_support/console/screen_contents.h"
#include "test_support/shell/fake_command_interpreter.h"
#include "test_support/sorting/sort_test_support.h"

namespace sorting {
namespace {

using test_support::joinRecords;
using test_support::listRecord;
using test_support::readFile;
using test_support::writeFile;

// The order the sort filter gives: whole lines (key, fieldA, fieldB at full
// width) compared with letter case folded, ties by their bytes.
std::vector<std::string> sortedLikeTheFilter(std::vector<std::string> records) {
  // A record holds fieldA in bytes 0 to 29, fieldB in 30 to 59 and the key in 60 to 95, 96 in all.
  // The filter sees the key first, so the parts are put in that order before they are compared.
  auto line = [](const std::string& record) {
    return record.substr(60, 36) + record.substr(0, 30) + record.substr(30, 30);
  };
  auto folded = [](std::string text) {
    // toupper is defined for unsigned char values and EOF; without the cast a char above 127 could
    // arrive as a negative number.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  std::sort(records.begin(), records.end(), [&](const std::string& a, const std::string& b) {
    const std::string la = line(a), lb = line(b);
    const std::string fa = folded(la), fb = folded(lb);
    // "Ab" and "AB" fold to the same text, so their bytes decide and "AB" goes first. Lines equal
    // in their bytes as well come from identical records, so it cannot show that std::sort is not
    // stable.
    return fa != fb ? fa < fb : la < lb;
  });
  return records;
}

class SortRunTest : public SortStateTest {
 protected:
  // The three passes, as the program runs them after the title screen; gives
  // what was raised, if anything.
  errors::RaisedError runSort() { return runSortWith(interpreter); }
  errors::RaisedError runSortWith(shell::CommandInterpreter& sortCommand) {
    return errors::raisedError([&] {
      extractPass(console, table, run, sortState);
      compactPass(console, table, run, sortState);
      sortAndRebuild(console, table, run, sortState, sortCommand);
    });
  }

  // The real shell and sort filter, with the commands handed to them kept.
  platform::PosixChildProcessRunner runner;
  // Members are built in the order of their declaration, so runner has to stand before this
  // interpreter, and this one before the fake that forwards to it. The console and the host belong
  // to the base class and exist already.
  shell::HostCommandInterpreter hostInterpreter{console, host, runner, {"PATH=" + searchPath()}};
  shell::FakeCommandInterpreter interpreter{
      [this](std::string_view text) { hostInterpreter.run(text); }};

 private:
  static std::string searchPath() {
    // getenv gives null when PATH is not set, and a string must not be built from null.
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
  }
};

TEST_F(SortRunTest, SortsTheRecordsByKeyThenTheOtherFieldsAndCleansUp) {
  std::vector<std::string> records;
  std::mt19937 random(7);
  const std::string letters = "abcXYZ019 -~";
  for (int i = 0; i < 40; ++i) {
    std::string key, fieldA;
    for (int j = 0; j < 6; ++j) key += letters[random() % letters.size()];
    for (int j = 0; j < 3; ++j) fieldA += letters[random() % letters.size()];
    records.push_back(listRecord(fieldA, "record " + std::to_string(i), key));
  }
  writeFile("dir.lst", joinRecords(records));

  EXPECT_EQ(runSort().code, base::ErrorCode::none);

  EXPECT_EQ(readFile("dir.lst"), joinRecords(sortedLikeTheFilter(records)));
  EXPECT_EQ(readFile("dir-lst.old"), joinRecords(records));
  EXPECT_EQ(run.recordIndex, 41);
  EXPECT_EQ(interpreter.commands, std::vector<std::string>{"sort < sortdir2 >sortdir3"});
  EXPECT_EQ(directoryNames(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}));
  EXPECT_FALSE(table.isOpen(1) || table.isOpen(2) || table.isOpen(3) || table.isOpen(4));
}

TEST_F(SortRunTest, OneRecordIsWrittenBackAsRecordOne) {
  const std::string list = listRecord("a", "b", "only");
  writeFile("dir.lst", list);
  EXPECT_EQ(runSort().code, base::ErrorCode::none);
  EXPECT_EQ(readFile("dir.lst"), list);
  EXPECT_EQ(run.recordIndex, 2);
}

TEST_F(SortRunTest, BlankKeyAtRecordThreeOfFiveSortsOnlyTheFirstTwo) {
  const std::vector<std::string> records = {
      listRecord("", "", "bravo"), listRecord("", "", "alpha"), listRecord("blank key", "", ""),
      listRecord("", "", "delta"), listRecord("", "", "charlie")};
  writeFile("dir.lst", joinRecords(records));
  EXPECT_EQ(runSort().code, base::ErrorCode::none);
  EXPECT_EQ(readFile("dir.lst"),
            joinRecords({records[1], records[0], records[2], records[3], records[4]}));
  EXPECT_EQ(run.recordIndex, 3);
}

TEST_F(SortRunTest, EqualKeysAreOrderedByFieldAThenFieldBAndDuplicatesStay) {
  // With case folded the five keys are equal and fieldA decides: the three records with "a" or "A"
  // come before the two with "b". Among those three, fieldB "0" goes before "9", so the last
  // record comes first.
  const std::vector<std::string> records = {
      listRecord("b", "2", "same"), listRecord("b", "1", "same"), listRecord("a", "9", "same"),
      listRecord("a", "9", "same"), listRecord("A", "0", "SAME")};
  writeFile("dir.lst", joinRecords(records));
  EXPECT_EQ(runSort().code, base::ErrorCode::none);
  EXPECT_EQ(readFile("dir.lst"),
            joinRecords({records[4], records[2], records[3], records[1], records[0]}));
}

TEST_F(SortRunTest, NulsCloseUpAndFieldsAreBlankFilled) {
  std::string record = listRecord("x", "", "");
  // The explicit length 5 keeps the NUL inside "AB\0CD", where a plain literal would end at it.
  // With 31 more NULs the key field has its 36 bytes; the gap closes to "ABCD" and the rest
  // becomes blanks.
  record.replace(60, 36, std::string("AB\0CD", 5) + std::string(31, '\0'));
  record.replace(1, 29, std::string(29, '\0'));
  writeFile("dir.lst", record);
  EXPECT_EQ(runSort().code, base::ErrorCode::none);
  EXPECT_EQ(readFile("dir.lst"), listRecord("x", "", "ABCD"));
}

TEST_F(SortRunTest, PartialLastRecordWithAKeyIsSortedInAsAWholeRecord) {
  // Seventy bytes reach ten bytes into the key, enough for "alpha". The list grows from 96 + 70 =
  // 166 bytes to 192, since the short record is written back at full width.
  const std::string partial = listRecord("part", "", "alpha").substr(0, 70);
  writeFile("dir.lst", listRecord("", "", "bravo") + partial);
  EXPECT_EQ(runSort().code, base::ErrorCode::none);
  EXPECT_EQ(readFile("dir.lst"), listRecord("part", "", "alpha") + listRecord("", "", "bravo"));
}

TEST_F(SortRunTest, PartialLastRecordWithoutAKeyStaysWhereItWas) {
  // Forty bytes end inside fieldB, before the key begins at byte 60. The piece therefore counts as
  // a record without a key: it ends the sort and remains behind the two sorted records.
  const std::string partial = listRecord("part only", "", "").substr(0, 40);
  writeFile("dir.lst", listRecord("", "", "bravo") + listRecord("", "", "alpha") + partial);
  EXPECT_EQ(runSort().code, base::ErrorCode::none);
  EXPECT_EQ(readFile("dir.lst"),
            listRecord("", "", "alpha") + listRecord("", "", "bravo") + partial);
}

TEST_F(SortRunTest, MissingListEndsInInputPastEndAndIsLeftEmptyWithoutBackup) {
  // Opening the missing list creates it, so an empty dir.lst exists after the error. There was
  // nothing to copy before that, which is why no backup appears.
  EXPECT_EQ(runSort().code, base::ErrorCode::inputPastEndOfFile);
  EXPECT_EQ(readFile("dir.lst"), "");
  EXPECT_TRUE(std::filesystem::exists("dir.lst"));
  EXPECT_FALSE(std::filesystem::exists("dir-lst.old"));
}

TEST_F(SortRunTest, EmptyListEndsInInputPastEndWithAnEmptyBackup) {
  writeFile("dir.lst", "");
  EXPECT_EQ(runSort().code, base::ErrorCode::inputPastEndOfFile);
  EXPECT_EQ(readFile("dir.lst"), "");
  // A list that exists is backed up even at zero bytes, unlike the missing one in the test above.
  EXPECT_TRUE(std::filesystem::exists("dir-lst.old"));
  EXPECT_EQ(readFile("dir-lst.old"), "");
}

TEST_F(SortRunTest, ListThatMayOnlyBeReadFailsAtTheFirstWriteAndStaysAsItWas) {
  const std::string list = listRecord("", "", "bravo") + listRecord("", "", "alpha");
  writeFile("dir.lst", list);
  // Both opens of the list are refused reading and writing and writing only,
  // so it opens for reading only, as a read-only file does.
  host.failCall(platform::HostCall::openExisting, platform::HostFailure::accessRefused, 0, 2,
                "dir.lst");
  extractPass(console, table, run, sortState);
  compactPass(console, table, run, sortState);
  host.failCall(platform::HostCall::openExisting, platform::HostFailure::accessRefused, 0, 2,
                "dir.lst");

  const errors::RaisedError error =
      errors::raisedError([&] { sortAndRebuild(console, table, run, sortState, interpreter); });

  EXPECT_EQ(error.code, base::ErrorCode::pathFileAccessError);
  EXPECT_EQ(run.recordIndex, 1);
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir.lst"), list);
  EXPECT_EQ(rowText(console, 23).find("Your"), std::string::npos);
  EXPECT_EQ(directoryNames(), (std::vector<std::string>{"dir-lst.old", "dir.lst", "sortdir",
                                                        "sortdir2", "sortdir3", "sortdir4"}));
}

TEST_F(SortRunTest, AListNamedSortdirSurvivesAndOtherSortdiFilesAreUntouched) {
  run.listName = "sortdir";
  const std::vector<std::string> others = {"sortdi", "sortdir5", "sortdir.bak", "sortdirs"};
  for (const std::string& name : others) writeFile(name, name);
  std::filesystem::create_directory("sortdir4.d");
  writeFile("sortdir.lst", listRecord("", "", "b") + listRecord("", "", "a"));

  EXPECT_EQ(runSort().code, base::ErrorCode::none);

  EXPECT_EQ(readFile("sortdir.lst"), listRecord("", "", "a") + listRecord("", "", "b"));
  EXPECT_EQ(readFile("sortdir-lst.old"), listRecord("", "", "b") + listRecord("", "", "a"));
  for (const std::string& name : others) EXPECT_EQ(readFile(name), name);
  EXPECT_EQ(directoryNames(),
            (std::vector<std::string>{"sortdi", "sortdir-lst.old", "sortdir.bak", "sortdir.lst",
                                      "sortdir4.d", "sortdir5", "sortdirs"}));
}

TEST_F(SortRunTest, UnsortableRecordLeavesTheListByteForByteAsItWas) {
  std::string bad = listRecord("fine", "", "delta");
  // Byte 40 is the eleventh of fieldB. The lines for the filter put their fields between quotes,
  // so a quote inside a field would break them; the run stops before the sort command and reports
  // record 4 in detail.
  bad[40] = '"';
  const std::string list =
      joinRecords({listRecord("", "", "charlie"), listRecord("", "", "bravo"),
                   listRecord("", "", "alpha"), bad, listRecord("", "", "echo")});
  writeFile("dir.lst", list);

  const errors::RaisedError error = runSort();

  EXPECT_EQ(error.code, base::ErrorCode::unsortableRecord);
  EXPECT_EQ(error.detail, 4);
  EXPECT_TRUE(interpreter.commands.empty());
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir.lst"), list);
}

TEST_F(SortRunTest, ListWithoutABackupIsNotRewritten) {
  // A directory in the backup's place: the copy fails, silently.
  std::filesystem::create_directory("dir-lst.old");
  const std::string list = listRecord("", "", "bravo") + listRecord("", "", "alpha");
  writeFile("dir.lst", list);

  // The failed copy does not stop the run by itself; the error comes from the lack of a backup on
  // the disk.
  EXPECT_EQ(runSort().code, base::ErrorCode::backupMissing);
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir.lst"), list);
  EXPECT_TRUE(std::filesystem::is_directory("dir-lst.old"));
}

TEST_F(SortRunTest, ListWhoseBackupIsShortIsNotRewritten) {
  const std::string list = listRecord("", "", "bravo") + listRecord("", "", "alpha");
  writeFile("dir.lst", list);
  shell::FakeCommandInterpreter sortThenLoseBackup([this](std::string_view command) {
    hostInterpreter.run(command);
    std::filesystem::resize_file("dir-lst.old", 96);
  });

  const errors::RaisedError error = errors::raisedError([&] {
    extractPass(console, table, run, sortState);
    compactPass(console, table, run, sortState);
    sortAndRebuild(console, table, run, sortState, sortThenLoseBackup);
  });

  EXPECT_EQ(error.code, base::ErrorCode::backupMissing);
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir.lst"), list);
}

// Sorts that do not give back the list they were given, and lists that change
// while they are sorted: the list is never rewritten from them.
TEST_F(SortRunTest, TheListIsRewrittenOnlyFromACompleteSortOfItself) {
  const std::string list =
      listRecord("", "", "charlie") + listRecord("", "", "bravo") + listRecord("", "", "alpha");
  auto sortThen = [this](std::function<void()> after) {
    return [this, after](std::string_view command) {
      hostInterpreter.run(command);
      after();
    };
  };
  auto keep = [](std::size_t bytes) { std::filesystem::resize_file("sortdir3", bytes); };
  struct Case {
    const char* what;
    shell::FakeCommandInterpreter::Action action;
    bool filterFailed;
    base::ErrorCode code;
    std::string message;  // what the trap will say, where the code has more to tell
  } cases[] = {
      {"a line lost", sortThen([&] { keep(2 * 106); }), false, base::ErrorCode::sortIncomplete,
       "2 of 3"},
      {"the last line cut inside its last field", sortThen([&] { keep(3 * 106 - 5); }), false,
       base::ErrorCode::sortIncomplete, "2 of 3"},
      {"a line more", sortThen([] {
         std::ofstream("sortdir3", std::ios::binary | std::ios::app)
             << "\"zulu" << std::string(32, ' ') << "\",\"" << std::string(30, ' ') << "\",\""
             << std::string(30, ' ') << "\"\r\n";
       }),
       false, base::ErrorCode::sortIncomplete, "4 of 3"},
      {"the filter failed", sortThen([] {}), true, base::ErrorCode::sortFailed, ""},
      {"the list replaced by another program", sortThen([&] {
         writeFile("dir.new", list);
         std::filesystem::rename("dir.new", "dir.lst");
       }),
       false, base::ErrorCode::listChanged, "dir.lst"},
      {"the list written at the same size", sortThen([&] {
         // Later than the host's clock step, as any edit by a person is.
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         std::fstream file("dir.lst", std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(100);
         file << "edited";
       }),
       false, base::ErrorCode::listChanged, "dir.lst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("dir.lst", list);
    const std::string before = readFile("dir.lst");
    shell::FakeCommandInterpreter sortCommand(c.action);
    // The built-in translation, which knows how its filter ended.
    sortCommand.outcome = {.statusKnown = true, .succeeded = !c.filterFailed};
    const errors::RaisedError error = runSortWith(sortCommand);
    table.closeAllFiles();
    EXPECT_EQ(error.code, c.code);
    if (c.code == base::ErrorCode::sortIncomplete) {
      EXPECT_EQ(std::to_string(error.detail) + " of " + std::to_string(error.secondDetail),
                c.message);
    }
    if (c.code == base::ErrorCode::listChanged) {
      EXPECT_EQ(error.subject, c.message);
      EXPECT_NE(readFile("dir.lst"),
                joinRecords({listRecord("", "", "alpha"), listRecord("", "", "bravo"),
                             listRecord("", "", "charlie")}));
    } else {
      EXPECT_EQ(readFile("dir.lst"), before);
    }
    EXPECT_FALSE(std::filesystem::exists("dir-lst.mrk"));
    EXPECT_EQ(run.recordIndex, 0);
    console.resetTextWindow();
    sortState.lock.release();
  }
}

// A filter that gives every line back once, but not in the order it was
// asked for (reversed, shuffled, sorted but for two lines), is caught while
// the lines are read back: the list stays as it was. Through COMSPEC the
// order is the interpreter's own collation, and taken as it comes.
TEST_F(SortRunTest, LinesGivenBackOutOfOrderLeaveTheListAsItWas) {
  std::vector<std::string> records;
  for (int i = 0; i < 40; ++i) {
    records.push_back(
        listRecord("a " + std::to_string(i), "b", "key " + std::to_string(i * 7 % 40 + 100)));
  }
  const std::string list = joinRecords(records);
  using Reorder = std::function<void(std::vector<std::string>&)>;
  const auto sortThen = [this](Reorder reorder) {
    return [this, reorder](std::string_view command) {
      hostInterpreter.run(command);
      const std::string sorted = readFile("sortdir3");
      std::vector<std::string> lines;
      for (std::size_t at = 0; at < sorted.size(); at += 106)
        lines.push_back(sorted.substr(at, 106));
      reorder(lines);
      std::string text;
      for (const std::string& line : lines) text += line;
      writeFile("sortdir3", text);
    };
  };
  struct Case {
    const char* what;
    Reorder reorder;
    bool throughComspec;
    base::ErrorCode code;
  } cases[] = {
      {"reversed", [](auto& lines) { std::reverse(lines.begin(), lines.end()); }, false,
       base::ErrorCode::sortOutOfOrder},
      {"shuffled", [](auto& lines) { std::shuffle(lines.begin(), lines.end(), std::mt19937(3)); },
       false, base::ErrorCode::sortOutOfOrder},
      {"two neighbours swapped", [](auto& lines) { std::swap(lines[20], lines[21]); }, false,
       base::ErrorCode::sortOutOfOrder},
      {"the first and the last swapped",
       [](auto& lines) { std::swap(lines.front(), lines.back()); }, false,
       base::ErrorCode::sortOutOfOrder},
      {"reversed through COMSPEC", [](auto& lines) { std::reverse(lines.begin(), lines.end()); },
       true, base::ErrorCode::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("dir.lst", list);
    shell::FakeCommandInterpreter sortCommand(sortThen(c.reorder));
    sortCommand.outcome = {.statusKnown = !c.throughComspec, .succeeded = !c.throughComspec};
    const errors::RaisedError error = runSortWith(sortCommand);
    table.closeAllFiles();
    EXPECT_EQ(error.code, c.code);
    if (c.code == base::ErrorCode::none) {
      std::vector<std::string> reversed = sortedLikeTheFilter(records);
      std::reverse(reversed.begin(), reversed.end());
      EXPECT_EQ(readFile("dir.lst"), joinRecords(reversed));
    } else {
      EXPECT_EQ(readFile("dir.lst"), list);
    }
    EXPECT_FALSE(std::filesystem::exists("dir-lst.mrk"));
    console.resetTextWindow();
    sortState.lock.release();
  }
}

// The records go through four work files; whatever changes one of them on
// the way (another program, a faulty disk) is found: before the list is
// touched when it is "sortdir" (the sort did not give back what the
// extraction read), and during the rewrite when it is "sortdir4", which then
// puts the old order back from the backup.
TEST_F(SortRunTest, TheRecordsAreCheckedFromTheExtractionToTheRebuild) {
  const std::string list =
      listRecord("", "", "charlie") + listRecord("", "", "bravo") + listRecord("", "", "alpha");
  // One letter of the first line changed, its length kept.
  const auto changeALetter = [](const char* name) {
    return [name] {
      std::fstream file(name, std::ios::binary | std::ios::in | std::ios::out);
      file.seekp(3);
      file << 'X';
    };
  };
  for (const auto& [name, code] : {std::pair{"sortdir", base::ErrorCode::sortFailed},
                                   std::pair{"sortdir4", base::ErrorCode::workFilesDiffer}}) {
    SCOPED_TRACE(name);
    writeFile("dir.lst", list);
    host.beforeOpening(std::string("/") + name, changeALetter(name));
    EXPECT_EQ(runSort().code, code);
    table.closeAllFiles();
    EXPECT_EQ(readFile("dir.lst"), list);
    EXPECT_EQ(readFile("dir-lst.old"), list);
    EXPECT_FALSE(std::filesystem::exists("dir-lst.mrk"));
    console.resetTextWindow();
    sortState.lock.release();
  }
}

// Work files that an earlier run of this user left are replaced; one that
// another user put there goes if the directory lets this user remove it, and
// otherwise stops the sort before the list or its backup is read or written,
// naming the file and whose it is.
TEST_F(SortRunTest, AnotherUsersWorkFileIsRemovedOrStopsTheSort) {
  const std::string list = listRecord("", "", "bravo") + listRecord("", "", "alpha");
  const std::string sorted = listRecord("", "", "alpha") + listRecord("", "", "bravo");
  for (const char* name : {"sortdir", "sortdir2", "sortdir3", "sortdir4"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("./") + name;
    writeFile("dir.lst", list);
    writeFile(name, "theirs");
    std::filesystem::remove("dir-lst.old");
    platform::FakeHostFiles fake;
    files::OpenFileTable files(fake);
    SortState state(fake);
    fake.alterInfo(std::string("/") + name, [](platform::FileInfo& info) { info.owner = 4242; });
    fake.failCall(platform::HostCall::unlink, platform::HostFailure::accessRefused, 0, 0, path);
    const errors::RaisedError refused = errors::raisedError([&] {
      extractPass(console, files, run, state);
      compactPass(console, files, run, state);
      sortAndRebuild(console, files, run, state, interpreter);
    });
    files.closeAllFiles();
    EXPECT_EQ(refused.code, base::ErrorCode::workFileNotOwn);
    EXPECT_EQ(refused.subject, std::string(name) + " belongs to " + fake.userName(4242));
    EXPECT_EQ(readFile("dir.lst"), list);
    EXPECT_EQ(readFile(name), "theirs");
    EXPECT_EQ(directoryNames(), (std::vector<std::string>{"dir.lst", name}));
    state.lock.release();
    console.resetTextWindow();

    // Where it can be removed, it goes and the sort runs.
    EXPECT_EQ(runSort().code, base::ErrorCode::none);
    EXPECT_EQ(readFile("dir.lst"), sorted);
    EXPECT_EQ(directoryNames(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}));
    sortState.lock.release();
    console.resetTextWindow();
  }
}

// A marker that cannot be made (no free inode, no room, the quota used up)
// stops the rewrite with the disk-full code before anything is written: the
// list is as it was, and neither the marker, its new file nor the list's note
// that would lead to it is left.
TEST_F(SortRunTest, AMarkerThatFindsNoRoomChangesNothing) {
  const std::string list = listRecord("", "", "bravo") + listRecord("", "", "alpha");
  struct Case {
    const char* what;
    std::function<void(platform::FakeHostFiles&)> fault;
  };
  const std::vector<Case> cases = {
      {"no free inode for the marker",
       [](platform::FakeHostFiles& fake) {
         fake.failCall(platform::HostCall::createNew, platform::HostFailure::diskFull, 0, 1,
                       "dir-lst.mrk.new");
       }},
      {"no room for its text",
       [](platform::FakeHostFiles& fake) {
         fake.shortenTransfer(platform::HostCall::write, 10, 0, 1, "dir-lst.mrk.new");
       }},
      {"no room for the note",
       [](platform::FakeHostFiles& fake) {
         fake.failCall(platform::HostCall::setFileNote, platform::HostFailure::diskFull);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("dir.lst", list);
    platform::FakeHostFiles fake;
    files::OpenFileTable files(fake);
    SortState state(fake);
    c.fault(fake);
    const errors::RaisedError error = errors::raisedError([&] {
      extractPass(console, files, run, state);
      compactPass(console, files, run, state);
      sortAndRebuild(console, files, run, state, interpreter);
    });
    files.closeAllFiles();
    EXPECT_EQ(error.code, base::ErrorCode::diskFull);
    EXPECT_EQ(readFile("dir.lst"), list);
    EXPECT_EQ(markerNotedOnList(host, "./dir.lst"), "");
    EXPECT_FALSE(std::filesystem::exists("dir-lst.mrk"));
    EXPECT_FALSE(std::filesystem::exists("dir-lst.mrk.new"));
    state.lock.release();
    console.resetTextWindow();
  }
}

// The rewrite fails part-way (the disk is full at the third record): the list
// gets its old order back at once, and no marker is left behind for a later run.
TEST_F(SortRunTest, ARewriteThatFailsPartWayPutsTheOldListBack) {
  const std::string list = joinRecords({listRecord("", "", "echo"), listRecord("", "", "delta"),
                                        listRecord("", "", "charlie"), listRecord("", "", "bravo"),
                                        listRecord("", "", "alpha")});
  writeFile("dir.lst", list);
  host.failCall(platform::HostCall::writeAt, platform::HostFailure::diskFull, 2, 1, "dir.lst");
  EXPECT_EQ(runSort().code, base::ErrorCode::diskFull);
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir.lst"), list);
  EXPECT_FALSE(std::filesystem::exists("dir-lst.mrk"));
  EXPECT_EQ(run.recordIndex, 3);

  // When even that fails, the marker stays for the next run.
  sortState.lock.release();
  console.resetTextWindow();
  host.failCall(platform::HostCall::writeAt, platform::HostFailure::deviceError, 2, 0, "dir.lst");
  EXPECT_EQ(runSort().code, base::ErrorCode::deviceIoError);
  table.closeAllFiles();
  EXPECT_TRUE(std::filesystem::exists("dir-lst.mrk"));
}

// The order of the steps that make the rewrite safe: the backup is on the disk
// before anything else, the marker before the first record, the rewritten list
// before the marker goes, and the work files go last.
TEST_F(SortRunTest, TheRewriteIsDurableInTheRightOrder) {
  writeFile("dir.lst", listRecord("", "", "bravo") + listRecord("", "", "alpha"));
  // The log starts with the run itself, so calls made while the fixture was set up cannot appear
  // among the steps.
  host.clearLog();
  ASSERT_EQ(runSort().code, base::ErrorCode::none);
  std::vector<std::string> steps;
  for (const auto& call : host.calls()) {
    using platform::HostCall;
    if (call.call == HostCall::copyFile) steps.push_back("backup");
    // The marker is written under a name ending in ".new" and counts from the rename that gives it
    // its own name. The sync of the directory after it puts that name on the disk before the first
    // record changes.
    if (call.call == HostCall::rename && call.path == "./dir-lst.mrk.new") {
      steps.push_back("marker");
    }
    if (call.call == HostCall::syncDirectory) steps.push_back("sync directory");
    // Consecutive record writes become one step, so two records give one "records". A different
    // step between them would start a second entry and fail the comparison.
    if (call.call == HostCall::writeAt && (steps.empty() || steps.back() != "records")) {
      steps.push_back("records");
    }
    if (call.call == HostCall::sync) steps.push_back("sync");
    if (call.call == HostCall::unlink) steps.push_back("unlink " + call.path);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "backup", "sync", "marker", "sync directory", "records", "sync",
                       "unlink ./dir-lst.mrk", "sync directory", "unlink ./sortdir",
                       "unlink ./sortdir2", "unlink ./sortdir3", "unlink ./sortdir4"}));
  EXPECT_EQ(directoryNames(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}));
}

// A terminal that takes the image at every change and every present and hands
// it to a watcher, so a test can see what showed only for a moment.
class WatchingTerminal final : public platform::Terminal {
 public:
  explicit WatchingTerminal(std::function<void(const platform::ScreenImage&)> watcher)
      : watcher_(std::move(watcher)) {}
  bool interactive() const override { return false; }
  void changed(const platform::ScreenSource& source) override { watcher_(source.image()); }
  void present(const platform::ScreenImage& screen) override { watcher_(screen); }
  void bell() override {}
  keys::Key waitKey() override { return keys::Key::character(3); }
  std::optional<keys::Key> peekKey() override { return std::nullopt; }
  void discardKeys() override {}
  void pause(std::chrono::milliseconds) override {}
  void finish(const platform::ScreenImage&) override {}

 private:
  std::function<void(const platform::ScreenImage&)> watcher_;
};

std::string imageRow(const platform::ScreenImage& image, int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) {
    const char code = static_cast<char>(image.at(row, column).code);
    // NULs become blanks as in rowText, so that a cell not yet written compares equal to a blank
    // one.
    text += code == '\0' ? ' ' : code;
  }
  return text;
}

TEST_F(SortRunTest, WhileSortingRowTwelveSaysSoAndTheReorderEchoesKeyThenFieldA) {
  // The last image before the work area is cleared for the rebuild.
  std::optional<platform::ScreenImage> lastReorderImage;
  WatchingTerminal watching([&](const platform::ScreenImage& image) {
    if (imageRow(image, 12).find("Sorting") != std::string::npos &&
        imageRow(image, 14) != std::string(80, ' ')) {
      lastReorderImage = image;
    }
  });
  console::Console watchedConsole(watching);
  watchedConsole.clearScreen();
  watchedConsole.setColour(15, 0);
  std::string rowTwelveWhileSorting;
  shell::HostCommandInterpreter watchedInterpreter{
      watchedConsole, host, runner, {"PATH=/usr/bin:/bin"}};
  shell::FakeCommandInterpreter sortCommand([&](std::string_view command) {
    rowTwelveWhileSorting = rowText(watchedConsole, 12);
    watchedInterpreter.run(command);
  });
  writeFile("dir.lst", listRecord("second", "", "bravo") + listRecord("first", "", "alpha"));

  extractPass(watchedConsole, table, run, sortState);
  compactPass(watchedConsole, table, run, sortState);
  sortAndRebuild(watchedConsole, table, run, sortState, sortCommand);

  EXPECT_EQ(rowTwelveWhileSorting,
            std::string(28, ' ') + "Sorting dir.lst file" + std::string(32, ' '));
  ASSERT_TRUE(lastReorderImage.has_value());
  EXPECT_EQ(imageRow(*lastReorderImage, 14),
            "alpha" + std::string(31 + 6, ' ') + "first" + std::string(25 + 8, ' '));
  EXPECT_EQ(imageRow(*lastReorderImage, 15),
            "bravo" + std::string(31 + 6, ' ') + "second" + std::string(24 + 8, ' '));
  EXPECT_EQ(lastReorderImage->at(14, 43).attribute, 0x0B);
}

// What the sort command leaves behind decides how the run goes on; the list
// is rewritten only from a complete "sortdir3".
TEST_F(SortRunTest, TheRunFollowsWhatTheSortCommandLeaves) {
  struct Case {
    const char* what;
    shell::FakeCommandInterpreter::Action action;
    base::ErrorCode code;
    bool rewritten;
  };
  const Case cases[] = {
      {"no sortdir3", [](std::string_view) {}, base::ErrorCode::fileNotFound, false},
      {"interpreter not started",
       [](std::string_view) { errors::raiseError(base::ErrorCode::illegalFunctionCall); },
       base::ErrorCode::illegalFunctionCall, false},
      {"Ctrl-Z after the last line",
       [this](std::string_view command) {
         hostInterpreter.run(command);
         std::ofstream("sortdir3", std::ios::binary | std::ios::app) << '\x1A';
       },
       base::ErrorCode::none, true},
  };
  const std::string list = listRecord("", "", "bravo") + listRecord("", "", "alpha");
  const std::string sorted = listRecord("", "", "alpha") + listRecord("", "", "bravo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("dir.lst", list);
    std::filesystem::remove("sortdir3");
    shell::FakeCommandInterpreter sortCommand(c.action);
    const errors::RaisedError error = runSortWith(sortCommand);
    EXPECT_EQ(error.code, c.code);
    table.closeAllFiles();
    EXPECT_EQ(readFile("dir.lst"), c.rewritten ? sorted : list);
    if (c.rewritten) {
      EXPECT_EQ(run.recordIndex, 3);
    }
    console.resetTextWindow();
  }
}

TEST_F(SortRunTest, FinalScreenRowByRow) {
  std::vector<std::string> records;
  for (char letter = 'l'; letter >= 'a'; --letter) {
    records.push_back(listRecord(std::string("field ") + letter, "", std::string("key ") + letter));
  }
  writeFile("dir.lst", joinRecords(records));

  ASSERT_EQ(runSort().code, base::ErrorCode::none);

  const std::string blankRow(80, ' ');
  const std::string rule(80, '\xCD');
  for (int row = 1; row <= 11; ++row) EXPECT_EQ(rowText(console, row), blankRow);
  EXPECT_EQ(rowText(console, 12),
            std::string(26, ' ') + "Writing new dir.lst" + std::string(35, ' '));
  EXPECT_EQ(cellAt(console, 12, 27).attribute, 0x0F);
  EXPECT_EQ(rowText(console, 13), rule);
  EXPECT_EQ(rowText(console, 24), rule);
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(cellAt(console, 13, column).attribute, 0x0F);
    EXPECT_EQ(cellAt(console, 24, column).attribute, 0x0F);
  }
  // Twelve rebuilt records through ten rows: the last line end scrolled, so
  // rows 14 to 22 hold records 4 to 12 in sorted order.
  for (int row = 14; row <= 22; ++row) {
    const char letter = static_cast<char>('a' + row - 14 + 3);
    std::string fieldA = std::string("field ") + letter;
    std::string key = std::string("key ") + letter;
    fieldA.resize(30, ' ');
    key.resize(36, ' ');
    EXPECT_EQ(rowText(console, row), fieldA + std::string(12, ' ') + key + "  ") << "row " << row;
    EXPECT_EQ(cellAt(console, row, 1).attribute, 0x0B);
  }
  const std::string sentence = "Your dir.lst file has been backed up to a file named dir-lst.old.";
  EXPECT_EQ(rowText(console, 23),
            std::string(8, ' ') + sentence + std::string(80 - 8 - sentence.size(), ' '));
  EXPECT_EQ(8 + sentence.size(), 73u);
  for (int column = 1; column <= 80; ++column) {
    const bool inSentence = column >= 9 && column <= 73;
    EXPECT_EQ(cellAt(console, 23, column).attribute, inSentence ? 0x71 : 0x0B)
        << "column " << column;
  }
  EXPECT_EQ(rowText(console, 25), blankRow);
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(console.textWindow().top, 1);
  EXPECT_EQ(console.textWindow().bottom, 25);
}

// The closing sentence keeps to row 23 up to six characters of list name;
// beyond, the fit rule starts the backup's name on row 24. Row 12 keeps the
// ends of the longer earlier status lines that the blankings do not reach.
TEST_F(SortRunTest, LongerNamesLeaveStatusEndsAndPushTheSentenceOn) {
  struct Case {
    std::string listName;
    std::string row12;  // from column 27
    std::string row23;  // from column 9
    std::string row24;  // from column 1, over the rule
  };
  const Case cases[] = {
      {"abcdef", "Writing new abcdef.lst  e",
       "Your abcdef.lst file has been backed up to a file named abcdef-lst.old.", ""},
      {"abcdefg", "Writing new abcdefg.lst le",
       "Your abcdefg.lst file has been backed up to a file named ", "abcdefg-lst.old."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listName);
    run.listName = c.listName;
    writeFile(c.listName + ".lst", listRecord("", "", "b") + listRecord("", "", "a"));
    console.setColour(15, 0);
    console.clearScreen();
    ASSERT_EQ(runSort().code, base::ErrorCode::none);
    EXPECT_EQ(rowText(console, 12),
              std::string(26, ' ') + c.row12 + std::string(54 - c.row12.size(), ' '));
    EXPECT_EQ(rowText(console, 23).substr(8, c.row23.size()), c.row23);
    EXPECT_EQ(rowText(console, 24), c.row24 + std::string(80 - c.row24.size(), '\xCD'));
  }
}

}  // namespace
}  // namespace sorting
