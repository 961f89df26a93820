#include "platform/curses_colours.h"

namespace platform {
namespace {

// The text palette numbers 0 to 7 (black, blue, green, cyan, red, magenta,
// brown, grey) in curses' order (black, red, green, yellow, blue...).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }
int foregroundNumber(std::uint8_t attribute) { return attribute & 0x0F; }
// The mask leaves out the blink bit: 0x9F is foreground 15 on background 1, blinking.
int backgroundNumber(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }

const char* capability(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

void appendCapability(std::string& out, const char* text) {
  if (text != nullptr) out += text;
}

}  // namespace

int CursesColours::foregroundColour(std::uint8_t attribute) const {
  int number = foregroundNumber(attribute);
  int colour = kCursesColour[number & 7];
  return sixteen_ && number >= 8 ? colour + 8 : colour;
}

int CursesColours::backgroundColour(std::uint8_t attribute) const {
  return kCursesColour[backgroundNumber(attribute)];
}

void CursesColours::start() {
  // The order matters: curses sets COLORS and COLOR_PAIRS in start_color.
  colours_ = has_colors() && start_color() != ERR && COLORS >= 8 && COLOR_PAIRS >= 64;
  sixteen_ = colours_ && COLORS >= 16 && COLOR_PAIRS >= 128;
  // Pair 0 cannot be set up like the others, but curses can be told that it
  // is 7 on 0; so 7 on 0 gets pair 0 and the 8-colour terminals' 64 pairs
  // (0 to 63) are enough for every foreground and background.
  if (colours_) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int attribute = 0; attribute < 256; ++attribute) {
    auto byte = static_cast<std::uint8_t>(attribute);
    Style& style = styles_[attribute];
    style.attributes = blinks(byte) ? A_BLINK : A_NORMAL;
    bool bright = foregroundNumber(byte) >= 8;
    if (!colours_) {
      if (backgroundNumber(byte) != 0) style.attributes |= A_REVERSE;
      if (bright) style.attributes |= A_BOLD;
      continue;
    }
    int foregroundIndex = sixteen_ ? foregroundNumber(byte) : foregroundNumber(byte) & 7;
    // The XOR gives 7 on 0 pair 0. With 16 colours, 0x1F gets (15 ^ 7) * 8 + 1 = 65, and the
    // highest pair is 127.
    style.pair = static_cast<short>((foregroundIndex ^ 7) * 8 + backgroundNumber(byte));
    if (style.pair != 0) {
      init_pair(style.pair, static_cast<short>(foregroundColour(byte)),
                static_cast<short>(backgroundColour(byte)));
    }
    if (bright && !sixteen_) style.attributes |= A_BOLD;
  }
}

std::string CursesColours::printedStyle(std::uint8_t attribute) const {
  std::string out;
  appendCapability(out, capability("sgr0"));
  const Style& style = styles_[attribute];
  if (style.attributes & A_BOLD) appendCapability(out, capability("bold"));
  if (style.attributes & A_BLINK) appendCapability(out, capability("blink"));
  if (style.attributes & A_REVERSE) appendCapability(out, capability("rev"));
  const char* foreground = capability("setaf");
  const char* background = capability("setab");
  if (colours_ && foreground != nullptr && background != nullptr) {
    appendCapability(out, tiparm(foreground, foregroundColour(attribute)));
    appendCapability(out, tiparm(background, backgroundColour(attribute)));
  }
  return out;
}

}  // namespace platform
