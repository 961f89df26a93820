#include "platform/terminal/curses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cp437/cp437_glyphs.h"
#include "cp437/glyph_fallbacks.h"
#include "platform/process/end_requests.h"
#include "platform/terminal/basic_terminal.h"
#include "platform/terminal/character_locale.h"
#include "platform/terminal/curses_colours.h"
#include "platform/terminal/curses_keys.h"
#include "platform/terminal/frame_pacer.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/resize_signal.h"
#include "platform/terminal/shown_rows.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminfo_strings.h"

namespace platform {
namespace {

// The DECSCUSR shapes: a blinking underline and a blinking block, as a text
// console's cursor blinks.
constexpr int kUnderlineCursorStyle = 3;
constexpr int kBlockCursorStyle = 1;

// The bytes of `glyph` in the locale's character set, if it has the glyph.
std::optional<std::string> localeBytes(char32_t glyph) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state);
  if (length == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(bytes, length);
}

// Sends a terminfo string straight away. Curses has flushed what it drew by
// then (doupdate, curs_set), so the order on the terminal is kept.
void writeNow(const char* text) {
  std::string bytes;
  appendTerminfo(bytes, text);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

// What gives a terminal back the cursor shape it had before the program set
// one: the description's reset, and where shapes are set with DECSCUSR, shape 0,
// the terminal's own default (the reset of many descriptions is a steady block,
// which is not everybody's shape).
std::string cursorShapeReset(const char* style, const char* reset) {
  std::string out;
  appendTerminfo(out, reset);
  if (style != nullptr && std::string_view(style).ends_with(" q")) out += "\x1b[0 q";
  return out;
}

// A glyph as curses draws it, before colours are added.
struct CursesGlyph {
  wchar_t text[CCHARW_MAX + 1] = {L' '};
  attr_t attributes = A_NORMAL;
};

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal(SCREEN* screen, const termios& original, std::unique_ptr<ResizeSignal> resize,
                 std::string notice);
  ~CursesTerminal() override;

  // A terminal too small for the screen shows none of it: an ending there
  // does not wait for a key under a prompt nobody can read.
  bool interactive() const override { return !tooSmall_; }
  void changed(const ScreenSource& source) override;
  void present(const ScreenImage& screen) override;
  void bell() override { beep(); }
  keys::Key waitKey() override;
  std::optional<keys::Key> peekKey() override;
  void discardKeys() override;
  void pause(std::chrono::milliseconds duration) override;
  void readKeys(bool reading) override;
  int endRequest() const override { return endRequestNoted(); }
  void finish(const ScreenImage& screen) override;

 private:
  void applyResize();
  void draw(const ScreenImage& screen);
  void drawTooSmall();
  void setCursorMode(int mode);
  void leaveCurses();
  bool fitsScreen() const;
  // What puts `screen` in view on the terminal once curses has given it back,
  // with the cursor at the start of the row below it (see rowAfterScreen).
  std::string endingBytes(const ScreenImage& screen) const;
  // A row of `screen` printed cell by cell in its colours, blanks included, so
  // that it looks the same on a terminal of any background; without `whole`
  // the blanks that end the row are left out.
  std::string printedRow(const ScreenImage& screen, int row, bool whole) const;

  SCREEN* screen_;
  termios original_;
  std::unique_ptr<ResizeSignal> resize_;
  std::string notice_;
  CursesColours colours_;
  std::array<CursesGlyph, 256> glyphs_;
  std::array<std::string, 256> printedGlyphs_;
  std::array<std::string, 256> printedStyles_;
  const char* cursorStyle_ = terminfoString("Ss");
  const std::string cursorStyleReset_ = cursorShapeReset(cursorStyle_, terminfoString("Se"));
  const char* clearToEndOfRow_ = terminfoString("el");
  const char* moveCursor_ = terminfoString("cup");
  const char* plainStyle_ = terminfoString("sgr0");
  const char* clearScreen_ = terminfoString("clear");
  bool alternateScreen_ = terminfoString("smcup") != nullptr;
  std::unique_ptr<TerminalSignalGuard> signals_;
  std::optional<KeyReader> keys_;  // made once the terminal description is known

  ScreenImage last_;
  FramePacer pacer_;
  bool tooSmall_ = false;
  int cursorMode_ = -1;
  int cursorStyleShown_ = -1;
  bool active_ = true;
  bool readingKeys_ = true;
};

CursesTerminal::CursesTerminal(SCREEN* screen, const termios& original,
                               std::unique_ptr<ResizeSignal> resize, std::string notice)
    : screen_(screen), original_(original), resize_(std::move(resize)), notice_(std::move(notice)) {
  if (!alternateScreen_) {
    // Curses is about to clear the screen the shell's lines are on: they go up
    // into the terminal's scrollback first.
    std::string lines(static_cast<std::size_t>(std::max(LINES, 1)), '\n');
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    std::fflush(stdout);
  }
  // Ctrl+C, Ctrl+S, Ctrl+Q, Ctrl+Z and Ctrl+\ are keys, not signals (until
  // the program says that it works, see readKeys).
  raw();
  noecho();
  nonl();
  // The keys are read here, byte by byte, never by curses; it only draws, and
  // does not cut a drawing short because keys are waiting.
  typeahead(-1);
  keypad(stdscr, TRUE);  // the keys send what the description lists
  setCursorMode(0);
  colours_.start();

  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  keys_.emplace(STDIN_FILENO,
                keys::KeyDecoder(describedKeySequences(),
                                 {.characters = utf8 ? keys::CharacterBytes::utf8
                                                     : keys::CharacterBytes::codePage}));
  if (resize_ && resize_->fd() >= 0) {
    keys_->setWake(resize_->fd(), [this] {
      if (active_) {
        present(last_);  // takes the resize
      } else {
        resize_->takeResize();
      }
    });
  }

  for (std::size_t code = 0; code < glyphs_.size(); ++code) {
    auto byte = static_cast<std::uint8_t>(code);
    CursesGlyph& glyph = glyphs_[code];
    char32_t unicode = cp437::cp437Glyph(byte);
    cp437::GlyphFallback fallback = cp437::glyphFallback(byte);
    std::optional<std::string> bytes = localeBytes(unicode);
    if (bytes) {
      glyph.text[0] = static_cast<wchar_t>(unicode);
    } else if (fallback.lineDrawing != 0) {
      short unusedPair = 0;
      getcchar(NCURSES_WACS(fallback.lineDrawing), glyph.text, &glyph.attributes, &unusedPair,
               nullptr);
    } else {
      glyph.text[0] = static_cast<wchar_t>(fallback.ascii);
    }
    printedGlyphs_[code] = bytes ? *bytes : std::string(1, fallback.ascii);
    printedStyles_[code] = colours_.printedStyle(byte);
  }

  std::string restore;
  restore += cursorStyleReset_;
  appendTerminfo(restore, plainStyle_);
  appendTerminfo(restore, terminfoString("cnorm"));
  appendTerminfo(restore, terminfoString("rmkx"));
  appendTerminfo(restore, terminfoString("rmcup"));
  signals_ = std::make_unique<TerminalSignalGuard>(STDOUT_FILENO, STDIN_FILENO, original_, restore);
}

CursesTerminal::~CursesTerminal() {
  // Left without finish (an exception on the way out): give the terminal back.
  if (active_) leaveCurses();
  delscreen(screen_);
}

void CursesTerminal::setCursorMode(int mode) {
  if (mode == cursorMode_) return;
  // Some descriptions' "very visible" (screen's) does not show a hidden cursor
  // by itself, and a terminal without one shows its normal cursor instead.
  if (mode == 2 && cursorMode_ != 1) curs_set(1);
  if (curs_set(mode) == ERR && mode == 2) curs_set(1);
  cursorMode_ = mode;
}

// The screen fits from 24 rows on: one row of the 25 may be left out of view
// (see firstShownRow).
bool CursesTerminal::fitsScreen() const {
  return LINES >= ScreenImage::kRows - 1 && COLS >= ScreenImage::kColumns;
}

void CursesTerminal::changed(const ScreenSource& source) {
  if (pacer_.frameDue()) present(source.image());
}

void CursesTerminal::present(const ScreenImage& screen) {
  if (!active_) return;
  if (&screen != &last_) last_ = screen;
  pacer_.presented();
  if (resize_ && resize_->takeResize()) applyResize();
  if (!fitsScreen()) {
    drawTooSmall();
  } else {
    if (tooSmall_) {
      werase(stdscr);
      tooSmall_ = false;
      // Keys typed while the message showed were typed blind: none of them
      // may answer what the screen now shows.
      keys_->discard();
    }
    draw(last_);
  }
  // Should a signal end the program, the screen stays in view as it is now.
  if (signals_) signals_->setEndingBytes(endingBytes(last_));
}

// Curses learns the new size; the next drawing repaints the whole terminal,
// whatever the terminal did to its contents meanwhile.
void CursesTerminal::applyResize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  werase(stdscr);
  clearok(curscr, TRUE);
}

void CursesTerminal::draw(const ScreenImage& screen) {
  const int first = firstShownRow(screen, LINES);
  const int last = std::min(ScreenImage::kRows, first + LINES - 1);
  std::array<cchar_t, ScreenImage::kColumns> row;
  for (int r = first; r <= last; ++r) {
    cchar_t* next = row.data();
    for (int c = 1; c <= ScreenImage::kColumns; ++c) {
      const ScreenCell& cell = screen.at(r, c);
      const CursesGlyph& glyph = glyphs_[cell.code];
      setcchar(next++, glyph.text, glyph.attributes | colours_.attributes(cell.attribute),
               colours_.pair(cell.attribute), nullptr);
    }
    mvwadd_wchnstr(stdscr, r - first, 0, row.data(), ScreenImage::kColumns);
  }
  int cursorRow = std::clamp(screen.cursorRow, first, last);
  int cursorColumn = std::clamp(screen.cursorColumn, 1, ScreenImage::kColumns);
  wmove(stdscr, cursorRow - first, cursorColumn - 1);

  // The cursor stays hidden while the screen changes and shows afterwards only
  // when the program waits for keys or runs a command.
  setCursorMode(0);
  wnoutrefresh(stdscr);
  doupdate();
  if (!screen.cursorVisible) return;
  bool insertShape = screen.cursorShape == CursorShape::halfBlock;
  if (cursorStyle_ == nullptr) {
    // "Very visible" is the nearest to the larger insert shape that a terminal
    // without a cursor-style capability offers.
    setCursorMode(insertShape ? 2 : 1);
    return;
  }
  bool wasHidden = cursorMode_ == 0;
  setCursorMode(1);
  // Showing the cursor may reset its blinking, so the style follows it.
  int style = insertShape ? kBlockCursorStyle : kUnderlineCursorStyle;
  if (style != cursorStyleShown_ || wasHidden) {
    writeNow(tiparm(cursorStyle_, style));
    cursorStyleShown_ = style;
  }
}

void CursesTerminal::drawTooSmall() {
  tooSmall_ = true;
  setCursorMode(0);
  werase(stdscr);
  const std::string paragraphs[] = {
      "This program needs a terminal of at least 80 columns by 24 rows.",
      "This one has " + std::to_string(COLS) + " by " + std::to_string(LINES) + ".",
      "Please make it larger.",
  };
  // Each paragraph centred, its words wrapped to the width there is.
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    std::string line;
    std::size_t start = 0;
    while (start < paragraph.size()) {
      std::size_t end = paragraph.find(' ', start);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(start, end - start);
      if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > COLS) {
        lines.push_back(line);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      start = end + 1;
    }
    lines.push_back(line);
  }
  int row = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (const std::string& text : lines) {
    if (row >= LINES) break;
    int width = static_cast<int>(text.size());
    int left = std::max(0, (COLS - width) / 2);
    mvwaddnstr(stdscr, row++, left, text.c_str(), std::max(0, COLS - left));
  }
  wnoutrefresh(stdscr);
  doupdate();
}

keys::Key CursesTerminal::waitKey() {
  // A terminal that was given back, or that no longer delivers anything (it
  // hung up), ends the wait as a break would.
  if (!active_) return keys::Key::character(3);
  for (;;) {
    std::optional<keys::Key> key = keys_->next();
    if (!key && endRequestNoted() != 0) return keys::Key::named(keys::KeyName::unknown);
    if (!key) return keys::Key::character(3);
    // While the message shows instead of the screen, a key would act unseen
    // (answer a prompt nobody can read): it is dropped with the bell. The
    // break still gets through, so the program can be left as always.
    if (!tooSmall_ || *key == keys::Key::character(3) ||
        *key == keys::Key::named(keys::KeyName::ctrlBreak)) {
      return *key;
    }
    beep();
  }
}

std::optional<keys::Key> CursesTerminal::peekKey() {
  // Nothing is waiting for the program while its screen cannot be shown.
  if (!active_ || tooSmall_) return std::nullopt;
  return keys_->peek();
}

void CursesTerminal::discardKeys() {
  if (active_) keys_->discard();
}

void CursesTerminal::pause(std::chrono::milliseconds duration) {
  napms(static_cast<int>(duration.count()));
}

// At a prompt the terminal is raw: every key is a byte for the program. While
// the program works, the terminal's interrupt character (Ctrl+C as a rule)
// sends SIGINT, a request to end like any other; its quit and suspend
// characters stay plain bytes, since Ctrl+\ and Ctrl+Z are keys of the line
// editor that may be typed ahead. The terminal flushes what was typed ahead
// when it sends the interrupt, as it does for any program.
void CursesTerminal::readKeys(bool reading) {
  if (!active_ || reading == readingKeys_) return;
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) != 0) return;
  if (reading) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  } else {
    modes.c_lflag |= ISIG;
    modes.c_cc[VINTR] = original_.c_cc[VINTR];
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  }
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0) return;
  def_prog_mode();  // curses puts these modes back, should it set its own again
  readingKeys_ = reading;
}

void CursesTerminal::finish(const ScreenImage& screen) {
  if (!active_) return;
  if (alternateScreen_) {
    last_ = screen;
    if (resize_ && resize_->takeResize()) applyResize();
  } else {
    present(screen);  // the screen curses draws stays as it is
  }
  std::string ending = endingBytes(screen);
  leaveCurses();
  std::fwrite(ending.data(), 1, ending.size(), stdout);
  std::fflush(stdout);
}

void CursesTerminal::leaveCurses() {
  curs_set(1);
  if (!cursorStyleReset_.empty() && cursorStyleShown_ != -1) writeNow(cursorStyleReset_.c_str());
  endwin();
  signals_.reset();
  active_ = false;
}

std::string CursesTerminal::printedRow(const ScreenImage& screen, int row, bool whole) const {
  int end = ScreenImage::kColumns;
  if (!whole) {
    while (end > 0 && !cellShowsSomething(screen.at(row, end))) --end;
  }
  std::string out;
  int shownAttribute = -1;
  for (int column = 1; column <= end; ++column) {
    const ScreenCell& cell = screen.at(row, column);
    if (cell.attribute != shownAttribute) {
      out += printedStyles_[cell.attribute];
      shownAttribute = cell.attribute;
    }
    out += printedGlyphs_[cell.code];
  }
  appendTerminfo(out, plainStyle_);
  return out;
}

// The final screen stays where it showed, from the top of the terminal, and
// the shell goes on in the row below all it holds, as on a text console: the
// rows down to there are painted cell by cell, the rows below are left to the
// shell. The shell's own lines (on the way out of the alternate screen), or
// the screen curses drew, make way first. Rows that the terminal has no room
// for come in at its bottom, the top ones going up into the scrollback, as a
// console scrolls. A terminal too small for the screen gets its rows printed
// one after the other, the last ones in view.
std::string CursesTerminal::endingBytes(const ScreenImage& screen) const {
  std::string out;
  appendTerminfo(out, plainStyle_);
  const int below = rowAfterScreen(screen);
  const char* move = moveCursor_;
  if (move != nullptr && fitsScreen()) {
    if (alternateScreen_) {
      appendTerminfo(out, tiparm(move, LINES - 1, 0));
      out.append(static_cast<std::size_t>(LINES), '\n');
    } else {
      appendTerminfo(out, clearScreen_);
    }
    for (int row = 1; row < below; ++row) {
      if (row <= LINES) {
        appendTerminfo(out, tiparm(move, row - 1, 0));
      } else {
        appendTerminfo(out, tiparm(move, LINES - 1, 0));
        out += "\r\n";
      }
      out += printedRow(screen, row, true);
    }
    if (below <= LINES) {
      appendTerminfo(out, tiparm(move, below - 1, 0));
    } else {
      appendTerminfo(out, tiparm(move, LINES - 1, 0));
      out += "\r\n";
    }
  } else {
    if (!alternateScreen_) appendTerminfo(out, clearScreen_);
    for (int row = 1; row < below; ++row) {
      out += printedRow(screen, row, false);
      out += "\r\n";
    }
  }
  if (!notice_.empty()) {
    appendTerminfo(out, clearToEndOfRow_);
    out += notice_ + "\r\n";
  }
  return out;
}

// Whether the terminal description just read can draw a full screen: place
// the cursor anywhere and clear the screen.
bool canDraw() { return terminfoString("cup") != nullptr && terminfoString("clear") != nullptr; }

// Why there is no terminal description to draw with (none, or a `described`
// one that cannot draw), and what would be better.
std::string noticeWithoutDescription(const char* term, bool described, const std::string& better) {
  std::string notice = term == nullptr || *term == '\0' ? std::string("TERM is not set")
                       : described ? "TERM=" + std::string(term) + " cannot draw a screen"
                                   : "TERM=" + std::string(term) + " is not known here";
  if (better.empty()) return notice + "; the screen was drawn for a basic terminal.";
  return notice + "; TERM=" + better + " would look better.";
}

}  // namespace

std::unique_ptr<Terminal> makeCursesTerminal() {
  // Only the character set follows the user's locale: number formats and
  // collation stay those of the C locale for the rest of the program.
  useCharacterLocale();
  termios original{};
  if (::tcgetattr(STDIN_FILENO, &original) != 0) return nullptr;
  const char* term = std::getenv("TERM");
  // Made before curses starts, so that curses leaves the resize signal to it.
  auto resize = std::make_unique<ResizeSignal>();
  SCREEN* screen = nullptr;
  if (term != nullptr && *term != '\0') screen = newterm(term, stdout, stdin);
  bool described = screen != nullptr;
  if (described && !canDraw()) {
    delscreen(screen);
    screen = nullptr;
    // Curses took the terminal's modes for its own on the way in; the basic
    // description must find, and later give back, the shell's.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &original);
  }
  std::string notice;
  if (screen == nullptr) {
    // The terminfo database does not know the terminal, or its description
    // cannot place the cursor (TERM=dumb): draw with what every terminal
    // understands, and say afterwards what would look better.
    notice = noticeWithoutDescription(term, described, betterTerm());
    screen = newBasicTerminalScreen(stdout, stdin);
    if (screen == nullptr) screen = newterm("vt100", stdout, stdin);
    if (screen == nullptr) return nullptr;
  }
  return std::make_unique<CursesTerminal>(screen, original, std::move(resize), std::move(notice));
}

}  // namespace platform

// ncurses keeps a few bytes of its colour-pair index (a tsearch tree) after
// delscreen. Leak checkers (a sanitizer build) read this hook; without one it
// is never called. The short stacks of a fast unwind end in tsearch.
// Quietly, since the terminal shows whatever the checker prints at the end.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libncursesw.so\nleak:tsearch\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
