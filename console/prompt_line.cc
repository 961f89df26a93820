#include "console/prompt_line.h"

#include <optional>

#include "console/line_editor.h"
#include "console/text_item_parser.h"

namespace console {

namespace {

constexpr std::string_view kRedoText = "Redo from start";

// Written character by character at the cursor: a prompt does not move to a
// fresh row when it does not fit, it wraps.
void writeText(Console& console, std::string_view text) {
  for (char c : text) console.writeChar(static_cast<std::uint8_t>(c));
}

}  // namespace

std::string promptLine(Console& console, std::string_view prompt, bool questionMark,
                       bool breakAfterEnter) {
  for (;;) {
    writeText(console, prompt);
    if (questionMark) writeText(console, "? ");
    std::string line = LineEditor(console).run();
    // The editor left the cursor at the editing position, so the line advance
    // starts from that row even when the answer runs on below it.
    if (breakAfterEnter) console.lineAdvance();
    if (std::optional<std::string> value = parseTextItem(line)) {
      console.notePromptAnswered();
      return *value;
    }
    console.lineAdvance();
    writeText(console, kRedoText);
    console.lineAdvance();
  }
}

}  // namespace console
