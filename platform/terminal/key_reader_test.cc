/*
 * Checks how raw input bytes turn into keys, by sending them through a real pipe to a KeyReader
 * or, in the last test, a BatchTerminal. The table of byte strings goes through keysOf, which
 * closes the writing end before it reads, so that the whole input is there from the start;
 * describe turns the resulting and the expected keys into text to compare. The ScriptKeys tests
 * that hold a pipe of their own mix writes with peek and next, because there the result depends on
 * what has arrived so far. The pipe must outlive its reader, which is given only the descriptor.
 */
#include "platform/terminal/key_reader.h"

#include "keys/escape_sequence_keys.h"
#include "platform/terminal/batch_terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using keys::Key;
using keys::KeyName;

// A pipe whose read end feeds a KeyReader.
class KeyPipe {
 public:
  KeyPipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~KeyPipe() {
    ::close(fds_[0]);
    closeWriter();
  }
  void write(std::string_view bytes) {
    // Nothing reads while this writes, so the bytes must fit the pipe's buffer or the blocking
    // write would hang; the inputs here are at most a few dozen bytes long.
    EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void closeWriter() {
    // The -1 marks the end as closed, so the destructor can call this again after a test has done
    // so without closing the same descriptor number twice.
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }
  int readEnd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

// The reader of a script: the standard sequences, line feeds as Enter.
KeyReader scriptReader(int fd) {
  return KeyReader(fd, keys::KeyDecoder(keys::standardKeySequences(), {.lineFeedIsEnter = true}));
}

// Collects every key that the bytes give, in order, until next() reports the end of input.
std::vector<Key> keysOf(std::string_view bytes) {
  KeyPipe pipe;
  pipe.write(bytes);
  // With the writer still open, next() would wait for more bytes after the last key and the loop
  // would not end.
  pipe.closeWriter();
  KeyReader keyboard = scriptReader(pipe.readEnd());
  std::vector<Key> keys;
  while (auto key = keyboard.next()) keys.push_back(*key);
  return keys;
}

Key ch(int code) { return Key::character(static_cast<std::uint8_t>(code)); }
// The code carries what the name alone leaves open, such as 'x' for altCharacter or 5 for the
// function key F5; it is 0 for names that need none.
Key named(KeyName name, int code = 0) { return Key::named(name, static_cast<std::uint8_t>(code)); }

// Writes each key as its name's number and its code, so a failed comparison prints both lists in
// full: the function key F5 ends in ",5)".
std::string describe(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) {
    text += '(';
    text += std::to_string(static_cast<int>(key.name));
    text += ',';
    text += std::to_string(key.code);
    text += ')';
  }
  return text;
}

TEST(ScriptKeys, DecodesBytesAndSequences) {
  struct Case {
    // A std::string with its own length, because one case is a single zero byte, which a plain C
    // string would take for its end.
    std::string bytes;
    std::vector<Key> keys;
  };
  // Each case is read by a fresh reader, so nothing carries over between them. In "\r\r\n\n" the
  // second carriage return absorbs the first line feed and the last line feed counts alone, which
  // makes three Enters. In "\x1b[1\r" the carriage return breaks off the sequence and is still a
  // key itself. The literal with Alt+7 is split because a hex escape would take the 7 as another
  // digit.
  const Case cases[] = {
      {"aZ9", {ch('a'), ch('Z'), ch('9')}},
      {"\r", {ch(13)}},
      {"\n", {ch(13)}},
      {"\r\n", {ch(13)}},
      {"\r\r\n\n", {ch(13), ch(13), ch(13)}},
      {"\n\r", {ch(13), ch(13)}},
      {std::string("\0", 1), {named(KeyName::ctrl2)}},
      {"\x7f\x08\t", {ch(8), ch(8), ch(9)}},
      {"\x01\x03\x11\x13\x1a\x1c\x1d\x1e\x1f",
       {ch(1), ch(3), ch(17), ch(19), ch(26), ch(28), ch(29), ch(30), ch(31)}},
      {"\x80\xe9\xff", {ch(0x80), ch(0xe9), ch(0xff)}},
      {"\x1b", {ch(27)}},
      // Esc and one key is that key with Alt: a letter or a digit is a key of
      // its own, the others are keys the program does not know.
      {"\x1bx\x1b"
       "7\x1bO",
       {named(KeyName::altCharacter, 'x'), named(KeyName::altCharacter, '7'),
        named(KeyName::altCharacter, 'O')}},
      {"\x1b\x1b", {named(KeyName::unknown)}},
      {"\x1b\r\x1b\x7f\x1b \x1b,",
       {named(KeyName::unknown), named(KeyName::unknown), named(KeyName::unknown),
        named(KeyName::unknown)}},
      {"\x1b\x1b[D\x1b\x1b[11~", {named(KeyName::unknown), named(KeyName::modifiedFunction, 1)}},
      // A sequence cut short or not known is one key that does nothing.
      {"\x1b[", {named(KeyName::unknown)}},
      {"\x1b[1;", {named(KeyName::unknown)}},
      {"\x1bOz", {named(KeyName::unknown)}},
      {"\x1b[?1;2cX", {named(KeyName::unknown), ch('X')}},
      {"\x1b[1\r", {named(KeyName::unknown), ch(13)}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D",
       {named(KeyName::up), named(KeyName::down), named(KeyName::right), named(KeyName::left)}},
      {"\x1bOA\x1bOD", {named(KeyName::up), named(KeyName::left)}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF",
       {named(KeyName::home), named(KeyName::end), named(KeyName::home), named(KeyName::end)}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {named(KeyName::home), named(KeyName::end), named(KeyName::home), named(KeyName::end)}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {named(KeyName::insert), named(KeyName::del), named(KeyName::pageUp),
        named(KeyName::pageDown)}},
      {"\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F",
       {named(KeyName::ctrlLeft), named(KeyName::ctrlRight), named(KeyName::ctrlHome),
        named(KeyName::ctrlEnd)}},
      {"\x1b[5;5~\x1b[6;5~", {named(KeyName::ctrlPageUp), named(KeyName::ctrlPageDown)}},
      {"\x1bOd\x1bOc\x1b[5^",
       {named(KeyName::ctrlLeft), named(KeyName::ctrlRight), named(KeyName::ctrlPageUp)}},
      {"\x1b[1;2D\x1b[3;2~", {named(KeyName::left), named(KeyName::del)}},  // Shift changes nothing
      {"\x1b[1;3D\x1b[1;5A\x1b[3;5~",
       {named(KeyName::unknown), named(KeyName::unknown), named(KeyName::unknown)}},
      {"\x1b[Z", {named(KeyName::shiftTab)}},
      {"\x1bOP\x1bOS\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
       {named(KeyName::function, 1), named(KeyName::function, 4), named(KeyName::function, 1),
        named(KeyName::function, 5), named(KeyName::function, 6), named(KeyName::function, 10),
        named(KeyName::function, 11), named(KeyName::function, 12)}},
      {"\x1b[[A\x1b[[E", {named(KeyName::function, 1), named(KeyName::function, 5)}},
      // The VT220's F13 to F20: Shift+F3 to Shift+F10 on rxvt and the Linux console.
      {"\x1b[25~\x1b[34~",
       {named(KeyName::modifiedFunction, 3), named(KeyName::modifiedFunction, 10)}},
      // rxvt: Shift ($), Ctrl (^) and Ctrl+Shift (@) after the number.
      {"\x1b[7^\x1b[8^\x1b[6^\x1b[3$\x1b[23$\x1b[11^\x1b[7@",
       {named(KeyName::ctrlHome), named(KeyName::ctrlEnd), named(KeyName::ctrlPageDown),
        named(KeyName::del), named(KeyName::modifiedFunction, 11),
        named(KeyName::modifiedFunction, 1), named(KeyName::ctrlHome)}},
      {"\x1b[a\x1b[d\x1bOa", {named(KeyName::up), named(KeyName::left), named(KeyName::unknown)}},
      // The keypad in application mode types what its keys show.
      {"\x1bOp\x1bOy\x1bOk\x1bOn\x1bOM", {ch('0'), ch('9'), ch('+'), ch('.'), ch(13)}},
      {"\x1bO5D\x1b[5D", {named(KeyName::ctrlLeft), named(KeyName::ctrlLeft)}},
      {"\x1b[1;2P\x1b[15;5~\x1b[24;3~",
       {named(KeyName::modifiedFunction, 1), named(KeyName::modifiedFunction, 5),
        named(KeyName::modifiedFunction, 12)}},
      {"\x1b[99~\x1b[?1;2c", {named(KeyName::unknown), named(KeyName::unknown)}},
      {"a\x1b[Db", {ch('a'), named(KeyName::left), ch('b')}},
  };
  for (const Case& c : cases) {
    // The message leaves out the first byte; substr(1) throws on an empty string, so a case needs
    // at least one byte.
    EXPECT_EQ(describe(keysOf(c.bytes)), describe(c.keys))
        << "bytes of length " << c.bytes.size() << ": " << c.bytes.substr(1);
  }
}

TEST(ScriptKeys, OverlongSequenceTypesNothing) {
  // 43 bytes of one sequence and then a letter: the surplus digits must not come out as typed
  // characters, and reading must pick up again right after the "~".
  std::string bytes = "\x1b[" + std::string(40, '1') + "~a";
  EXPECT_EQ(describe(keysOf(bytes)), describe({named(KeyName::unknown), ch('a')}));
}

TEST(ScriptKeys, PeekSeesWaitingKeysWithoutTakingOrWaiting) {
  KeyPipe pipe;
  KeyReader keyboard = scriptReader(pipe.readEnd());
  EXPECT_EQ(keyboard.peek(), std::nullopt);  // open pipe, nothing written: no waiting
  pipe.write("\x1b[Dx");
  // The second peek must give the same key as the first, and 'x' shows only once next() has taken
  // the arrow.
  EXPECT_EQ(keyboard.peek(), named(KeyName::left));
  EXPECT_EQ(keyboard.peek(), named(KeyName::left));
  EXPECT_EQ(keyboard.next(), named(KeyName::left));
  EXPECT_EQ(keyboard.peek(), ch('x'));
  EXPECT_EQ(keyboard.next(), ch('x'));
  EXPECT_EQ(keyboard.peek(), std::nullopt);
}

TEST(ScriptKeys, EscAtTheEndOfWhatWasWrittenIsEscOnceNothingFollows) {
  KeyPipe pipe;
  KeyReader keyboard = scriptReader(pipe.readEnd());
  pipe.write("\x1b");
  EXPECT_EQ(keyboard.peek(), std::nullopt);  // undecided yet
  EXPECT_EQ(keyboard.next(), ch(27));        // decided after a short wait
  // Esc has already been delivered, so these bytes can no longer complete ESC [ C, the right
  // arrow, and count as two characters.
  pipe.write("[C");
  EXPECT_EQ(keyboard.next(), ch('['));
  EXPECT_EQ(keyboard.next(), ch('C'));
}

// Enter is delivered before the line feed arrives, so the reader has to remember the carriage
// return from one read to the next; peek then skips the line feed and shows 'q'.
TEST(ScriptKeys, LineFeedAfterCarriageReturnIsDroppedAcrossWrites) {
  KeyPipe pipe;
  KeyReader keyboard = scriptReader(pipe.readEnd());
  pipe.write("\r");
  EXPECT_EQ(keyboard.next(), ch(13));
  pipe.write("\nq");
  EXPECT_EQ(keyboard.peek(), ch('q'));
  EXPECT_EQ(keyboard.next(), ch('q'));
}

TEST(ScriptKeys, DiscardDropsWhatIsWaitingAndEndOfInputEndsKeys) {
  KeyPipe pipe;
  KeyReader keyboard = scriptReader(pipe.readEnd());
  pipe.write("abc\x1b[D");
  EXPECT_EQ(keyboard.next(), ch('a'));
  // Drops 'b', 'c' and the arrow, whether or not the reader had already fetched their bytes; keys
  // written later still arrive.
  keyboard.discard();
  EXPECT_EQ(keyboard.peek(), std::nullopt);
  pipe.write("z");
  pipe.closeWriter();
  EXPECT_EQ(keyboard.next(), ch('z'));
  EXPECT_EQ(keyboard.next(), std::nullopt);
  // The end of input is lasting: asking again gives the same answer.
  EXPECT_EQ(keyboard.next(), std::nullopt);
}

TEST(BatchTerminalKeys, EndOfInputIsCtrlC) {
  KeyPipe pipe;
  pipe.write("y");
  pipe.closeWriter();
  // The output descriptor is -1 because the test never presents or finishes a screen.
  BatchTerminal terminal(pipe.readEnd(), -1);
  EXPECT_FALSE(terminal.interactive());
  EXPECT_EQ(terminal.waitKey(), ch('y'));
  // Peeking reports no key at the end of input; only waiting turns the end into Ctrl+C, and does
  // so again on the next call.
  EXPECT_EQ(terminal.peekKey(), std::nullopt);
  EXPECT_EQ(terminal.waitKey(), ch(3));
  EXPECT_EQ(terminal.waitKey(), ch(3));
}

}  // namespace
}  // namespace platform
