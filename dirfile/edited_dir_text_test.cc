// The DIR file edited as text and put back: what the user did not touch
// comes back byte for byte, what they changed in code page 437.

#include "dirfile/edited_dir_text.h"

#include <gtest/gtest.h>

#include <string>

namespace dirfile {
namespace {

using namespace std::string_literals;

// The `s` suffix on one piece makes the whole joined literal a std::string, so the NUL bytes count
// in its length instead of ending it. Both middle rows are 13 bytes wide, NUL bytes included.
const std::string kFile =
    "\xC9\xCD\xCD\xBB\r\n"
    "\xBA 1  M\x81ler\0\0\xBA\r\n"s
    "\xBA 2  Zo\x89\0\0\0\0\xBA\r\n"s
    "\xC8\xCD\xCD\xBC\r\n";
// Each NUL byte shows as a blank here: two after Müler, four after Zoë.
const std::string kText =
    "╔══╗\n"
    "║ 1  Müler  ║\n"
    "║ 2  Zoë    ║\n"
    "╚══╝\n";

TEST(EditedDirText, TheEditorsText) {
  EXPECT_EQ(editableText(kFile), kText);
  EXPECT_EQ(editableText("a\nb"), "a\nb");
  EXPECT_EQ(editableText(""), "");
}

TEST(EditedDirText, UnchangedLinesComeBackAsTheyWere) {
  // Matching keeps the order, so of two swapped lines only one can pair with its old bytes: here
  // Zoë keeps its NULs while Müler is encoded anew, with blanks (0x20) in place of its two NULs. A
  // typed ␀ gives a NUL byte, but the three blanks beside it come back as 0x20.
  const struct {
    const char* what;
    std::string edited;
    std::string bytes;
  } cases[] = {
      {"nothing changed", kText, kFile},
      {"the editor's CR LF", "╔══╗\r\n║ 1  Müler  ║\r\n║ 2  Zoë    ║\r\n╚══╝\r\n", kFile},
      {"no line feed at the end", kText.substr(0, kText.size() - 1), kFile},
      {"a word fixed", "╔══╗\n║ 1  Müller ║\n║ 2  Zoë    ║\n╚══╝\n",
       "\xC9\xCD\xCD\xBB\r\n\xBA 1  M\x81ller \xBA\r\n\xBA 2  Zo\x89\0\0\0\0\xBA\r\n"
       "\xC8\xCD\xCD\xBC\r\n"s},
      {"a line put in, another taken out", "╔══╗\n║ 2  Zoë    ║\nnew ☺\n╚══╝\n",
       "\xC9\xCD\xCD\xBB\r\n\xBA 2  Zo\x89\0\0\0\0\xBA\r\nnew \x01\r\n\xC8\xCD\xCD\xBC\r\n"s},
      {"two lines swapped", "╔══╗\n║ 2  Zoë    ║\n║ 1  Müler  ║\n╚══╝\n",
       "\xC9\xCD\xCD\xBB\r\n\xBA 2  Zo\x89\0\0\0\0\xBA\r\n\xBA 1  M\x81ler  \xBA\r\n"
       "\xC8\xCD\xCD\xBC\r\n"s},
      {"a blank typed where the NUL was is a change", "╔══╗\n║ 1  Müler  ║\n║ 2  Zoë   ␀║\n╚══╝\n",
       "\xC9\xCD\xCD\xBB\r\n\xBA 1  M\x81ler\0\0\xBA\r\n\xBA 2  Zo\x89   \0\xBA\r\n"s
       "\xC8\xCD\xCD\xBC\r\n"},
      {"everything removed", "", ""},
  };
  for (const auto& [what, edited, bytes] : cases) {
    const EditedDir result = editedDirBytes(kFile, edited);
    EXPECT_EQ(result.problem, cp437::Utf8Problem::none) << what;
    EXPECT_EQ(result.bytes, bytes) << what;
  }
}

// A file that is not a listing: LF line ends, no line end at the end, lone CRs.
TEST(EditedDirText, OtherLineEndsAreKept) {
  const std::string file = "one\ntwo\rx\r\nlast";
  EXPECT_EQ(editableText(file), "one\ntwo♪x\nlast");
  // The last line is matched as unchanged, so the line feed that the text now puts after it adds
  // nothing to the file.
  EXPECT_EQ(editedDirBytes(file, "one\ntwo♪x\nlast\n").bytes, file);
  // Once another line follows, the unchanged last line needs a line end of its own and gets CR LF.
  EXPECT_EQ(editedDirBytes(file, "one\ntwo♪x\nlast\nmore").bytes, file + "\r\nmore");
  EXPECT_EQ(editedDirBytes(file, "zero\none\ntwo♪x\nlast").bytes, "zero\r\n" + file);
  EXPECT_EQ(editedDirBytes(file, "one\ntwo♪x\nLAST").bytes, "one\ntwo\rx\r\nLAST");
}

TEST(EditedDirText, ACharacterOutsideTheCodePageIsRefusedWithItsPlace) {
  // Columns count characters, not bytes: the € is the 12th character of its line but starts at its
  // 15th byte. For a broken sequence `character` holds the offending byte, 0xFF.
  const struct {
    std::string edited;
    cp437::Utf8Problem problem;
    char32_t character;
    std::size_t line, column;
  } cases[] = {
      {"╔══╗\n║ 1  Müler €║\n", cp437::Utf8Problem::notInCodePage, U'€', 2, 12},
      {"ok\nok\n😀", cp437::Utf8Problem::notInCodePage, U'😀', 3, 1},
      {"a\xFF", cp437::Utf8Problem::invalidUtf8, 0xFF, 1, 2},
  };
  for (const auto& [edited, problem, character, line, column] : cases) {
    const EditedDir result = editedDirBytes(kFile, edited);
    EXPECT_EQ(result.problem, problem) << edited;
    EXPECT_EQ(result.character, character) << edited;
    EXPECT_EQ(result.line, line) << edited;
    EXPECT_EQ(result.column, column) << edited;
  }
}

}  // namespace
}  // namespace dirfile
