// The key decoder against the model of what the supported terminals send for
// the keys of the line editor's key table (key_table_model.h): every sequence
// of the model decodes to the model's key, alone and with a key typed after
// it, under the standard table of the batch front end and under the tables
// the interactive front end makes from the descriptions of common TERMs.

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <string>

#include "keys/escape_sequence_keys.h"
#include "keys/key_decoder.h"
#include "platform/terminal/curses_keys.h"
#include "test_support/keys/key_table_model.h"

namespace platform {
namespace {

using keys::CharacterBytes;
using keys::ModelledKey;

std::string shown(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == 27) {
      text += "ESC ";
    } else if (c < 32 || c >= 127) {
      text += '\\';
      text += std::to_string(c);
      text += ' ';
    } else {
      text += static_cast<char>(c);
      text += ' ';
    }
  }
  return text;
}

std::string decoded(const std::optional<keys::DecodedKey>& key) {
  if (!key) return "(waits)";
  return keys::describeKey(key->key) + " of " + std::to_string(key->length);
}

std::string expected(const ModelledKey& key) {
  return keys::describeKey(key.key) + " of " + std::to_string(key.bytes.size());
}

bool onlyAlone(const ModelledKey& key) { return key.label.ends_with("nothing after it"); }

// Every sequence of the model, alone and with a letter typed after it while
// more may follow.
void expectTheModel(const keys::KeyDecoder& decoder, const std::string& where) {
  for (const ModelledKey& key : keys::modelledKeySequences()) {
    EXPECT_EQ(decoded(decoder.decode(key.bytes, false)), expected(key))
        << key.label << ": " << shown(key.bytes) << where;
    if (onlyAlone(key)) continue;
    EXPECT_EQ(decoded(decoder.decode(key.bytes + "a", true)), expected(key))
        << key.label << " and a: " << shown(key.bytes) << where;
  }
}

TEST(KeyDecoderModel, TheStandardTableDecodesEveryModelledSequence) {
  for (CharacterBytes characters : {CharacterBytes::codePage, CharacterBytes::utf8}) {
    for (bool lineFeedIsEnter : {false, true}) {
      const keys::KeyDecoder decoder(keys::standardKeySequences(), {characters, lineFeedIsEnter});
      expectTheModel(decoder, std::string(characters == CharacterBytes::utf8 ? ", UTF-8" : "") +
                                  (lineFeedIsEnter ? ", line feed is Enter" : ""));
    }
  }
}

TEST(KeyDecoderModel, EveryByteIsTheKeyOfItsControlCode) {
  for (CharacterBytes characters : {CharacterBytes::codePage, CharacterBytes::utf8}) {
    for (bool lineFeedIsEnter : {false, true}) {
      const keys::KeyDecoder decoder(keys::standardKeySequences(), {characters, lineFeedIsEnter});
      const int last = characters == CharacterBytes::utf8 ? 127 : 255;
      for (int byte = 0; byte <= last; ++byte) {
        if (byte == 27) continue;
        const std::string bytes(1, static_cast<char>(byte));
        const ModelledKey key{
            bytes, keys::modelledByteKey(static_cast<unsigned char>(byte), lineFeedIsEnter),
            "byte"};
        EXPECT_EQ(decoded(decoder.decode(bytes, false)), expected(key))
            << key.label << " " << byte << (lineFeedIsEnter ? ", line feed is Enter" : "");
      }
    }
  }
}

// The tables of the interactive front end under TERM values whose
// descriptions list some of these keys, and the keypad under all of them.
keys::KeySequenceTable sequencesOf(const char* term) {
  int status = 0;
  EXPECT_EQ(setupterm(term, STDOUT_FILENO, &status), OK) << term;
  keys::KeySequenceTable table = describedKeySequences();
  del_curterm(cur_term);
  return table;
}

TEST(KeyDecoderModel, UnderEveryTermTheKeypadTypesItsDigitsAndSigns) {
  for (const char* term :
       {"xterm", "xterm-256color", "vt100", "vt102", "vt220", "rxvt", "rxvt-unicode-256color",
        "linux", "screen", "screen-256color", "tmux-256color", "ansi", "dumb"}) {
    const keys::KeyDecoder decoder(sequencesOf(term), {CharacterBytes::utf8, false});
    for (const ModelledKey& key : keys::modelledKeypadSequences()) {
      EXPECT_EQ(decoded(decoder.decode(key.bytes, false)), expected(key))
          << key.label << ": " << shown(key.bytes) << ", TERM=" << term;
      EXPECT_EQ(decoded(decoder.decode(key.bytes + "1", true)), expected(key))
          << key.label << " and 1: " << shown(key.bytes) << ", TERM=" << term;
    }
  }
}

TEST(KeyDecoderModel, UnderCommonTermsEveryModelledSequenceIsTheSameKey) {
  for (const char* term : {"xterm-256color", "screen", "tmux-256color"}) {
    expectTheModel(keys::KeyDecoder(sequencesOf(term), {CharacterBytes::utf8, false}),
                   std::string(", TERM=") + term);
  }
}

}  // namespace
}  // namespace platform
