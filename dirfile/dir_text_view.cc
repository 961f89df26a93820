#include "dirfile/dir_text_view.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "cp437/cp437_glyphs.h"

namespace dirfile {
namespace {

// The UTF-8 form of every code, padded to four bytes so that each is copied
// whole, with its length.
struct Glyphs {
  struct Form {
    char bytes[4];
    std::uint8_t length;
  };
  std::array<Form, 256> forms{};

  Glyphs() {
    for (std::size_t code = 0; code < forms.size(); ++code) {
      std::string form;
      cp437::appendUtf8(form, cp437::cp437Glyph(static_cast<std::uint8_t>(code)));
      form.copy(forms[code].bytes, form.size());
      forms[code].length = static_cast<std::uint8_t>(form.size());
    }
  }
};

const Glyphs& glyphs() {
  static const Glyphs instance;
  return instance;
}

// Writes the glyphs of `bytes` from `next` on (room for three bytes a code and
// one more has been made) and returns where the text ends. Line ends are not
// looked for here.
char* writeGlyphs(std::string_view bytes, char* next) {
  const Glyphs& table = glyphs();
  for (char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    // Codes 32 to 126 are their own UTF-8.
    if (code >= 0x20 && code < 0x7F) {
      *next++ = c;
      continue;
    }
    const Glyphs::Form& form = table.forms[code];
    std::memcpy(next, form.bytes, sizeof form.bytes);
    next += form.length;
  }
  return next;
}

}  // namespace

void appendLineText(std::string_view lineBytes, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + 3 * lineBytes.size() + 1);
  char* end = writeGlyphs(lineBytes, out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void DirTextView::append(std::string_view bytes, std::string& out) {
  const std::size_t start = out.size();
  // Three bytes a code at most, and the CR held from the piece before.
  out.resize(start + 3 * bytes.size() + 4);
  char* next = out.data() + start;
  if (carriageReturnHeld_ && !bytes.empty()) {
    carriageReturnHeld_ = false;
    if (bytes.front() == '\n') {
      *next++ = '\n';
      bytes.remove_prefix(1);
    } else {
      next = writeGlyphs("\r", next);
    }
  }
  while (!bytes.empty()) {
    const std::size_t lineFeed = bytes.find('\n');
    std::string_view text = bytes.substr(0, lineFeed);
    if (lineFeed == std::string_view::npos) {
      // The piece ends inside a line: a CR at its end may start a line end.
      if (text.ends_with('\r')) {
        text.remove_suffix(1);
        carriageReturnHeld_ = true;
      }
      next = writeGlyphs(text, next);
      break;
    }
    if (text.ends_with('\r')) text.remove_suffix(1);
    next = writeGlyphs(text, next);
    *next++ = '\n';
    bytes.remove_prefix(lineFeed + 1);
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

void DirTextView::finish(std::string& out) {
  if (carriageReturnHeld_) appendLineText("\r", out);
  carriageReturnHeld_ = false;
}

}  // namespace dirfile
