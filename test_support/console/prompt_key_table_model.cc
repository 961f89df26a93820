/*
 * Tells which edit a key stands for at a prompt, from a table written out by hand. tableRows lists
 * the rows, each a set of keys with one rule; RuleOfEveryKey spreads them over arrays indexed by
 * key name and code; modelledKeyRule looks a key up there. Name and code together identify a key,
 * so a row's keys must carry the code that the lookup will use.
 */
#include "test_support/console/prompt_key_table_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace console {
namespace {

using keys::Key;
using keys::KeyName;

// Ctrl with a letter (either case) or with @ [ \ ] ^ _: the control code.
Key ctrl(char c) { return Key::character(static_cast<std::uint8_t>(c & 0x1f)); }
Key named(KeyName name) { return Key::named(name); }

constexpr Key kEnter = Key::character(13);
constexpr Key kBackspace = Key::character(8);
constexpr Key kTab = Key::character(9);
constexpr Key kEsc = Key::character(27);

struct Row {
  std::vector<Key> keys;
  ModelledKeyRule rule;
};

// The counter is an int because a std::uint8_t could never pass a last of 255, and the loop would
// not end.
void addCharacters(std::vector<Key>& keys, int first, int last) {
  for (int code = first; code <= last; ++code) {
    keys.push_back(Key::character(static_cast<std::uint8_t>(code)));
  }
}

// The number becomes the key's code: F5 is the name function with code 5, Alt+A the name
// altCharacter with code 65.
void addNumbered(std::vector<Key>& keys, KeyName name, int first, int last) {
  for (int number = first; number <= last; ++number) {
    keys.push_back(Key::named(name, static_cast<std::uint8_t>(number)));
  }
}

std::vector<Row> tableRows() {
  using E = ModelledEdit;
  using M = InsertModeAfter;
  std::vector<Row> rows;
  // names is kept as a view, not copied, so it has to be a string literal or other text that
  // outlives the rules.
  const auto row = [&rows](std::vector<Key> keys, E edit, M insertMode, std::string_view names) {
    rows.push_back({std::move(keys), {edit, insertMode, names}});
  };

  std::vector<Key> typed;
  addCharacters(typed, 32, 255);
  for (char letter : {'A', 'D', 'O', 'P', 'Q', 'S', 'V', 'W', 'X', 'Y', 'Z'}) {
    typed.push_back(ctrl(letter));
  }
  row(typed, E::type, M::unchanged,
      "character keys of codes 32 to 255; Ctrl+A, D, O, P, Q, S, V, W, X, Y, Z");
  // Both are code 13, since 'M' is 77 and 77 & 31 is 13. The same key twice in one row passes the
  // check in RuleOfEveryKey.
  row({kEnter, ctrl('M')}, E::endEditing, M::unchanged, "Enter, Ctrl+M");
  row({kBackspace, ctrl('H')}, E::deleteBefore, M::unchanged, "Backspace, Ctrl+H");
  row({named(KeyName::del)}, E::deleteAt, M::unchanged, "Del");
  row({kTab, ctrl('I')}, E::tabBlanks, M::unchanged, "Tab, Ctrl+I");
  row({named(KeyName::insert), ctrl('R')}, E::switchInsertMode, M::switched, "Ins, Ctrl+R");
  row({named(KeyName::left), ctrl(']')}, E::oneLeft, M::off, "Left, Ctrl+]");
  row({named(KeyName::right), ctrl('\\')}, E::oneRight, M::off, "Right, Ctrl+\\");
  row({named(KeyName::home), ctrl('K')}, E::toStart, M::off, "Home, Ctrl+K");
  row({named(KeyName::end), ctrl('N')}, E::toEnd, M::off, "End, Ctrl+N");
  row({named(KeyName::ctrlLeft), ctrl('B')}, E::wordLeft, M::off, "Ctrl+Left, Ctrl+B");
  row({named(KeyName::ctrlRight), ctrl('F')}, E::wordRight, M::off, "Ctrl+Right, Ctrl+F");
  row({named(KeyName::ctrlEnd), ctrl('E')}, E::deleteToEnd, M::off, "Ctrl+End, Ctrl+E");
  row({kEsc, ctrl('U')}, E::deleteLine, M::off, "Esc, Ctrl+U");

  std::vector<Key> ignored = {ctrl('J')};
  addNumbered(ignored, KeyName::function, 1, 12);
  // The effect is that of kUnlisted, but a row of its own gives messages the keys' names and lets
  // a second listing be caught.
  row(ignored, E::nothing, M::unchanged, "Ctrl+J, F1 to F12");

  std::vector<Key> bells = {named(KeyName::up),           named(KeyName::down),
                            named(KeyName::pageUp),       named(KeyName::pageDown),
                            named(KeyName::ctrlHome),     named(KeyName::ctrlPageUp),
                            named(KeyName::ctrlPageDown), named(KeyName::shiftTab)};
  // Ends at F10: F11 and F12 with a modifier are in no row, so they get kUnlisted and ring no
  // bell.
  addNumbered(bells, KeyName::modifiedFunction, 1, 10);
  addNumbered(bells, KeyName::altCharacter, 'A', 'Z');
  addNumbered(bells, KeyName::altCharacter, 'a', 'z');
  addNumbered(bells, KeyName::altCharacter, '0', '9');
  for (char c : {'G', 'L', '^', '_'}) bells.push_back(ctrl(c));
  bells.push_back(named(KeyName::ctrl2));
  row(bells, E::bell, M::unchanged,
      "Up, Down, PgUp, PgDn, Ctrl+Home, Ctrl+PgUp, Ctrl+PgDn, Shift+Tab, Shift, Ctrl or Alt "
      "with F1 to F10, Alt with a letter or a digit, Ctrl+G, Ctrl+L, Ctrl+^, Ctrl+_, Ctrl+2");

  row({ctrl('C'), named(KeyName::ctrlBreak)}, E::breakOff, M::notApplicable, "Ctrl+C, Ctrl+Break");
  // Of the control codes 0 to 31, only 0 and 20 stand in no row and fall to kUnlisted.
  return rows;
}

constexpr ModelledKeyRule kUnlisted{ModelledEdit::nothing, InsertModeAfter::unchanged,
                                    "a key the table does not list"};

// The rule of every key, looked up by its name and code. Each key is in one
// row only (a row may name it twice: Enter is Ctrl+M): a key written into two
// rows is a slip of the model, which then stops at once rather than pick one.
class RuleOfEveryKey {
 public:
  RuleOfEveryKey() {
    const std::vector<Row> rows = tableRows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (const Key& key : rows[r].keys) {
        const auto name = static_cast<std::size_t>(key.name);
        // rowOf_ starts as zeros and means something only where a rule is set. Without the test of
        // the rule first, a new key in row 1 would look as if row 0 had listed it.
        if (rules_[name][key.code] && rowOf_[name][key.code] != r) std::abort();
        rules_[name][key.code] = rows[r].rule;
        rowOf_[name][key.code] = r;
      }
    }
  }
  ModelledKeyRule of(Key key) const {
    // Only characters, function keys and Alt with a character carry a code;
    // any other key is known by its name alone.
    if (key.name != KeyName::character && key.name != KeyName::function &&
        key.name != KeyName::modifiedFunction && key.name != KeyName::altCharacter) {
      key.code = 0;
    }
    const auto name = static_cast<std::size_t>(key.name);
    if (name >= rules_.size() || !rules_[name][key.code]) return kUnlisted;
    return *rules_[name][key.code];
  }

 private:
  // unknown has to stay the highest KeyName: the constructor indexes by name without a range test.
  static constexpr std::size_t kNames = static_cast<std::size_t>(KeyName::unknown) + 1;
  std::array<std::array<std::optional<ModelledKeyRule>, 256>, kNames> rules_{};
  std::array<std::array<std::size_t, 256>, kNames> rowOf_{};
};

}  // namespace

ModelledKeyRule modelledKeyRule(Key key) {
  // Built once, at the first call, so a key listed in two rows aborts there.
  static const RuleOfEveryKey rules;
  return rules.of(key);
}

}  // namespace console
