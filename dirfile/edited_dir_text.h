#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cp437/cp437_text.h"

namespace dirfile {

// The DIR file edited as UTF-8 text and put back.

// The text the editor is given: the file's lines as DirTextView shows them,
// each followed by a line feed where the line has a line end.
std::string editableText(std::string_view fileBytes);

// The file's bytes after the edit, or why the edit cannot be taken.
struct EditedDir {
  std::string bytes;
  // Why not: the character (or the first byte of a sequence that is not
  // UTF-8), and where it stands, both counted from 1, the column in
  // characters.
  cp437::Utf8Problem problem = cp437::Utf8Problem::none;
  char32_t character = 0;
  std::size_t line = 0;
  std::size_t column = 0;
};

// The file as the edited text `edited` says it, from `fileBytes` as it was.
// A line the user did not change comes back as the very bytes it was, its NUL
// bytes and its line end included: the edited lines are matched, in order,
// with the lines of the file whose text they are. Every other line is turned
// into code page 437 and ends with CR LF (but for a last line that the text
// ends without a line feed). The edited text's lines may end with CR LF too.
EditedDir editedDirBytes(std::string_view fileBytes, std::string_view edited);

}  // namespace dirfile
