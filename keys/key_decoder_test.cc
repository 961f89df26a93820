#include "keys/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "keys/escape_sequence_keys.h"

namespace keys {
namespace {

Key ch(int code) { return Key::character(static_cast<std::uint8_t>(code)); }
Key named(KeyName name, int code = 0) { return Key::named(name, static_cast<std::uint8_t>(code)); }
const Key kUnknown = named(KeyName::unknown);

std::string describe(const std::optional<DecodedKey>& decoded) {
  if (!decoded) return "(wait)";
  std::string text = "(";
  text += std::to_string(static_cast<int>(decoded->key.name));
  text += ',';
  text += std::to_string(decoded->key.code);
  text += ") of ";
  text += std::to_string(decoded->length);
  return text;
}

std::string describe(Key key, std::size_t length) { return describe(DecodedKey{key, length}); }

struct Case {
  std::string bytes;
  bool moreMayFollow;
  std::optional<DecodedKey> expected;  // empty: wait for more
};

void expectDecodes(const KeyDecoder& decoder, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string shown;
    for (const char byte : c.bytes) {
      shown += ' ';
      shown += std::to_string(static_cast<unsigned char>(byte));
    }
    EXPECT_EQ(describe(decoder.decode(c.bytes, c.moreMayFollow)), describe(c.expected))
        << "bytes" << shown << (c.moreMayFollow ? ", more may follow" : "");
  }
}

TEST(KeyDecoder, Utf8CharactersAreTypedAsTheirCodePageCodes) {
  KeyDecoder decoder(standardKeySequences(), {.characters = CharacterBytes::utf8});
  expectDecodes(decoder,
                {
                    {"\xc3\xa9", false, DecodedKey{ch(130), 2}},      // é
                    {"\xe2\x95\x90x", true, DecodedKey{ch(205), 3}},  // ═
                    {"\xe2\x96\x91", false, DecodedKey{ch(176), 3}},  // ░
                    {"\xc2\xa0", false, DecodedKey{ch(255), 2}},      // no-break space
                    {"\xe2\x8c\x82", false, DecodedKey{ch(127), 3}},  // ⌂
                    // No glyph of the code page, or the picture of a control code: nothing.
                    {"\xe2\x82\xac", false, DecodedKey{kUnknown, 3}},  // €
                    {"\xe2\x99\xa5", false, DecodedKey{kUnknown, 3}},  // ♥, the picture of Ctrl+C
                    {"\xf0\x9f\x98\x80", false, DecodedKey{kUnknown, 4}},  // an emoji
                    {"a", false, DecodedKey{ch('a'), 1}},
                    // A byte that does not form a character is taken alone.
                    {"\xc3", true, std::nullopt},
                    {"\xe2\x95", true, std::nullopt},
                    {"\xc3", false, DecodedKey{kUnknown, 1}},
                    {"\xc3\r", true, DecodedKey{kUnknown, 1}},
                    {"\xe2\x95\x1b", true, DecodedKey{kUnknown, 1}},
                    {"\x80\r", true, DecodedKey{kUnknown, 1}},
                    {"\xff", true, DecodedKey{kUnknown, 1}},
                    {"\xc0\xaf", true, DecodedKey{kUnknown, 1}},          // overlong
                    {"\xe0\x80\xaf", true, DecodedKey{kUnknown, 1}},      // overlong
                    {"\xed\xa0\x80", true, DecodedKey{kUnknown, 1}},      // a surrogate
                    {"\xf4\x90\x80\x80", true, DecodedKey{kUnknown, 1}},  // past U+10FFFF
                    // Alt with a character that is no letter or digit does nothing.
                    {"\x1b\xc3\xa9", false, DecodedKey{kUnknown, 3}},
                    {"\x1b\xc3", true, std::nullopt},
                });
}

TEST(KeyDecoder, KeyboardBytesAndWaitsForTheRestOfASequence) {
  KeyDecoder decoder(standardKeySequences(), {});
  expectDecodes(decoder,
                {
                    // In other character sets each byte of 128 or more is its code.
                    {"\xe9\r", false, DecodedKey{ch(0xe9), 1}},
                    {"\xc3", true, DecodedKey{ch(0xc3), 1}},
                    // At a keyboard a line feed is Ctrl+J; carriage return is Enter.
                    {"\n", false, DecodedKey{ch(10), 1}},
                    {"\r", false, DecodedKey{ch(13), 1}},
                    {"\x7f", false, DecodedKey{ch(8), 1}},
                    {std::string(1, '\0'), false, DecodedKey{named(KeyName::ctrl2), 1}},
                    // The start of a sequence waits while more may come.
                    {"\x1b", true, std::nullopt},
                    {"\x1b", false, DecodedKey{ch(27), 1}},
                    {"\x1b[", true, std::nullopt},
                    {"\x1b[1;5", true, std::nullopt},
                    {"\x1bO", true, std::nullopt},
                    {"\x1b[[", true, std::nullopt},
                    {"\x1b\x1b[1", true, std::nullopt},
                    {"\x1bO", false, DecodedKey{named(KeyName::altCharacter, 'O'), 2}},
                    {"\x1b[1;5", false, DecodedKey{kUnknown, 5}},
                    {"\x1b[1;5Dx", true, DecodedKey{named(KeyName::ctrlLeft), 6}},
                    {"\x1b[[Z", true, DecodedKey{kUnknown, 4}},
                    // The longest known sequence is taken, not a shorter one inside it.
                    {"\x1b[15;5~", true, DecodedKey{named(KeyName::modifiedFunction, 5), 7}},
                });
}

// What a terminal sends of its own accord (a title, a status report, a mouse
// click) is one key that does nothing: none of its bytes is typed.
TEST(KeyDecoder, StringsAndMouseReportsTypeNothing) {
  KeyDecoder decoder(standardKeySequences(), {.characters = CharacterBytes::utf8});
  const std::string cutOff = "\x1b]0;" + std::string(600, 'x');
  expectDecodes(decoder, {
                             // OSC, DCS, APC, PM and SOS, ended by BEL or by ST (ESC \).
                             {"\x1b]0;x\x07"
                              "a",
                              true, DecodedKey{kUnknown, 6}},
                             {"\x1bPq\x1b\\a", true, DecodedKey{kUnknown, 5}},
                             {"\x1b_ab\x1b\\", false, DecodedKey{kUnknown, 6}},
                             {"\x1b^ab\x07", false, DecodedKey{kUnknown, 5}},
                             {"\x1bXab\x07", false, DecodedKey{kUnknown, 5}},
                             {"\x1b]11;rgb:0000/0000/0000\x1b\\", false, DecodedKey{kUnknown, 25}},
                             {"\x1b]0;\xc3\xa9\x07", false, DecodedKey{kUnknown, 7}},
                             // Alt with it again: still nothing typed.
                             {"\x1b\x1b]0;x\x07", false, DecodedKey{kUnknown, 7}},
                             // The rest is waited for while it may come.
                             {"\x1b]0;x", true, std::nullopt},
                             {"\x1bPq\x1b", true, std::nullopt},
                             {"\x1b]", true, std::nullopt},
                             {"\x1bP", true, std::nullopt},
                             // When it does not come, what came is taken; the two bytes
                             // alone are Esc with a key, pressed at once.
                             {"\x1b]0;x", false, DecodedKey{kUnknown, 5}},
                             {"\x1bPq\x1b", false, DecodedKey{kUnknown, 4}},
                             {"\x1bP", false, DecodedKey{named(KeyName::altCharacter, 'P'), 2}},
                             {"\x1b]", false, DecodedKey{kUnknown, 2}},
                             // An Esc that does not end the string starts the next key.
                             {"\x1b]0;x\x1b[A", true, DecodedKey{kUnknown, 5}},
                             // A string whose end got lost does not swallow what follows
                             // for ever, even while more keeps coming.
                             {cutOff, true, DecodedKey{kUnknown, 512}},
                             {cutOff.substr(0, 300), true, std::nullopt},
                             // X10 mouse report: ESC [ M and exactly three bytes.
                             {"\x1b[M !!a", true, DecodedKey{kUnknown, 6}},
                             {"\x1b[M\xff\xc3\xa9", true, DecodedKey{kUnknown, 6}},
                             {"\x1b[M !", true, std::nullopt},
                             {"\x1b[M !", false, DecodedKey{kUnknown, 5}},
                             // The SGR form is a CSI sequence like any other.
                             {"\x1b[<0;10;5Ma", true, DecodedKey{kUnknown, 10}},
                         });
}

TEST(KeyDecoder, TheTableDecidesWhatASequenceIs) {
  KeySequenceTable table = standardKeySequences();
  KeyDecoder standard(table, {});
  // The Linux console's description names Esc Tab Shift+Tab; a made-up one
  // gives Esc [ L (insert line, elsewhere) to Ins.
  table.add("\x1b\t", named(KeyName::shiftTab));
  table.add("\x1b[L", named(KeyName::insert));
  KeyDecoder described(table, {});
  EXPECT_EQ(describe(standard.decode("\x1b\t", false)), describe(kUnknown, 2));
  EXPECT_EQ(describe(described.decode("\x1b\t", false)), describe(named(KeyName::shiftTab), 2));
  EXPECT_EQ(describe(standard.decode("\x1b[L", false)), describe(kUnknown, 3));
  EXPECT_EQ(describe(described.decode("\x1b[L", false)), describe(named(KeyName::insert), 3));
}

}  // namespace
}  // namespace keys
