/*
 * Runs a program on a pseudo-terminal and feeds what it writes to a libvterm emulator, whose
 * screen the test then examines. Output moves when a waiting or reading method calls readOnce,
 * which records the bytes and passes them to the emulator, whose callbacks update State. Keys go
 * the other way, from the emulator's keyboard functions through onOutput to the program. The
 * screen and cursor queries do no reading, so they show the state as of the last read and not what
 * the program has written since.
 */
#include "test_support/platform/vterm_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "cp437/cp437_glyphs.h"

namespace platform {

// The emulator holds this object's address as the user pointer of its callbacks, so it must stay
// in place as long as the emulator lives; the unique_ptr in the session sees to that.
struct VtermSession::State {
  VTerm* vterm = nullptr;
  VTermScreen* screen = nullptr;
  int master = -1;
  pid_t child = -1;
  std::optional<int> exitStatus;
  bool outputEnded = false;
  std::string output;
  VTermPos cursor{0, 0};
  bool cursorVisible = true;
  bool cursorBlink = false;
  int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool altScreen = false;
  int bells = 0;
  long changes = 0;

  // Reads what the program wrote within `timeoutMs` into the emulator; false
  // when nothing came.
  bool readOnce(int timeoutMs);
  void reapChild(bool wait);
  void writeToProgram(const char* bytes, std::size_t length);
};

namespace {

int onDamage(VTermRect, void* user) {
  ++static_cast<VtermSession::State*>(user)->changes;
  return 1;
}

// Positions are kept as libvterm counts them, from 0; cursorRow and cursorColumn add 1 when a test
// asks.
int onMoveCursor(VTermPos position, VTermPos, int visible, void* user) {
  auto* state = static_cast<VtermSession::State*>(user);
  state->cursor = position;
  state->cursorVisible = visible != 0;
  ++state->changes;
  return 1;
}

int onTermProp(VTermProp property, VTermValue* value, void* user) {
  auto* state = static_cast<VtermSession::State*>(user);
  switch (property) {
    case VTERM_PROP_CURSORVISIBLE:
      state->cursorVisible = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORBLINK:
      state->cursorBlink = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      state->cursorShape = value->number;
      break;
    case VTERM_PROP_ALTSCREEN:
      state->altScreen = value->boolean != 0;
      break;
    default:
      break;
  }
  ++state->changes;
  return 1;
}

int onBell(void* user) {
  ++static_cast<VtermSession::State*>(user)->bells;
  return 1;
}

// The emulator's answers to the program's queries go back to the program.
void onOutput(const char* bytes, std::size_t length, void* user) {
  static_cast<VtermSession::State*>(user)->writeToProgram(bytes, length);
}

// The entries are matched by position: damage, moverect, movecursor, settermprop, bell, resize and
// the two for scrollback. A null entry leaves that event unreported.
const VTermScreenCallbacks kScreenCallbacks = {
    onDamage, nullptr, onMoveCursor, onTermProp, onBell, nullptr, nullptr, nullptr,
};

// The default flag has to be tested first: a default colour also carries an ordinary indexed or
// RGB value, and would otherwise be taken for a colour the program chose.
int colourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // a direct RGB colour: no program here sets one
}

VTermModifier modifierBits(VtermSession::Modifiers modifiers) {
  int bits = VTERM_MOD_NONE;
  if (modifiers.shift) bits |= VTERM_MOD_SHIFT;
  if (modifiers.alt) bits |= VTERM_MOD_ALT;
  if (modifiers.ctrl) bits |= VTERM_MOD_CTRL;
  return static_cast<VTermModifier>(bits);
}

VTermKey vtermKey(VtermSession::SpecialKey key) {
  using K = VtermSession::SpecialKey;
  switch (key) {
    case K::enter:
      return VTERM_KEY_ENTER;
    case K::tab:
      return VTERM_KEY_TAB;
    case K::backspace:
      return VTERM_KEY_BACKSPACE;
    case K::escape:
      return VTERM_KEY_ESCAPE;
    case K::up:
      return VTERM_KEY_UP;
    case K::down:
      return VTERM_KEY_DOWN;
    case K::left:
      return VTERM_KEY_LEFT;
    case K::right:
      return VTERM_KEY_RIGHT;
    case K::insert:
      return VTERM_KEY_INS;
    case K::del:
      return VTERM_KEY_DEL;
    case K::home:
      return VTERM_KEY_HOME;
    case K::end:
      return VTERM_KEY_END;
    case K::pageUp:
      return VTERM_KEY_PAGEUP;
    case K::pageDown:
      return VTERM_KEY_PAGEDOWN;
    default:
      // Relies on the function keys following one another in SpecialKey from f1 on: f1 gives
      // VTERM_KEY_FUNCTION_0 + 1, the next one + 2. A new key that is not a function key needs a
      // case of its own above.
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION_0 + 1 + static_cast<int>(key) -
                                   static_cast<int>(K::f1));
  }
}

}  // namespace

// Goes on until all bytes are taken, since write may accept just a part: of 10 bytes with 6
// accepted, the last 4 go in the next round. A full terminal buffer is waited for in steps of 100
// ms; after another error the rest is dropped.
void VtermSession::State::writeToProgram(const char* bytes, std::size_t length) {
  while (length > 0 && master >= 0) {
    ssize_t count = ::write(master, bytes, length);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) {
      pollfd request{master, POLLOUT, 0};
      ::poll(&request, 1, 100);
      continue;
    }
    if (count <= 0) return;
    bytes += count;
    length -= static_cast<std::size_t>(count);
  }
}

// Takes at most one chunk of 8192 bytes, so callers that want everything must loop. False covers
// both a quiet program and one whose output is over; outputEnded tells them apart.
bool VtermSession::State::readOnce(int timeoutMs) {
  if (outputEnded) return false;
  pollfd request{master, POLLIN, 0};
  int ready = ::poll(&request, 1, timeoutMs);
  if (ready <= 0) return false;
  char chunk[8192];
  ssize_t count = ::read(master, chunk, sizeof chunk);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (count <= 0) {
    // EIO: every process holding the terminal has closed it.
    outputEnded = true;
    return false;
  }
  // The raw bytes are kept beside the emulated screen because applicationCursorKeys searches them
  // for escape sequences.
  output.append(chunk, static_cast<std::size_t>(count));
  vterm_input_write(vterm, chunk, static_cast<std::size_t>(count));
  // Any damage the emulator still holds back is reported now, before the caller looks at State.
  vterm_screen_flush_damage(screen);
  return true;
}

// Collects the exit status once; the early return keeps later calls from waiting on a pid that is
// no longer the child's. Without `wait` it just looks and leaves a running child alone.
void VtermSession::State::reapChild(bool wait) {
  if (child < 0 || exitStatus) return;
  int status = 0;
  pid_t done = ::waitpid(child, &status, wait ? 0 : WNOHANG);
  if (done != child) return;
  // Death by a signal is coded as shells do it: an exit with 3 gives 3, SIGKILL (9) gives 137.
  exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

VtermSession::VtermSession(std::vector<std::string> command, Options options)
    : state_(std::make_unique<State>()) {
  if (command.empty()) throw std::runtime_error("VtermSession: no command");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);

  // Everything the child needs is prepared before fork: only exec-safe calls
  // run in it.
  std::vector<std::string> environment;
  // Tells which inherited entries must go. If they stayed, the environment would hold the name
  // twice, and getenv usually finds the first, which would be the inherited one.
  auto overridden = [&](const char* entry) {
    for (const char* name : {"TERM=", "LANG=", "LC_ALL=", "COLUMNS=", "LINES="}) {
      if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    }
    for (const std::string& extra : options.environment) {
      std::size_t equals = extra.find('=');
      // The '=' is compared along with the name, so an extra "FOO=1" replaces "FOO=2" but leaves
      // "FOOBAR=2".
      if (std::strncmp(entry, extra.c_str(), equals + 1) == 0) return true;
    }
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!overridden(*entry)) environment.emplace_back(*entry);
  }
  // The inherited TERM has been left out above, so without options.term the program has none
  // unless options.environment brings one.
  if (options.term) environment.push_back("TERM=" + *options.term);
  environment.push_back("LANG=" + options.locale);
  environment.push_back("LC_ALL=" + options.locale);
  for (const std::string& extra : options.environment) environment.push_back(extra);
  // argv and envp point into the strings of command and environment, so neither of those vectors
  // may change between here and the exec.
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // The child gets a session of its own, with the pseudo-terminal as controlling terminal and as
  // its three standard streams. The size is set from the start, so the program's first look at it
  // is right.
  pid_t child = ::forkpty(&state_->master, nullptr, nullptr, &size);
  if (child < 0) throw std::runtime_error("VtermSession: forkpty failed");
  if (child == 0) {
    // A fresh terminal's program starts with every signal at its default and
    // none blocked, whatever the test runner was started with (nohup...).
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
      if (signalNumber != SIGKILL && signalNumber != SIGSTOP) ::signal(signalNumber, SIG_DFL);
    }
    // The child can report failure by its exit status alone: 126 when the directory cannot be
    // entered, 127 when the exec fails. waitForExit returns these like the program's own.
    if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) {
      ::_exit(126);
    }
    if (std::strchr(argv[0], '/') != nullptr) {
      ::execve(argv[0], argv.data(), envp.data());
    } else {
      // execvp takes no environment argument, so environ is replaced first; the search for the
      // program then also uses the PATH of the new environment.
      environ = envp.data();
      ::execvp(argv[0], argv.data());
    }
    ::_exit(127);
  }
  state_->child = child;

  // The program may be writing already; its output waits in the terminal's buffer until the first
  // readOnce, by when the emulator is complete.
  state_->vterm = vterm_new(options.rows, options.columns);
  vterm_set_utf8(state_->vterm, 1);
  vterm_output_set_callback(state_->vterm, &onOutput, state_.get());
  state_->screen = vterm_obtain_screen(state_->vterm);
  vterm_screen_enable_altscreen(state_->screen, options.alternateScreen ? 1 : 0);
  // Registered before the reset, which reports the cursor's starting properties through these
  // callbacks.
  vterm_screen_set_callbacks(state_->screen, &kScreenCallbacks, state_.get());
  vterm_screen_reset(state_->screen, 1);
}

// SIGKILL cannot be caught, so the blocking wait that follows it ends, and no zombie is left
// behind. The emulator is freed while the State its callbacks point to still exists.
VtermSession::~VtermSession() {
  if (state_->child > 0 && !state_->exitStatus) {
    ::kill(state_->child, SIGKILL);
    state_->reapChild(true);
  }
  if (state_->master >= 0) ::close(state_->master);
  if (state_->vterm != nullptr) vterm_free(state_->vterm);
}

void VtermSession::send(std::string_view bytes) {
  state_->writeToProgram(bytes.data(), bytes.size());
}

// The emulator chooses the bytes by the modes the program has set: up is ESC [ A, or ESC O A with
// application cursor keys on. It knows those modes from output already read, so the program's
// setup must be read before a key is sent.
void VtermSession::sendKey(SpecialKey key, Modifiers modifiers) {
  vterm_keyboard_key(state_->vterm, vtermKey(key), modifierBits(modifiers));
}

// A digit is an offset from keypad 0, so '5' gives VTERM_KEY_KP_0 + 5. A character not listed here
// is sent as keypad Enter.
void VtermSession::sendKeypadKey(char key) {
  VTermKey code = VTERM_KEY_KP_ENTER;
  if (key >= '0' && key <= '9') {
    code = static_cast<VTermKey>(VTERM_KEY_KP_0 + (key - '0'));
  } else if (key == '.') {
    code = VTERM_KEY_KP_PERIOD;
  } else if (key == '+') {
    code = VTERM_KEY_KP_PLUS;
  } else if (key == '-') {
    code = VTERM_KEY_KP_MINUS;
  } else if (key == '*') {
    code = VTERM_KEY_KP_MULT;
  } else if (key == '/') {
    code = VTERM_KEY_KP_DIVIDE;
  }
  vterm_keyboard_key(state_->vterm, code, VTERM_MOD_NONE);
}

void VtermSession::sendCharacter(char32_t character, Modifiers modifiers) {
  vterm_keyboard_unichar(state_->vterm, static_cast<uint32_t>(character), modifierBits(modifiers));
}

// The time left is worked out anew for each read, so steady output does not stretch the duration.
// It returns early when the output has ended.
void VtermSession::pump(std::chrono::milliseconds duration) {
  auto end = std::chrono::steady_clock::now() + duration;
  while (!state_->outputEnded) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    state_->readOnce(static_cast<int>(left.count()));
  }
}

// With a timeout of 0 this takes what is waiting now and stops at the first read that finds
// nothing.
void VtermSession::readWritten() {
  while (state_->readOnce(0)) {
  }
}

// The condition is tested before the first read, so one that already holds costs no time, and
// again after each read attempt.
bool VtermSession::waitFor(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // No read can change the screen any more, so the answer is given now instead of at the
    // timeout.
    if (state_->outputEnded) {
      return condition();
    }
    // The wait is cut into slices of at most 50 ms so that a condition on something other than the
    // output is tested again while the program is silent.
    state_->readOnce(static_cast<int>(std::min<long>(left.count(), 50)));
  }
}

bool VtermSession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor([&] { return screenContains(text); }, timeout);
}

// Each chunk starts the quiet period again: with `quiet` at 50 ms, a program that writes every 30
// ms keeps this going until the timeout. The caller is not told which of the two ended it.
void VtermSession::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  auto quietSince = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end && !state_->outputEnded) {
    if (state_->readOnce(10)) {
      quietSince = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - quietSince >= quiet) {
      return;
    }
  }
}

// An empty result means that the program had not been seen to end within the timeout.
std::optional<int> VtermSession::waitForExit(std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  // The program's last output comes before it ends; read it all.
  while (!state_->outputEnded && std::chrono::steady_clock::now() < end) {
    state_->readOnce(20);
    state_->reapChild(false);
    // A program that ended while a child of its own keeps the terminal open.
    if (state_->exitStatus) {
      // What is still buffered is read until 20 ms pass without any; waiting for the end of the
      // output could take as long as that other process lives.
      while (state_->readOnce(20)) {
      }
      break;
    }
  }
  // Also reached when the program has closed its terminal but runs on. Looking every 10 ms instead
  // of blocking in waitpid keeps to the timeout.
  while (!state_->exitStatus && std::chrono::steady_clock::now() < end) {
    state_->reapChild(false);
    if (!state_->exitStatus) ::usleep(10000);
  }
  return state_->exitStatus;
}

// Collects the status if the program has ended, so a query can change the State behind the pointer
// although the method is const.
bool VtermSession::running() const {
  state_->reapChild(false);
  return !state_->exitStatus;
}

int VtermSession::pid() const { return state_->child; }

void VtermSession::sendSignal(int signalNumber) {
  // A child that ends just after running() returned true is not reaped yet, so its pid still
  // belongs to it and the signal cannot reach another process.
  if (running()) ::kill(state_->child, signalNumber);
}

// The emulator and the kernel must agree on the size. The ioctl sends SIGWINCH to the terminal's
// foreground processes, and what they redraw for the new size needs an emulated screen that
// matches.
void VtermSession::resize(int rows, int columns) {
  vterm_set_size(state_->vterm, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(state_->master, TIOCSWINSZ, &size);
}

int VtermSession::rows() const {
  int rows = 0, columns = 0;
  vterm_get_size(state_->vterm, &rows, &columns);
  return rows;
}

int VtermSession::columns() const {
  int rows = 0, columns = 0;
  vterm_get_size(state_->vterm, &rows, &columns);
  return columns;
}

// Rows and columns count from 1 here and from 0 in libvterm, so (1, 1) reads its (0, 0). A place
// outside the screen gives the untouched default cell instead of an error.
VtermSession::Cell VtermSession::cell(int row, int column) const {
  Cell result;  // an empty cell shows as a blank
  if (row < 1 || row > rows() || column < 1 || column > columns()) return result;
  VTermScreenCell cell{};
  VTermPos position{row - 1, column - 1};
  if (!vterm_screen_get_cell(state_->screen, position, &cell)) return result;
  if (cell.chars[0] != 0) {
    result.text.clear();
    // A cell can hold a base character followed by combining marks; a zero ends the list unless it
    // is full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      cp437::appendUtf8(result.text, static_cast<char32_t>(cell.chars[i]));
    }
  }
  result.foreground = colourIndex(cell.fg, true);
  result.background = colourIndex(cell.bg, false);
  result.bold = cell.attrs.bold != 0;
  result.blink = cell.attrs.blink != 0;
  result.reverse = cell.attrs.reverse != 0;
  return result;
}

// Trailing blanks are cut by remembering the length at the last cell that is not blank. It is a
// length in UTF-8 bytes, not columns: "é" followed by blanks keeps 2.
std::string VtermSession::rowText(int row) const {
  std::string text;
  int keep = 0;
  for (int column = 1; column <= columns(); ++column) {
    text += cellText(row, column);
    if (text.back() != ' ') keep = static_cast<int>(text.size());
  }
  text.resize(static_cast<std::size_t>(keep));
  return text;
}

std::string VtermSession::screenText() const {
  std::string text;
  for (int row = 1; row <= rows(); ++row) text += rowText(row) + "\n";
  return text;
}

// Each row is searched by itself and without its trailing blanks, so text that wraps onto the next
// row is not found.
bool VtermSession::screenContains(std::string_view text) const {
  for (int row = 1; row <= rows(); ++row) {
    if (rowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

int VtermSession::cursorRow() const { return state_->cursor.row + 1; }
int VtermSession::cursorColumn() const { return state_->cursor.col + 1; }
bool VtermSession::cursorVisible() const { return state_->cursorVisible; }
bool VtermSession::cursorBlinking() const { return state_->cursorBlink; }
// On a pseudo-terminal the master side gives the modes that the program has set on its own side.
// Line mode needs both flags: switching off either line editing or echo makes this false.
bool VtermSession::inLineMode() const {
  termios modes;
  if (::tcgetattr(state_->master, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

bool VtermSession::onAlternateScreen() const { return state_->altScreen; }
int VtermSession::bells() const { return state_->bells; }
const std::string& VtermSession::output() const { return state_->output; }

// The later of the last "on" and the last "off" sequence decides, over all output read so far.
// With neither present the mode counts as off, as a terminal starts.
bool VtermSession::applicationCursorKeys() const {
  std::size_t set = state_->output.rfind("\x1b[?1h");
  std::size_t reset = state_->output.rfind("\x1b[?1l");
  return set != std::string::npos && (reset == std::string::npos || reset < set);
}

std::string VtermSession::cursorShape() const {
  switch (state_->cursorShape) {
    case VTERM_PROP_CURSORSHAPE_UNDERLINE:
      return "underline";
    case VTERM_PROP_CURSORSHAPE_BAR_LEFT:
      return "bar";
    default:
      return "block";
  }
}

}  // namespace platform
