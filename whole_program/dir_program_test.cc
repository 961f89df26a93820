// The real readfil5-dir binary on DIR files that the real readfil5 writes:
// the text it shows, what an edit puts back, the PDF's pages and text, and
// what it refuses, leaving every file as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cp437/cp437_glyphs.h"
#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/whole_program/program_run_test_support.h"

namespace whole_program {
namespace {

// An environment variable set for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    const char* before = std::getenv(name);
    if (before != nullptr) before_ = before;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() { before_ ? ::setenv(name_, before_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// A scratch directory with the DIR file of a list of `records` records,
// written by readfil5 itself.
struct Listed {
  explicit Listed(int records) {
    run.write("dir.lst", test_support::scrambledList(records, "Tel 555", 100003));
    const ProgramRun::Result listed = run.run(READFIL5_BINARY, {"--dir", "dir"});
    EXPECT_EQ(listed.status, 0) << listed.errors;
    dir = run.read("dir");
  }
  ProgramRun run;
  std::string dir;
};

// The file read in code page 437, as the text screen shows each code, NUL as
// a blank, its CR LF line ends as line feeds.
std::string readInCodePage437(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.compare(i, 2, "\r\n") == 0) {
      text += '\n';
      ++i;
    } else {
      cp437::appendUtf8(text, cp437::cp437Glyph(static_cast<unsigned char>(bytes[i])));
    }
  }
  return text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a shell command prints, run in `directory`.
std::string outputOf(const std::string& command, const std::filesystem::path& directory) {
  const std::filesystem::path out = directory / "command.out";
  const std::string line =
      "cd '" + directory.string() + "' && " + command + " >'" + out.string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(line.c_str()), 0) << command;
  std::string text = test_support::readFile(out);
  std::filesystem::remove(out);
  return text;
}

TEST(DirProgram, ViewIsTheFileReadInCodePage437) {
  // 1, 9, 10, 99, 100 and 1,001 rows: the rows of both forms, and of 81
  // and 82 characters.
  for (int records : {1, 17, 19, 197, 199, 2001}) {
    SCOPED_TRACE(records);
    Listed listed(records);
    const ProgramRun::Result result = listed.run.run(READFIL5_DIR_BINARY, {"view"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, readInCodePage437(listed.dir));
    EXPECT_EQ(linesOf(result.output).size(), static_cast<std::size_t>((records + 1) / 2 + 2));
  }
  ProgramRun run;
  std::string everyByte;
  for (int code = 0; code < 256; ++code) everyByte.push_back(static_cast<char>(code));
  everyByte += "\r\n";
  run.write("every", everyByte);
  const ProgramRun::Result result = run.run(READFIL5_DIR_BINARY, {"view", "every"});
  EXPECT_EQ(result.status, 0) << result.errors;
  // Byte 10 alone ends a line too; byte 13 before 14 is the glyph ♪.
  std::string expected = readInCodePage437(everyByte);
  expected.replace(expected.find("◙"), std::string("◙").size(), "\n");
  EXPECT_EQ(result.output, expected);
}

// What is not a listing still shows as the text it holds.
TEST(DirProgram, AnyBytesAreShownAndPrinted) {
  ProgramRun run;
  const std::string wide(5000, '\xCD');
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"empty", "", ""},
      {"unix", "one\ntwo", "one\ntwo"},
      {"wide", wide + "\r\n", readInCodePage437(wide + "\r\n")},
  };
  for (const auto& [name, bytes, text] : cases) {
    SCOPED_TRACE(name);
    run.write(name, bytes);
    ProgramRun::Result result = run.run(READFIL5_DIR_BINARY, {"view", name});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, text);
    result = run.run(READFIL5_DIR_BINARY, {"pdf", name, std::string(name) + ".pdf"});
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::string pdfText = outputOf("pdftotext " + std::string(name) + ".pdf -", run.path(""));
    EXPECT_NE(pdfText.find("page 1 of"), std::string::npos) << pdfText.substr(0, 200);
  }
  // The wide line goes on in the rows after it: every character is printed.
  const std::string pdfText = outputOf("pdftotext wide.pdf -", run.path(""));
  std::size_t boxCharacters = 0;
  for (std::size_t at = 0; (at = pdfText.find("═", at)) != std::string::npos; at += 3) {
    ++boxCharacters;
  }
  EXPECT_EQ(boxCharacters, wide.size());
}

TEST(DirProgram, TheDirFileIsFoundAsReadfil5FindsIt) {
  ProgramRun run;
  run.write("DIR", "\xC9\xCD\xBB\r\n");
  ProgramRun::Result result = run.run(READFIL5_DIR_BINARY, {"view"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output, "╔═╗\n");
  std::filesystem::create_directory(run.path("Sub"));
  run.write("Sub/Dir", "x\r\n");
  result = run.run(READFIL5_DIR_BINARY, {"view", "sub/dir"});
  EXPECT_EQ(result.output, "x\n") << result.errors;
  // A name readfil5 could not take is the file of that name.
  run.write("listing of 2027.txt", "y\r\n");
  result = run.run(READFIL5_DIR_BINARY, {"view", "listing of 2027.txt"});
  EXPECT_EQ(result.output, "y\n") << result.errors;
}

TEST(DirProgram, WhatIsRefusedAndItsStatus) {
  ProgramRun run;
  run.write("dir", "\xC9\xCD\xBB\r\n");
  std::filesystem::create_directory(run.path("folder"));
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } cases[] = {
      {{"view", "nosuch"}, 1, "readfil5-dir: nosuch: No such file or directory\n"},
      {{"pdf", "folder"}, 1, "readfil5-dir: folder: Is a directory; dir.pdf was not written\n"},
      {{"edit", "nosuch"}, 1, "readfil5-dir: nosuch: No such file or directory\n"},
      {{"pdf", "dir", "missing/out.pdf"}, 1, "out.pdf"},
      {{"pdf", "dir", "dir"}, 1, "readfil5-dir: dir is the DIR file itself"},
      {{"view", "a", "b"}, 2, "readfil5-dir: view takes one DIR file"},
      {{"frobnicate"}, 2, "readfil5-dir: unknown command 'frobnicate'"},
      {{}, 2, "readfil5-dir: say view, edit, pdf or print"},
  };
  for (const auto& [arguments, status, message] : cases) {
    SCOPED_TRACE(arguments.empty() ? "" : arguments[0]);
    const ProgramRun::Result result = run.run(READFIL5_DIR_BINARY, arguments);
    EXPECT_EQ(result.status, status);
    EXPECT_NE(result.errors.find(message), std::string::npos) << result.errors;
    EXPECT_EQ(result.output, "");
  }
  EXPECT_EQ(run.read("dir"), "\xC9\xCD\xBB\r\n");
  EXPECT_EQ(run.names(), (std::vector<std::string>{"dir", "folder"}));

  ProgramRun::Result result = run.run(READFIL5_DIR_BINARY, {"--version"});
  EXPECT_EQ(result.output, std::string("readfil5-dir ") + READFIL5_VERSION + "\n");
  result = run.run(READFIL5_DIR_BINARY, {"pdf", "-h"});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.output.starts_with("Usage: readfil5-dir view [DIR]\n")) << result.output;
}

// Editing through scripted editors, in a temporary directory whose name a
// shell would take apart.
class DirEdit : public ::testing::Test {
 protected:
  DirEdit()
      : listed_(5),
        temporary_(listed_.run.path("") / "tmp dir; $x"),
        tmpdir_("TMPDIR", temporary_.string()) {
    std::filesystem::create_directories(temporary_);
    std::filesystem::permissions(listed_.run.path("dir"), std::filesystem::perms(0640));
  }

  ProgramRun::Result edit(const std::string& editor) {
    ScopedVariable visual("VISUAL", editor);
    return listed_.run.run(READFIL5_DIR_BINARY, {"edit"});
  }
  std::string dir() const { return listed_.run.read("dir"); }
  std::vector<std::string> keptTexts() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temporary_)) {
      names.push_back(entry.path().string());
    }
    return names;
  }

  Listed listed_;
  std::filesystem::path temporary_;
  ScopedVariable tmpdir_;
};

TEST_F(DirEdit, AWordFixedComesBackInCodePage437) {
  const std::string before = dir();
  ASSERT_NE(before.find(std::string(33, '\0')), std::string::npos);  // the last row's NULs
  // An editor command with arguments of its own.
  const ProgramRun::Result result = edit("sed -i -e '2s/KEY/K\xC3\x9CY/'");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  std::string expected = before;
  expected.replace(expected.find("KEY", expected.find("\r\n")), 3, "K\x9AY");
  EXPECT_EQ(dir(), expected);
  EXPECT_EQ(std::filesystem::status(listed_.run.path("dir")).permissions(),
            std::filesystem::perms(0640));
  EXPECT_TRUE(keptTexts().empty());
  EXPECT_EQ(listed_.run.names(),
            (std::vector<std::string>{"dir", "dir-lst.old", "dir.lst", "tmp dir; $x"}));
}

TEST_F(DirEdit, ACharacterNotInTheCodePageIsRefused) {
  const std::string before = dir();
  const ProgramRun::Result result = edit("sed -i -e '3s/KEY/\xE2\x82\xAC/'");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(dir(), before);
  const std::vector<std::string> kept = keptTexts();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(
      result.errors.find("line 3, column 7: '€' (U+20AC) is not a character of code page 437"),
      std::string::npos)
      << result.errors;
  EXPECT_NE(result.errors.find("the edited text is kept in " + kept[0]), std::string::npos)
      << result.errors;
  EXPECT_NE(test_support::readFile(kept[0]).find("€"), std::string::npos);
}

TEST_F(DirEdit, NothingIsWrittenWithoutAChange) {
  const std::string before = dir();
  const struct {
    const char* editor;
    int status;
    const char* message;
  } cases[] = {
      {"false", 1,
       "readfil5-dir: the editor 'false' ended with status 1; dir was left as it was\n"},
      {"kill -KILL $$; :", 1, "was ended by signal 9; dir was left as it was\n"},
      {"true", 0, "readfil5-dir: nothing changed; dir was left as it was\n"},
      // Saved with CR LF line ends: the same text.
      {"sed -i -e 's/$/\\r/'", 0, "readfil5-dir: nothing changed; dir was left as it was\n"},
  };
  for (const auto& [editor, status, message] : cases) {
    SCOPED_TRACE(editor);
    const ProgramRun::Result result = edit(editor);
    EXPECT_EQ(result.status, status);
    EXPECT_TRUE(result.errors.ends_with(message)) << result.errors;
    EXPECT_EQ(dir(), before);
    EXPECT_TRUE(keptTexts().empty());
  }
}

// readfil5 writes a new listing while the editor is open: the edit does not
// overwrite it.
TEST_F(DirEdit, ADirFileReplacedMeanwhileIsNotOverwritten) {
  listed_.run.write("dir.lst", test_support::scrambledList(9, "Tel 555", 100003));
  const ProgramRun::Result result =
      edit("'" READFIL5_BINARY "' --dir dir >/dev/null; sed -i -e 's/KEY/QQQ/'");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("dir was replaced while the editor was open"), std::string::npos)
      << result.errors;
  // readfil5's new listing, of five rows now.
  EXPECT_EQ(linesOf(dir()).size(), 7u);
  EXPECT_EQ(dir().find("QQQ"), std::string::npos);
  ASSERT_EQ(keptTexts().size(), 1u);
  EXPECT_NE(test_support::readFile(keptTexts()[0]).find("QQQ"), std::string::npos);
}

// While readfil5 holds the DIR file's lock (it is writing a new listing),
// the edit is not put in place.
TEST_F(DirEdit, NotPutInPlaceWhileAListingIsWritten) {
  const std::string before = dir();
  const ProgramRun::Result result =
      edit("(flock -n dir sleep 8 &) ; sleep 0.5; sed -i -e 's/KEY/QQQ/'");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("readfil5 is writing a new listing in the place of dir"),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(dir(), before);
  EXPECT_EQ(keptTexts().size(), 1u);
}

// The PDF of a DIR file of 1,001 rows, its lines of 81 and 82 characters
// included.
class DirPdf : public ::testing::Test {
 protected:
  DirPdf() : listed_(2001) {}
  std::string pdftotext(const std::string& pdf) {
    return outputOf("pdftotext -layout " + pdf + " -", listed_.run.path(""));
  }
  Listed listed_;
};

// Whether pdffonts's table has a line for DejaVu Sans Mono (after its name a
// blank or more, then the type) that says "yes" to embedded, subset and
// Unicode table.
bool listsDejaVuSansMonoWhole(const std::string& fonts) {
  constexpr std::string_view kName = "DejaVuSansMono";
  for (const std::string& line : linesOf(fonts)) {
    const std::size_t name = line.find(std::string(kName) + ' ');
    if (name == std::string::npos) continue;
    const std::size_t type = line.find_first_not_of(' ', name + kName.size());
    if (type != std::string::npos && line.find(" yes yes yes", type) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The numbers of every `name="number"` in a text, in order.
std::vector<double> numbersNamed(const std::string& text, const std::string& name) {
  const std::string attribute = name + "=\"";
  std::vector<double> numbers;
  for (std::size_t at = text.find(attribute); at != std::string::npos;
       at = text.find(attribute, at + 1)) {
    numbers.push_back(std::stod(text.substr(at + attribute.size(), 32)));
  }
  return numbers;
}

// Runs of blanks count as one: pdftotext's layout narrows some of them.
std::string squeezed(const std::string& line) {
  std::string out;
  for (const char c : line) {
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  const std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

TEST_F(DirPdf, EveryLineWholeOnNumberedPages) {
  const ProgramRun::Result view = listed_.run.run(READFIL5_DIR_BINARY, {"view"});
  const std::vector<std::string> lines = linesOf(view.output);
  ASSERT_EQ(lines.size(), 1003u);
  for (const auto& [paper, pages] : {std::pair{"a4", 17}, std::pair{"letter", 18}}) {
    SCOPED_TRACE(paper);
    const ProgramRun::Result result =
        listed_.run.run(READFIL5_DIR_BINARY, {"pdf", "--paper", paper});
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::string text = pdftotext("dir.pdf");
    std::vector<std::string> printed;
    for (const std::string& line : linesOf(text)) printed.push_back(squeezed(line));
    std::size_t next = 0;
    for (const std::string& line : lines) {
      // In order, each on a line of its own.
      const auto found =
          std::find(printed.begin() + static_cast<long>(next), printed.end(), squeezed(line));
      ASSERT_NE(found, printed.end()) << "not printed whole: " << line;
      next = static_cast<std::size_t>(found - printed.begin()) + 1;
    }
    const std::string info = outputOf("pdfinfo dir.pdf", listed_.run.path(""));
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos)
        << info;
    EXPECT_NE(text.find("page " + std::to_string(pages) + " of " + std::to_string(pages)),
              std::string::npos);
    EXPECT_NE(text.find("page 1 of " + std::to_string(pages)), std::string::npos);
  }
  const std::string fonts = outputOf("pdffonts dir.pdf", listed_.run.path(""));
  EXPECT_TRUE(listsDejaVuSansMonoWhole(fonts)) << fonts;
}

// The rows fill the width between the margins and stay inside it, whatever
// their width (80 characters up to row 99, 82 after) and the paper.
TEST(DirPdfRows, EveryRowEndsInsideTheRightMargin) {
  for (int records : {19, 2001}) {
    Listed listed(records);
    for (const char* paper : {"a4", "letter"}) {
      SCOPED_TRACE(std::to_string(records) + " records on " + paper);
      ASSERT_EQ(listed.run.run(READFIL5_DIR_BINARY, {"pdf", "--paper", paper}).status, 0);
      const std::string words = outputOf("pdftotext -bbox dir.pdf -", listed.run.path(""));
      const std::vector<double> widths = numbersNamed(words, "<page width");
      ASSERT_FALSE(widths.empty()) << words;
      const double margin = widths.front() - 36;
      double right = 0;
      for (const double xMax : numbersNamed(words, "xMax")) right = std::max(right, xMax);
      EXPECT_LE(right, margin + 0.01);
      // The type as large as fits: the widest row ends within a character
      // of the margin.
      EXPECT_GT(right, margin - 6);
    }
  }
}

TEST_F(DirPdf, ToStandardOutputAndReplacedWhole) {
  ProgramRun::Result result = listed_.run.run(READFIL5_DIR_BINARY, {"pdf", "dir", "-"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(result.output.starts_with("%PDF-"));
  // An earlier OUT keeps its permissions and is replaced, not written into.
  listed_.run.write("out.pdf", "old");
  std::filesystem::permissions(listed_.run.path("out.pdf"), std::filesystem::perms(0600));
  std::filesystem::create_hard_link(listed_.run.path("out.pdf"), listed_.run.path("link.pdf"));
  result = listed_.run.run(READFIL5_DIR_BINARY, {"pdf", "dir", "out.pdf"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(listed_.run.read("out.pdf").starts_with("%PDF-"));
  EXPECT_EQ(listed_.run.read("link.pdf"), "old");
  EXPECT_EQ(std::filesystem::status(listed_.run.path("out.pdf")).permissions(),
            std::filesystem::perms(0600));
}

// The first page of the example list's PDF, drawn by poppler, against the
// picture of it made once from the program (scripts/dir-pictures.sh): a box
// whose lines do not join, a row out of place or a glyph missing shows.
TEST(DirPdfPicture, TheFirstPageLooksAsItDid) {
  ProgramRun run;
  run.write("dir.lst", test_support::readFile(EXAMPLE_LIST));
  ASSERT_EQ(run.run(READFIL5_BINARY, {"--dir", "dir"}).status, 0);
  // The date in the heading is the file's: made the same as the picture's.
  ASSERT_EQ(std::system(
                ("touch -d '2027-01-01 12:00:00 UTC' '" + run.path("dir").string() + "'").c_str()),
            0);
  ScopedVariable timeZone("TZ", "UTC");
  ASSERT_EQ(run.run(READFIL5_DIR_BINARY, {"pdf"}).status, 0);
  outputOf("pdftoppm -gray -r 50 -f 1 -l 1 -singlefile dir.pdf page && cat page.pgm", run.path(""));
  const std::string drawn = run.read("page.pgm");
  const std::string reference = test_support::readFile(DIR_TEST_DATA "/first_page.pgm");
  ASSERT_EQ(drawn.size(), reference.size());
  // Both are binary PGM files of the same header; pixels that differ by more
  // than a quarter of the scale are few, from the smoothing of edges alone.
  std::size_t different = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (std::abs(static_cast<unsigned char>(drawn[i]) - static_cast<unsigned char>(reference[i])) >
        64) {
      ++different;
    }
  }
  EXPECT_LE(different, 20u) << "pixels that differ: " << different;
}

}  // namespace
}  // namespace whole_program
