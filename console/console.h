#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/print_target.h"
#include "platform/terminal/screen_image.h"
#include "platform/terminal/terminal.h"

namespace console {

struct TextWindow {
  int top = 1;
  int bottom = 24;
};

// The 80x25 colour text screen: cells, colour, cursor with its pending wrap, and
// the text window inside which lines advance and scroll. Every visible effect of
// the program is an operation on this model; the terminal only presents it.
// Every refused argument raises illegalFunctionCall and leaves the console as
// it was.
//
// The terminal hears that the model changed at every change, and takes the
// image from it when it presents a frame; present() hands it the last state.
class Console final : public PrintTarget, public platform::ScreenSource {
 public:
  explicit Console(platform::Terminal& terminal);

  void clearScreen();
  void clearTextWindow();
  void setColour(int foreground, int background);
  void moveCursor(int row, int column);
  void setTextWindow(int top, int bottom);
  void resetTextWindow();

  // One character through the screen rules: control codes 7, 9, 10, 11, 12, 13
  // and 28 to 31 act, every other code is a glyph.
  void writeChar(std::uint8_t code);
  // The same rules for a run of characters, as if written one by one; the
  // terminal hears of the change once.
  void writeChars(std::string_view bytes);
  void lineAdvance();
  void bell();

  // The screen as a print target: column = cursor column - 1, width 80,
  // line end = lineAdvance.
  int currentColumn() const override { return column_ - 1; }
  std::optional<int> width() const override { return platform::ScreenImage::kColumns; }
  void writeItemBytes(std::string_view bytes) override { writeChars(bytes); }
  void writeLineEnd() override { lineAdvance(); }
  // While an item is written the terminal is told once, at its end.
  void beginItem() override { ++heldUpdates_; }
  void endItem() override;
  void writeTextItem(std::string_view text, PrintSeparator separator) override;

  // State.
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }  // 81 while a wrap is pending
  bool wrapPending() const { return column_ == 81; }
  TextWindow textWindow() const { return window_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t attribute() const;
  // The whole screen as a front end is handed it; look again after a change
  // (the image is brought in step when asked for).
  const platform::ScreenImage& screen() const { return image(); }
  // The same, as the front end takes it: cursor mark included.
  const platform::ScreenImage& image() const override;

  // The cursor mark: shown while a prompt waits for keys or a command runs.
  void showCursorMark(platform::CursorShape shape);
  void hideCursorMark();

  // Presents the model now (before waiting for a key, running a command, ending).
  void present();
  platform::Terminal& terminal() { return terminal_; }

  // A check point of the work: a request to end the program that has come
  // (a signal, Ctrl+C while the program works) ends it here, between two
  // steps of the work, as errors::EndRequest of EndKind::signalled.
  void endIfRequested() const;
  // The same between two records of a pass, where it looks only every few
  // records: a look costs more than the record's own work on the screen.
  void endIfRequestedBetweenRecords() {
    if (--recordsUntilLook_ > 0) return;
    recordsUntilLook_ = kRecordsBetweenLooks;
    endIfRequested();
  }

  // How many prompts have been answered so far (the trap uses it to tell a
  // failure that recurs on its own from one the user keeps retrying).
  std::uint64_t promptsAnswered() const { return promptsAnswered_; }
  void notePromptAnswered() { ++promptsAnswered_; }

 private:
  // One row's character codes, or its attribute bytes.
  using RowBytes = std::array<std::uint8_t, platform::ScreenImage::kColumns>;

  platform::Terminal& terminal_;
  // The rows' codes and attributes, each kept apart so that a run of glyphs is
  // one copy and one fill, reached through `rowOrder_` (screen row - 1 -> slot)
  // so that a scroll moves slot numbers instead of cells.
  std::array<RowBytes, platform::ScreenImage::kRows> codes_;
  std::array<RowBytes, platform::ScreenImage::kRows> attributes_;
  std::array<std::uint8_t, platform::ScreenImage::kRows> rowOrder_{};
  // The plain image, brought in step with the rows only when someone looks.
  mutable platform::ScreenImage image_;
  mutable bool imageStale_ = false;
  int row_ = 1;
  int column_ = 1;
  TextWindow window_{1, 24};
  int foreground_ = 7;
  int background_ = 0;
  std::uint8_t attribute_ = 0x07;
  static constexpr int kRecordsBetweenLooks = 32;
  int recordsUntilLook_ = 1;
  std::uint64_t promptsAnswered_ = 0;
  int heldUpdates_ = 0;

  // The slot of screen row ROW, which the callers have held to 1 to 25.
  std::uint8_t slotOf(int row) const { return rowOrder_[static_cast<std::size_t>(row - 1)]; }
  std::uint8_t* rowCodesAt(int row) { return codes_[slotOf(row)].data(); }
  const std::uint8_t* rowCodesAt(int row) const { return codes_[slotOf(row)].data(); }
  std::uint8_t* rowAttributesAt(int row) { return attributes_[slotOf(row)].data(); }
  const std::uint8_t* rowAttributesAt(int row) const { return attributes_[slotOf(row)].data(); }
  [[gnu::cold]] void writeItemByTheRules(std::string_view text, PrintSeparator separator);
  void writeGlyphs(const std::uint8_t* codes, std::size_t count);
  void writeControl(std::uint8_t code);
  void advanceLine();
  void scrollWindow();
  void blankRows(int first, int last);
  // The model changed: tells the terminal unless an item is being written.
  // The image is built only when the terminal takes it.
  void changed() {
    imageStale_ = true;
    if (heldUpdates_ == 0) terminal_.changed(*this);
  }
};

}  // namespace console
