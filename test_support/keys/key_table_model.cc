#include "test_support/keys/key_table_model.h"

#include <algorithm>

namespace keys {
namespace {

const std::string kEsc = "\x1b";
const std::string kCsi = "\x1b[";
const std::string kSs3 = "\x1bO";

// What xterm's modifier parameter says is held with a key.
struct Held {
  int parameter;
  const char* name;
  bool shift;
  bool alt;
  bool ctrl;
};
constexpr Held kHeld[] = {
    {2, "Shift", true, false, false},        {3, "Alt", false, true, false},
    {4, "Shift+Alt", true, true, false},     {5, "Ctrl", false, false, true},
    {6, "Ctrl+Shift", true, false, true},    {7, "Ctrl+Alt", false, true, true},
    {8, "Ctrl+Shift+Alt", true, true, true},
};
constexpr Held kShift = kHeld[0];
constexpr Held kCtrl = kHeld[3];
constexpr Held kCtrlShift = kHeld[4];

// The keys of the cursor and editing keypads. With Ctrl, six of them are keys
// of their own in the key table (Ctrl+Left, Ctrl+Right, Ctrl+Home, Ctrl+End,
// Ctrl+PgUp, Ctrl+PgDn); Shift changes none; Alt or Ctrl with any other makes
// a key that does nothing.
struct PadKey {
  const char* name;
  KeyName plain;
  KeyName withCtrl;
};
constexpr PadKey kUp{"Up", KeyName::up, KeyName::unknown};
constexpr PadKey kDown{"Down", KeyName::down, KeyName::unknown};
constexpr PadKey kRight{"Right", KeyName::right, KeyName::ctrlRight};
constexpr PadKey kLeft{"Left", KeyName::left, KeyName::ctrlLeft};
constexpr PadKey kHome{"Home", KeyName::home, KeyName::ctrlHome};
constexpr PadKey kEnd{"End", KeyName::end, KeyName::ctrlEnd};
constexpr PadKey kPageUp{"PgUp", KeyName::pageUp, KeyName::ctrlPageUp};
constexpr PadKey kPageDown{"PgDn", KeyName::pageDown, KeyName::ctrlPageDown};
constexpr PadKey kInsert{"Ins", KeyName::insert, KeyName::unknown};
constexpr PadKey kDelete{"Del", KeyName::del, KeyName::unknown};

Key padKey(const PadKey& key, const Held* held) {
  if (held == nullptr || (!held->alt && !held->ctrl)) return Key::named(key.plain);
  if (held->alt) return Key::named(KeyName::unknown);
  return Key::named(key.withCtrl);
}

Key functionKey(int number, const Held* held) {
  return Key::named(held == nullptr ? KeyName::function : KeyName::modifiedFunction,
                    static_cast<std::uint8_t>(number));
}

// A text and a number after it, such as F5.
std::string numbered(const char* text, int number) {
  std::string named = text;
  named += std::to_string(number);
  return named;
}

std::string heldName(const Held* held, const std::string& key) {
  return held == nullptr ? key : std::string(held->name) + "+" + key;
}

class Model {
 public:
  std::vector<ModelledKey> keys;

  void add(std::string bytes, Key key, std::string label) {
    for (const ModelledKey& known : keys) {
      if (known.bytes == bytes) return;  // two terminals send it alike
    }
    keys.push_back({std::move(bytes), key, std::move(label)});
  }

  // A cursor key of xterm: CSI or SS3 and a letter, the same with "1;m" or
  // (older xterms) with m alone.
  void xtermLetterKey(char letter, const PadKey& key) {
    add(kCsi + letter, padKey(key, nullptr), std::string(key.name) + " (xterm)");
    add(kSs3 + letter, padKey(key, nullptr), std::string(key.name) + " (xterm, application)");
    for (const Held& held : kHeld) {
      const std::string m = std::to_string(held.parameter);
      const std::string label = heldName(&held, key.name);
      add(kCsi + "1;" + m + letter, padKey(key, &held), label + " (xterm)");
      add(kCsi + m + letter, padKey(key, &held), label + " (older xterm)");
      add(kSs3 + m + letter, padKey(key, &held), label + " (older xterm, application)");
    }
  }

  // F1 to F4 of xterm: SS3 and P to S; with modifiers CSI 1;m and the letter.
  void xtermFunctionKey(char letter, int number) {
    const std::string name = numbered("F", number);
    add(kSs3 + letter, functionKey(number, nullptr), name + " (xterm)");
    add(kCsi + letter, functionKey(number, nullptr), name + " (xterm, CSI form)");
    for (const Held& held : kHeld) {
      const std::string m = std::to_string(held.parameter);
      const std::string label = heldName(&held, name);
      add(kCsi + "1;" + m + letter, functionKey(number, &held), label + " (xterm)");
      add(kCsi + m + letter, functionKey(number, &held), label + " (older xterm)");
      add(kSs3 + m + letter, functionKey(number, &held), label + " (older xterm, application)");
    }
  }

  // A VT220 key, CSI n ~: with xterm's modifiers CSI n;m ~, with rxvt's
  // CSI n $ (Shift), n ^ (Ctrl) and n @ (Ctrl+Shift).
  template <typename KeyOf>
  void tildeKey(int number, const std::string& name, const std::string& terminal, KeyOf keyOf) {
    const std::string n = kCsi + std::to_string(number);
    add(n + "~", keyOf(nullptr), name + " (" + terminal + ")");
    for (const Held& held : kHeld) {
      add(n + ";" + std::to_string(held.parameter) + "~", keyOf(&held),
          heldName(&held, name) + " (xterm)");
    }
    add(n + "$", keyOf(&kShift), heldName(&kShift, name) + " (rxvt)");
    add(n + "^", keyOf(&kCtrl), heldName(&kCtrl, name) + " (rxvt)");
    add(n + "@", keyOf(&kCtrlShift), heldName(&kCtrlShift, name) + " (rxvt)");
  }

  void padTildeKey(int number, const PadKey& key, const std::string& terminal) {
    tildeKey(number, key.name, terminal, [&key](const Held* held) { return padKey(key, held); });
  }
  void functionTildeKey(int number, int function, const std::string& terminal) {
    tildeKey(number, numbered("F", function), terminal,
             [function](const Held* held) { return functionKey(function, held); });
  }
  // rxvt and the Linux console send the VT220's F13 to F20 for Shift+F3 to
  // Shift+F10: any form of them is a function key with a modifier.
  void shiftedFunctionTildeKey(int number, int function) {
    tildeKey(number, numbered("Shift+F", function), "rxvt, Linux console",
             [function](const Held*) { return functionKey(function, &kShift); });
  }
};

// The key that Alt and `key` make, Esc sent first: Alt with a letter or a
// digit, and Alt with a function key, are keys of the key table; Alt with
// anything else does nothing.
Key altWith(Key key) {
  if (key.name == KeyName::function || key.name == KeyName::modifiedFunction) {
    return Key::named(KeyName::modifiedFunction, key.code);
  }
  if (key.name == KeyName::character) {
    const char c = static_cast<char>(key.code);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      return Key::named(KeyName::altCharacter, key.code);
    }
  }
  return Key::named(KeyName::unknown);
}

// Bytes after Esc that start a sequence or a terminal's string, so that Esc
// with them is a key only when nothing follows.
bool startsSomethingLonger(unsigned char byte) {
  return std::string_view("[O]PX^_\x1b").find(static_cast<char>(byte)) != std::string_view::npos;
}

std::vector<ModelledKey> makeModel() {
  Model model;
  const std::pair<char, PadKey> letters[] = {{'A', kUp},   {'B', kDown}, {'C', kRight},
                                             {'D', kLeft}, {'H', kHome}, {'F', kEnd}};
  for (const auto& [letter, key] : letters) model.xtermLetterKey(letter, key);
  const std::pair<char, int> functionLetters[] = {{'P', 1}, {'Q', 2}, {'R', 3}, {'S', 4}};
  for (const auto& [letter, number] : functionLetters) model.xtermFunctionKey(letter, number);

  model.padTildeKey(1, kHome, "Linux console, screen, tmux");
  model.padTildeKey(2, kInsert, "VT220");
  model.padTildeKey(3, kDelete, "VT220");
  model.padTildeKey(4, kEnd, "Linux console, screen, tmux");
  model.padTildeKey(5, kPageUp, "VT220");
  model.padTildeKey(6, kPageDown, "VT220");
  model.padTildeKey(7, kHome, "rxvt");
  model.padTildeKey(8, kEnd, "rxvt");
  // F1 to F12 as the VT220 numbers them: 11 to 15, 17 to 21, 23, 24.
  const int functionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int f = 1; f <= 12; ++f) model.functionTildeKey(functionNumbers[f - 1], f, "VT220");
  const int shiftedNumbers[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int f = 3; f <= 10; ++f) model.shiftedFunctionTildeKey(shiftedNumbers[f - 3], f);

  // rxvt: Shift with an arrow is CSI a to d, Ctrl SS3 a to d.
  const PadKey arrows[] = {kUp, kDown, kRight, kLeft};
  for (int i = 0; i < 4; ++i) {
    const char letter = static_cast<char>('a' + i);
    model.add(kCsi + letter, padKey(arrows[i], &kShift),
              heldName(&kShift, arrows[i].name) + " (rxvt)");
    model.add(kSs3 + letter, padKey(arrows[i], &kCtrl),
              heldName(&kCtrl, arrows[i].name) + " (rxvt)");
  }
  // The Linux console's F1 to F5.
  for (int f = 1; f <= 5; ++f) {
    model.add(kCsi + "[" + static_cast<char>('A' + f - 1), functionKey(f, nullptr),
              numbered("F", f) + " (Linux console)");
  }
  model.add(kCsi + "Z", Key::named(KeyName::shiftTab), "Shift+Tab");
  for (ModelledKey& key : modelledKeypadSequences()) model.add(key.bytes, key.key, key.label);

  // Alt with each of them: Esc first.
  const std::vector<ModelledKey> plain = model.keys;
  for (const ModelledKey& key : plain) {
    model.add(kEsc + key.bytes, altWith(key.key), "Alt+" + key.label);
  }
  // Esc with one byte of the keyboard.
  for (int byte = 0; byte < 128; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    const std::string label = numbered("Alt with byte ", byte);
    model.add(kEsc + static_cast<char>(b), altWith(modelledByteKey(b, false)),
              startsSomethingLonger(b) ? label + ", nothing after it" : label);
  }
  model.add(kEsc, Key::character(27), "Esc, nothing after it");
  return model.keys;
}

bool onlyWhenAlone(const ModelledKey& key) {
  return key.bytes == kEsc || (key.bytes.size() == 2 && key.bytes[0] == '\x1b' &&
                               startsSomethingLonger(static_cast<unsigned char>(key.bytes[1])));
}

}  // namespace

std::vector<ModelledKey> modelledKeypadSequences() {
  // ESC O and a letter per key, as a VT100's keypad in application mode.
  const std::pair<char, char> keypad[] = {
      {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
      {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'n', '.'}, {'k', '+'},
      {'m', '-'}, {'j', '*'}, {'o', '/'}, {'l', ','}, {'X', '='}, {'M', '\r'},
  };
  std::vector<ModelledKey> keys;
  for (const auto& [letter, typed] : keypad) {
    const std::string name = typed == '\r' ? "Enter" : std::string(1, typed);
    keys.push_back({kSs3 + letter, Key::character(static_cast<std::uint8_t>(typed)),
                    "keypad " + name + " (application mode)"});
  }
  return keys;
}

Key modelledByteKey(unsigned char byte, bool lineFeedIsEnter) {
  switch (byte) {
    case 0:
      return Key::named(KeyName::ctrl2);
    case 10:
      return Key::character(lineFeedIsEnter ? 13 : 10);
    case 127:
      return Key::character(8);  // Backspace, as Ctrl+H
    default:
      return Key::character(byte);
  }
}

const std::vector<ModelledKey>& modelledKeySequences() {
  static const std::vector<ModelledKey> model = makeModel();
  return model;
}

std::optional<ModelledKey> modelledKeyAtFront(std::string_view bytes) {
  std::optional<ModelledKey> longest;
  for (const ModelledKey& key : modelledKeySequences()) {
    if (!bytes.starts_with(key.bytes)) continue;
    if (onlyWhenAlone(key) && bytes.size() != key.bytes.size()) continue;
    if (!longest || key.bytes.size() > longest->bytes.size()) longest = key;
  }
  return longest;
}

std::string describeKey(Key key) {
  static const char* const kNames[] = {"character",    "up",       "down",      "left",
                                       "right",        "home",     "end",       "pageUp",
                                       "pageDown",     "insert",   "del",       "ctrlLeft",
                                       "ctrlRight",    "ctrlHome", "ctrlEnd",   "ctrlPageUp",
                                       "ctrlPageDown", "shiftTab", "function",  "modifiedFunction",
                                       "altCharacter", "ctrl2",    "ctrlBreak", "unknown"};
  const auto index = static_cast<std::size_t>(key.name);
  std::string text = index < std::size(kNames) ? kNames[index] : "?";
  if (key.name == KeyName::character || key.name == KeyName::function ||
      key.name == KeyName::modifiedFunction || key.name == KeyName::altCharacter) {
    text += ' ';
    text += std::to_string(key.code);
  }
  return text;
}

}  // namespace keys
