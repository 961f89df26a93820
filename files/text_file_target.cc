#include "files/text_file_target.h"

#include <climits>

#include "console/text_item.h"
#include "files/text_file.h"

namespace files {

TextFileTarget::TextFileTarget(OpenFileTable& table, FileNumber number)
    : table_(table), number_(number) {}

int TextFileTarget::currentColumn() const {
  const TextWriter* file = table_.textWriter(number_);
  if (file == nullptr) return 0;
  return file->column() > INT_MAX ? INT_MAX : static_cast<int>(file->column());
}

void TextFileTarget::writeItemBytes(std::string_view bytes) {
  writeTextBytes(table_, number_, bytes);
}

void TextFileTarget::writeLineEnd() { writeTextBytes(table_, number_, "\r\n"); }

// The item rules with this target's own calls inlined (a file has no width,
// so the fit rule never applies).
void TextFileTarget::writeTextItem(std::string_view text, console::PrintSeparator separator) {
  console::text_item::write(*this, text, separator);
}

}  // namespace files
