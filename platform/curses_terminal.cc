#include "platform/curses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <optional>
#include <string>

#include "platform/cp437_glyphs.h"
#include "platform/curses_colours.h"
#include "platform/curses_keys.h"
#include "platform/glyph_fallbacks.h"
#include "platform/terminal_signals.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Presenting more often than this is not worth the terminal's time.
constexpr auto kFrameInterval = std::chrono::milliseconds(33);
// How long Esc waits for the rest of a key's escape sequence.
constexpr int kEscapeDelayMs = 25;
// The DECSCUSR shapes: a blinking underline and a blinking block, as a text
// console's cursor blinks.
constexpr int kUnderlineCursorStyle = 3;
constexpr int kBlockCursorStyle = 1;

const char* capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
    return nullptr;
  }
  return value;
}

void append(std::string& out, const char* text) {
  if (text != nullptr) out += text;
}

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
  if (text == nullptr) return;
  std::fputs(text, stdout);
  std::fflush(stdout);
}

bool isBlank(std::uint8_t code) { return cp437Glyph(code) == U' '; }
bool hasBackground(std::uint8_t attribute) { return (attribute & 0x70) != 0; }

// A glyph as curses draws it, before colours are added.
struct CursesGlyph {
  wchar_t text[CCHARW_MAX + 1] = {L' '};
  attr_t attributes = A_NORMAL;
};

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal(SCREEN* screen, const termios& original);
  ~CursesTerminal() override;

  bool interactive() const override { return true; }
  void update(const ScreenImage& screen) override;
  void present(const ScreenImage& screen) override;
  void bell() override { beep(); }
  Key waitKey() override;
  std::optional<Key> peekKey() override;
  void discardKeys() override;
  void pause(std::chrono::milliseconds duration) override;
  void finish(const ScreenImage& screen) override;

 private:
  std::optional<Key> readKey(int timeoutMs);
  void draw(const ScreenImage& screen);
  void drawTooSmall();
  void setCursorMode(int mode);
  void leaveCurses();
  void printFinalScreen(const ScreenImage& screen);
  int lastUsedRow(const ScreenImage& screen) const;

  SCREEN* screen_;
  termios original_;
  CursesColours colours_;
  std::optional<CursesKeyMap> keys_;  // made once keypad mode has defined the keys
  std::array<CursesGlyph, 256> glyphs_;
  const char* cursorStyle_ = capability("Ss");
  const char* cursorStyleReset_ = capability("Se");
  bool alternateScreen_ = capability("smcup") != nullptr;
  std::unique_ptr<TerminalSignalGuard> signals_;

  std::deque<Key> waiting_;  // keys read ahead of the program's asking
  ScreenImage last_;
  Clock::time_point lastPresent_{};
  bool tooSmall_ = false;
  int cursorMode_ = -1;
  int cursorStyleShown_ = -1;
  bool active_ = true;
};

CursesTerminal::CursesTerminal(SCREEN* screen, const termios& original)
    : screen_(screen), original_(original) {
  raw();  // Ctrl+C, Ctrl+S, Ctrl+Q, Ctrl+Z and Ctrl+\ are keys, not signals
  noecho();
  nonl();  // Enter arrives as 13 and Ctrl+J as 10
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  keys_.emplace();
  setCursorMode(0);
  colours_.start();

  for (int code = 0; code < 256; ++code) {
    auto byte = static_cast<std::uint8_t>(code);
    CursesGlyph& glyph = glyphs_[code];
    char32_t unicode = cp437Glyph(byte);
    GlyphFallback fallback = glyphFallback(byte);
    if (localeBytes(unicode)) {
      glyph.text[0] = static_cast<wchar_t>(unicode);
    } else if (fallback.lineDrawing != 0) {
      short unusedPair = 0;
      getcchar(NCURSES_WACS(fallback.lineDrawing), glyph.text, &glyph.attributes, &unusedPair,
               nullptr);
    } else {
      glyph.text[0] = static_cast<wchar_t>(fallback.ascii);
    }
  }

  std::string restore;
  append(restore, cursorStyleReset_);
  append(restore, capability("sgr0"));
  append(restore, capability("cnorm"));
  append(restore, capability("rmkx"));
  append(restore, capability("rmcup"));
  signals_ = std::make_unique<TerminalSignalGuard>(STDOUT_FILENO, STDIN_FILENO, original_, restore);
}

CursesTerminal::~CursesTerminal() {
  // Left without finish (an exception on the way out): give the terminal back.
  if (active_) leaveCurses();
  delscreen(screen_);
}

void CursesTerminal::setCursorMode(int mode) {
  if (mode == cursorMode_) return;
  curs_set(mode);
  cursorMode_ = mode;
}

void CursesTerminal::update(const ScreenImage& screen) {
  if (Clock::now() - lastPresent_ >= kFrameInterval) present(screen);
}

void CursesTerminal::present(const ScreenImage& screen) {
  if (!active_) return;
  if (&screen != &last_) last_ = screen;
  lastPresent_ = Clock::now();
  if (LINES < ScreenImage::kRows || COLS < ScreenImage::kColumns) {
    drawTooSmall();
    return;
  }
  if (tooSmall_) {
    werase(stdscr);
    tooSmall_ = false;
  }
  draw(screen);
}

void CursesTerminal::draw(const ScreenImage& screen) {
  std::array<cchar_t, ScreenImage::kColumns> row;
  for (int r = 1; r <= ScreenImage::kRows; ++r) {
    for (int c = 1; c <= ScreenImage::kColumns; ++c) {
      const ScreenCell& cell = screen.at(r, c);
      const CursesGlyph& glyph = glyphs_[cell.code];
      setcchar(&row[c - 1], glyph.text, glyph.attributes | colours_.attributes(cell.attribute),
               colours_.pair(cell.attribute), nullptr);
    }
    mvwadd_wchnstr(stdscr, r - 1, 0, row.data(), ScreenImage::kColumns);
  }
  int cursorRow = std::clamp(screen.cursorRow, 1, ScreenImage::kRows);
  int cursorColumn = std::clamp(screen.cursorColumn, 1, ScreenImage::kColumns);
  wmove(stdscr, cursorRow - 1, cursorColumn - 1);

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
  const std::string lines[] = {
      "This program needs a terminal of at least 80 columns by 25 rows.",
      "This one has " + std::to_string(COLS) + " by " + std::to_string(LINES) + ".",
      "Please make it larger.",
  };
  int top = std::max(0, (LINES - 3) / 2);
  for (int i = 0; i < 3 && top + i < LINES; ++i) {
    int width = static_cast<int>(lines[i].size());
    int left = std::max(0, (COLS - width) / 2);
    mvwaddnstr(stdscr, top + i, left, lines[i].c_str(), std::max(0, COLS - left));
  }
  wnoutrefresh(stdscr);
  doupdate();
}

std::optional<Key> CursesTerminal::readKey(int timeoutMs) {
  for (;;) {
    wtimeout(stdscr, timeoutMs);
    wint_t character = 0;
    int result = wget_wch(stdscr, &character);
    if (result == ERR) return std::nullopt;
    if (result == KEY_CODE_YES) {
      if (character == KEY_RESIZE) {
        werase(stdscr);
        present(last_);
        continue;
      }
      return keys_->forKeyCode(static_cast<int>(character));
    }
    if (character == 27) {
      // Alt with a letter or a digit comes as Esc and the key, at once.
      wtimeout(stdscr, 0);
      wint_t next = 0;
      int nextResult = wget_wch(stdscr, &next);
      if (nextResult == OK && next < 128 && std::isalnum(static_cast<int>(next))) {
        return Key::named(KeyName::altCharacter, static_cast<std::uint8_t>(next));
      }
      if (nextResult == OK) unget_wch(static_cast<wchar_t>(next));
      if (nextResult == KEY_CODE_YES) ungetch(static_cast<int>(next));
      return Key::character(27);
    }
    return CursesKeyMap::forCharacter(character);
  }
}

Key CursesTerminal::waitKey() {
  if (!active_) return Key::character(3);  // the terminal was given back
  if (!waiting_.empty()) {
    Key key = waiting_.front();
    waiting_.pop_front();
    return key;
  }
  // A terminal that no longer delivers anything (it hung up) ends the wait as
  // a break would, instead of spinning.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (std::optional<Key> key = readKey(-1)) return *key;
  }
  return Key::character(3);
}

std::optional<Key> CursesTerminal::peekKey() {
  if (waiting_.empty() && active_) {
    if (std::optional<Key> key = readKey(0)) waiting_.push_back(*key);
  }
  if (waiting_.empty()) return std::nullopt;
  return waiting_.front();
}

void CursesTerminal::discardKeys() {
  waiting_.clear();
  if (active_) flushinp();
}

void CursesTerminal::pause(std::chrono::milliseconds duration) {
  napms(static_cast<int>(duration.count()));
}

void CursesTerminal::finish(const ScreenImage& screen) {
  if (!active_) return;
  if (alternateScreen_) {
    leaveCurses();
    printFinalScreen(screen);
    return;
  }
  // The screen curses drew stays; the shell's prompt comes after its last line.
  present(screen);
  leaveCurses();
  const char* move = capability("cup");
  if (move != nullptr) std::fputs(tiparm(move, lastUsedRow(screen) - 1, 0), stdout);
  std::fputs("\r\n", stdout);
  std::fflush(stdout);
}

void CursesTerminal::leaveCurses() {
  curs_set(1);
  if (cursorStyleReset_ != nullptr && cursorStyleShown_ != -1) writeNow(cursorStyleReset_);
  endwin();
  signals_.reset();
  active_ = false;
}

int CursesTerminal::lastUsedRow(const ScreenImage& screen) const {
  int last = std::clamp(screen.cursorRow, 1, ScreenImage::kRows);
  for (int row = ScreenImage::kRows; row > last; --row) {
    for (int column = 1; column <= ScreenImage::kColumns; ++column) {
      const ScreenCell& cell = screen.at(row, column);
      if (!isBlank(cell.code) || hasBackground(cell.attribute)) return row;
    }
  }
  return last;
}

void CursesTerminal::printFinalScreen(const ScreenImage& screen) {
  std::string out;
  const char* plain = capability("sgr0");
  int rows = lastUsedRow(screen);
  for (int row = 1; row <= rows; ++row) {
    int end = ScreenImage::kColumns;
    while (end > 0 && isBlank(screen.at(row, end).code) &&
           !hasBackground(screen.at(row, end).attribute)) {
      --end;
    }
    int shownAttribute = -1;
    for (int column = 1; column <= end; ++column) {
      const ScreenCell& cell = screen.at(row, column);
      if (cell.attribute != shownAttribute) {
        out += colours_.printedStyle(cell.attribute);
        shownAttribute = cell.attribute;
      }
      std::optional<std::string> bytes = localeBytes(cp437Glyph(cell.code));
      out += bytes ? *bytes : std::string(1, glyphFallback(cell.code).ascii);
    }
    append(out, plain);
    out += "\r\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

std::unique_ptr<Terminal> makeCursesTerminal() {
  // Only the character set follows the user's locale: number formats and
  // collation stay those of the C locale for the rest of the program.
  std::setlocale(LC_CTYPE, "");
  termios original{};
  if (::tcgetattr(STDIN_FILENO, &original) != 0) return nullptr;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return nullptr;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  return std::make_unique<CursesTerminal>(screen, original);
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
