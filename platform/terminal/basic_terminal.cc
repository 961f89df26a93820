/*
 * Builds a terminal description as bytes in memory and starts curses with it. The three tables
 * give capability names and values; basicTerminalEntry looks up each name's position in ncurses'
 * own name lists and lays the values out by position. newBasicTerminalScreen puts the result in a
 * temporary directory, points TERMINFO at it for the length of one newterm call, then undoes both.
 * betterTerm stands apart: it goes by the environment, the terminal on standard output and the
 * terminfo database, and writes nothing.
 */
#include "platform/terminal/basic_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kDescription = "basic ANSI/VT100 terminal with 8 colours";

constexpr const char* kFlags[] = {"am", "xenl", "msgr"};

// Eight foregrounds times 8 backgrounds make the 64 pairs, the least with which
// CursesColours::start turns colours on.
constexpr struct {
  const char* name;
  int value;
} kNumbers[] = {{"cols", 80}, {"lines", 24}, {"colors", 8}, {"pairs", 64}, {"it", 8}};

// The %i in cup adds one to both parameters, since curses counts from 0: row 4, column 9 gives ESC
// [5;10H. The strings of sc and rc are split because a hex escape takes in every hex digit after
// it, so the 7 or 8 would join \x1b.
constexpr struct {
  const char* name;
  const char* value;
} kStrings[] = {
    {"bel", "\x07"},
    {"cr", "\r"},
    {"ht", "\t"},
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"home", "\x1b[H"},
    {"clear", "\x1b[H\x1b[J"},
    {"ed", "\x1b[J"},
    {"el", "\x1b[K"},
    {"cub1", "\x08"},
    {"cud1", "\n"},
    {"cuf1", "\x1b[C"},
    {"cuu1", "\x1b[A"},
    {"ind", "\n"},
    {"ri", "\x1bM"},
    {"sc",
     "\x1b"
     "7"},
    {"rc",
     "\x1b"
     "8"},
    {"sgr0", "\x1b[m"},
    {"bold", "\x1b[1m"},
    {"blink", "\x1b[5m"},
    {"rev", "\x1b[7m"},
    {"smso", "\x1b[7m"},
    {"rmso", "\x1b[m"},
    {"smul", "\x1b[4m"},
    {"rmul", "\x1b[m"},
    {"setaf", "\x1b[3%p1%dm"},
    {"setab", "\x1b[4%p1%dm"},
    {"op", "\x1b[39;49m"},
    // Auto margins off while the bottom right cell is written, which would
    // otherwise scroll the screen: curses leaves that cell out without them.
    {"rmam", "\x1b[?7l"},
    {"smam", "\x1b[?7h"},
    {"civis", "\x1b[?25l"},
    {"cnorm", "\x1b[?25h"},
    {"smacs", "\x1b(0"},
    {"rmacs", "\x1b(B"},
    {"acsc", "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
};

// The position of capability `name` in one of terminfo's name lists.
std::optional<std::size_t> indexIn(NCURSES_CONST char* const* names, const char* name) {
  for (std::size_t index = 0; names[index] != nullptr; ++index) {
    if (std::strcmp(names[index], name) == 0) return index;
  }
  return std::nullopt;
}

// Low byte first: 80 becomes 50 00 in hex, and -1, terminfo's mark for an absent value, becomes FF
// FF.
void appendShort(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

bool writeWhole(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  return ::close(fd) == 0 && written == bytes.size();
}

bool knownTerminal(const char* name) {
  int status = 0;
  // With a status pointer an unknown name comes back as an error; with a null one setupterm would
  // print a message and exit the program.
  if (setupterm(name, STDOUT_FILENO, &status) != OK) return false;
  del_curterm(cur_term);
  return true;
}

bool onLinuxConsole() {
  const char* device = ::ttyname(STDOUT_FILENO);
  if (device == nullptr) return false;
  std::string_view name(device);
  if (name == "/dev/console") return true;
  // Digits must follow the prefix: /dev/tty1 passes, but /dev/tty itself and /dev/ttyS0 do not.
  return name.size() > 8 && name.substr(0, 8) == "/dev/tty" &&
         name.find_first_not_of("0123456789", 8) == std::string_view::npos;
}

bool inEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

// Terminfo's compiled form: a header of six little-endian numbers (the magic
// number 0432, the sizes of the names, the flags, the numbers, the string
// offsets and the string table), then those parts in that order, the numbers
// starting on an even byte.
std::string basicTerminalEntry() {
  std::vector<char> flags;
  std::vector<int> numbers;
  std::vector<int> offsets;
  std::string table;
  for (const char* name : kFlags) {
    const std::optional<std::size_t> index = indexIn(boolnames, name);
    if (!index) continue;
    // The list grows only as far as the highest position used; the gaps stay 0, meaning absent.
    if (flags.size() <= *index) flags.resize(*index + 1, 0);
    flags[*index] = 1;
  }
  for (const auto& number : kNumbers) {
    const std::optional<std::size_t> index = indexIn(numnames, number.name);
    if (!index) continue;
    if (numbers.size() <= *index) numbers.resize(*index + 1, -1);
    numbers[*index] = number.value;
  }
  for (const auto& string : kStrings) {
    const std::optional<std::size_t> index = indexIn(strnames, string.name);
    if (!index) continue;
    if (offsets.size() <= *index) offsets.resize(*index + 1, -1);
    // The offset is taken before the string is added, so it points at the string's first byte.
    offsets[*index] = static_cast<int>(table.size());
    table += string.value;
    table.push_back('\0');
  }
  std::string names = std::string(kBasicTerminalName) + "|" + std::string(kDescription);
  std::string entry;
  appendShort(entry, 0432);
  // The size counts the closing zero: 55 characters of names give 56.
  appendShort(entry, static_cast<int>(names.size() + 1));
  appendShort(entry, static_cast<int>(flags.size()));
  appendShort(entry, static_cast<int>(numbers.size()));
  appendShort(entry, static_cast<int>(offsets.size()));
  appendShort(entry, static_cast<int>(table.size()));
  entry += names;
  entry.push_back('\0');
  entry.append(flags.begin(), flags.end());
  // The header is 12 bytes, so only names and flags decide the parity: with msgr at position 14
  // there are 15 flags, and 56 + 15 = 71 is odd and gets one zero byte.
  if ((names.size() + 1 + flags.size()) % 2 != 0) entry.push_back('\0');
  for (int number : numbers) appendShort(entry, number);
  for (int offset : offsets) appendShort(entry, offset);
  entry += table;
  return entry;
}

SCREEN* newBasicTerminalScreen(std::FILE* out, std::FILE* in) {
  const char* temporary = std::getenv("TMPDIR");
  std::string directory =
      std::string(temporary != nullptr && *temporary == '/' ? temporary : "/tmp") +
      "/readfil5-terminfo-XXXXXX";
  if (::mkdtemp(directory.data()) == nullptr) return nullptr;
  // Terminfo keeps each entry under the first letter of its name.
  const std::string letterDirectory = directory + "/" + kBasicTerminalName[0];
  const std::string file = letterDirectory + "/" + kBasicTerminalName;
  // Stays null if a step below fails; the removals at the end run either way, the file first
  // because rmdir takes only empty directories.
  SCREEN* screen = nullptr;
  if (::mkdir(letterDirectory.c_str(), 0700) == 0 && writeWhole(file, basicTerminalEntry())) {
    const char* previous = std::getenv("TERMINFO");
    std::optional<std::string> saved;
    // Copied, since the setenv below may invalidate the pointer from getenv.
    if (previous != nullptr) saved = previous;
    ::setenv("TERMINFO", directory.c_str(), 1);
    screen = newterm(kBasicTerminalName, out, in);
    if (saved) {
      ::setenv("TERMINFO", saved->c_str(), 1);
    } else {
      ::unsetenv("TERMINFO");
    }
  }
  ::unlink(file.c_str());
  ::rmdir(letterDirectory.c_str());
  ::rmdir(directory.c_str());
  return screen;
}

std::string betterTerm() {
  std::vector<const char*> candidates;
  if (inEnvironment("TMUX")) {
    candidates = {"tmux-256color", "screen-256color", "screen"};
  } else if (inEnvironment("STY")) {
    candidates = {"screen-256color", "screen"};
  } else if (onLinuxConsole()) {
    candidates = {"linux"};
  } else {
    candidates = {"xterm-256color", "xterm"};
  }
  // The first candidate that the database has wins, so the 256-colour names stand before the plain
  // ones.
  for (const char* candidate : candidates) {
    if (knownTerminal(candidate)) return candidate;
  }
  return {};
}

}  // namespace platform
