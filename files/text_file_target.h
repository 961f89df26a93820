#pragma once

#include <optional>
#include <string_view>

#include "console/print_target.h"
#include "files/open_file_table.h"

namespace files {

// A text output file as a print target: unlimited width, CR LF line end, the
// column counted as the characters of code 32 or more since the last CR.
class TextFileTarget final : public console::PrintTarget {
 public:
  TextFileTarget(OpenFileTable& table, FileNumber number);
  int currentColumn() const override;
  std::optional<int> width() const override { return std::nullopt; }
  void writeItemBytes(std::string_view bytes) override;
  void writeLineEnd() override;
  void writeTextItem(std::string_view text, console::PrintSeparator separator) override;

 private:
  OpenFileTable& table_;
  FileNumber number_;
};

}  // namespace files
