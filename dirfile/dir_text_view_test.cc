// The DIR file's bytes as the text that people read, whole and in pieces.

#include "dirfile/dir_text_view.h"

#include <gtest/gtest.h>

#include <string>

#include "cp437/cp437_glyphs.h"

namespace dirfile {
namespace {

std::string viewed(std::string_view bytes) {
  DirTextView view;
  std::string out;
  view.append(bytes, out);
  view.finish(out);
  return out;
}

TEST(DirTextView, TheListingsCharactersAndLineEnds) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"\xC9\xCD\xBB\r\n", "╔═╗\n"},
      {std::string("\xBA 1  ALPHA\0\0 \xBA\r\n", 16), "║ 1  ALPHA   ║\n"},
      {"M\x81ller, Zo\x89", "Müller, Zoë"},
      {"a\nb\r\n\r\nc", "a\nb\n\nc"},  // a lone LF ends a line too
      {"a\rb\r", "a♪b♪"},              // a CR without LF is a character
      {"\r\r\n", "♪\n"},
      {"\x01\x7F\xFF", "☺⌂\u00A0"},
      {"", ""},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(viewed(bytes), text) << bytes;
    std::string line;
    if (bytes.find_first_of("\r\n") == std::string::npos) {
      appendLineText(bytes, line);
      EXPECT_EQ(line, text);
    }
  }
}

// Every byte value, and every place a piece can end: in the middle of a CR LF
// above all.
TEST(DirTextView, PiecesGiveTheTextOfTheWhole) {
  std::string bytes;
  for (int code = 0; code < 256; ++code) bytes.push_back(static_cast<char>(code));
  bytes += "x\r\n\r\r\n\r";
  // Byte 10 alone ends a line; byte 13, followed by 14, is a character.
  std::string expected;
  for (int code = 0; code < 256; ++code) {
    if (code == '\n') {
      expected += '\n';
    } else {
      cp437::appendUtf8(expected,
                        code == 0 ? U' ' : cp437::cp437Glyph(static_cast<std::uint8_t>(code)));
    }
  }
  expected += "x\n♪\n♪";
  const std::string whole = viewed(bytes);
  EXPECT_EQ(whole, expected);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    DirTextView view;
    std::string out;
    view.append(std::string_view(bytes).substr(0, cut), out);
    view.append(std::string_view(bytes).substr(cut), out);
    view.finish(out);
    ASSERT_EQ(out, whole) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace dirfile
