/*
 * Turns each of the 256 attribute bytes into a curses attribute set and a colour pair. The table
 * is filled once, by start, according to what the terminal offers; printedStyle reads the same
 * table and flags to build escape strings, so it too depends on start having run.
 */
#include "platform/terminal/curses_colours.h"

#include "platform/terminal/terminfo_strings.h"
#include "platform/terminal/text_palette.h"

namespace platform {
namespace {

bool blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }
int foregroundNumber(std::uint8_t attribute) { return attribute & 0x0F; }
int backgroundNumber(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }

}  // namespace

int CursesColours::foregroundColour(std::uint8_t attribute) const {
  int number = foregroundNumber(attribute);
  int colour = terminalColour(number & 7);
  // With 16 colours the bright half sits 8 above the plain one; otherwise the plain colour is
  // returned and start adds bold.
  return sixteen_ && number >= 8 ? colour + 8 : colour;
}

int CursesColours::backgroundColour(std::uint8_t attribute) const {
  return terminalColour(backgroundNumber(attribute));
}

void CursesColours::start() {
  colours_ = has_colors() && start_color() != ERR && COLORS >= 8 && COLOR_PAIRS >= 64;
  sixteen_ = colours_ && COLORS >= 16 && COLOR_PAIRS >= 128;
  // Pair 0 cannot be set up like the others, but curses can be told that it
  // is 7 on 0; so 7 on 0 gets pair 0 and the 8-colour terminals' 64 pairs
  // (0 to 63) are enough for every foreground and background.
  if (colours_) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (std::size_t attribute = 0; attribute < styles_.size(); ++attribute) {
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
    // The XOR with 7 puts 7 on 0 at pair 0. For 0x1E, which is 14 on 1, 16 colours give (14 ^ 7) *
    // 8 + 1 = 73, and 8 colours give (6 ^ 7) * 8 + 1 = 9. The highest is 15 * 8 + 7 = 127, hence
    // the 128 pairs required for sixteen_.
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
  // The reset comes first, as it would clear attributes and colours set before it.
  appendTerminfo(out, terminfoString("sgr0"));
  const Style& style = styles_[attribute];
  if (style.attributes & A_BOLD) appendTerminfo(out, terminfoString("bold"));
  if (style.attributes & A_BLINK) appendTerminfo(out, terminfoString("blink"));
  if (style.attributes & A_REVERSE) appendTerminfo(out, terminfoString("rev"));
  const char* foreground = terminfoString("setaf");
  const char* background = terminfoString("setab");
  if (colours_ && foreground != nullptr && background != nullptr) {
    appendTerminfo(out, tiparm(foreground, foregroundColour(attribute)));
    appendTerminfo(out, tiparm(background, backgroundColour(attribute)));
  }
  return out;
}

}  // namespace platform
