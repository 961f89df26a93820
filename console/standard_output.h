#pragma once

#include <string_view>

#include "console/console.h"

namespace console {

// The program's standard output is the screen, as on a DOS console: what a
// command writes and the fatal report go through the character writer at the
// cursor. A CR LF pair is one line break there; a lone CR or LF is one too.
class StandardOutput {
 public:
  explicit StandardOutput(Console& console) : console_(console) {}
  void write(std::string_view bytes);

 private:
  Console& console_;
  bool afterCarriageReturn_ = false;
};

}  // namespace console
