#pragma once
// The line format of the work files, in both directions: three values, each in
// double quotes, separated by commas and ended by CR LF; and the rules by which
// a value is read back, quoted or not. What the format cannot carry is told
// here too, so that a record is refused before it is written.

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace files::quoted_line {

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';
constexpr char kBlank = ' ';
constexpr char kNul = '\0';
// Ends a text file when read; never consumed.
constexpr char kCtrlZ = '\x1a';

// ---- Writing ----

// The bytes of a line of the three values, in the order they are written:
// every byte of the values as it is.
inline std::array<std::string_view, 7> linePieces(std::string_view value1, std::string_view value2,
                                                  std::string_view value3) {
  return {"\"", value1, "\",\"", value2, "\",\"", value3, "\"\r\n"};
}

inline std::size_t lineLength(std::string_view value1, std::string_view value2,
                              std::string_view value3) {
  return value1.size() + value2.size() + value3.size() + 10;
}

// ---- What it carries ----

// Whether a value written in quotes reads back as the same bytes: it holds no
// quote, CR, LF or Ctrl-Z.
bool carries(std::string_view value);

// Whether a value written in quotes reads back as blanks only (or nothing):
// a quote or a Ctrl-Z ends it early, and NUL bytes drop out.
bool readsBackBlank(std::string_view value);

// Whether a buffer of the file holds a NUL or a Ctrl-Z; without either, the
// scan of a quoted value need only look for the closing quote.
bool mayStopQuotedScan(std::string_view bytes);

// ---- Reading ----

// Reads values from a buffered source. The Source gives unread() (the bytes
// buffered and not read yet), consume(count), refill() (false when no byte is
// left), mayHoldStops() (as mayStopQuotedScan of the buffer), ended(), end()
// and lineEnded() (a read has consumed the CR LF that ends a line). A Ctrl-Z
// ends the source and stays unread.
template <typename Source>
class ValueReader {
 public:
  static constexpr int kEnd = -1;

  explicit ValueReader(Source& source) : source_(source) {}

  // The next byte, or kEnd when none is left or it is a Ctrl-Z (which stays).
  int peek() {
    if (source_.ended()) return kEnd;
    if (source_.unread().empty() && !source_.refill()) return kEnd;
    const char c = source_.unread().front();
    if (c == kCtrlZ) {
      source_.end();
      return kEnd;
    }
    return static_cast<unsigned char>(c);
  }
  void advance() { source_.consume(1); }
  // As peek, dropping the NUL bytes that stand before the next byte.
  int peekPastNuls() {
    int c = peek();
    while (c == kNul) {
      advance();
      c = peek();
    }
    return c;
  }

  // One value, quoted or not (blanks skipped before it, NUL bytes dropped);
  // false when the source is at its end. The Sink takes append(bytes, count),
  // appendBlanks(count) and push(byte).
  template <typename Sink>
  bool readValue(Sink& sink) {
    int c = peekPastNuls();
    while (c == kBlank) {
      advance();
      c = peekPastNuls();
    }
    if (c == kEnd) return false;
    if (c == kQuote) {
      advance();
      readQuotedRun(sink);
      finishQuotedValue();
    } else {
      readUnquotedValue(sink);
    }
    return true;
  }

 private:
  // The bytes of a quoted value, after its opening quote, up to and including
  // the closing quote (or up to the end); NUL bytes dropped.
  template <typename Sink>
  void readQuotedRun(Sink& sink) {
    for (;;) {
      if (source_.ended()) return;
      if (source_.unread().empty() && !source_.refill()) return;
      const std::string_view bytes = source_.unread();
      const std::size_t stop = firstStop(bytes, source_.mayHoldStops());
      sink.append(bytes.data(), stop);
      source_.consume(stop);
      if (stop == bytes.size()) continue;
      if (bytes[stop] == kCtrlZ) {
        source_.end();
        return;
      }
      source_.consume(1);  // the closing quote, or a NUL dropped
      if (bytes[stop] == kQuote) return;
    }
  }

  // Where the first quote, NUL or Ctrl-Z stands, or the size; `mayHoldStops`
  // false says the bytes hold no NUL and no Ctrl-Z, which is nearly always so:
  // then memchr finds the quote.
  static std::size_t firstStop(std::string_view bytes, bool mayHoldStops) {
    if (!mayHoldStops) {
      const void* quote = std::memchr(bytes.data(), kQuote, bytes.size());
      return quote != nullptr
                 ? static_cast<std::size_t>(static_cast<const char*>(quote) - bytes.data())
                 : bytes.size();
    }
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] != kQuote && bytes[i] != kNul && bytes[i] != kCtrlZ) ++i;
    return i;
  }

  // After a closing quote: blanks skipped, then a comma or a CR (with the LF
  // right after it) consumed; anything else is left for the next read. NUL
  // bytes drop out here too, wherever they stand.
  void finishQuotedValue() {
    int c = peekPastNuls();
    while (c == kBlank) {
      advance();
      c = peekPastNuls();
    }
    if (c == kComma) {
      advance();
    } else if (c == kCr) {
      advance();
      if (peekPastNuls() == kLf) {
        advance();
        source_.lineEnded();
      }
    }
  }

  // An unquoted value: up to a comma or a CR (with the LF after it) or the
  // end. LFs are skipped, and so is a CR right after a skipped LF. Leading
  // blanks and tabs and trailing blanks are taken off; a value that then
  // starts with a quote is the text between it and the next quote. Trailing
  // blanks are held back as a count, so a long run of them costs no memory
  // unless text follows.
  template <typename Sink>
  void readUnquotedValue(Sink& sink) {
    bool leading = true;
    bool inQuotes = false;
    bool quotesClosed = false;
    bool afterSkippedLf = false;
    std::size_t pendingBlanks = 0;
    for (;;) {
      const int c = peek();
      if (c == kEnd) break;
      advance();
      if (c == kComma) break;
      if (c == kCr) {
        if (afterSkippedLf) {
          afterSkippedLf = false;
          continue;
        }
        if (peekPastNuls() == kLf) {
          advance();
          source_.lineEnded();
        }
        break;
      }
      if (c == kLf) {
        afterSkippedLf = true;
        continue;
      }
      if (c == kNul) continue;
      afterSkippedLf = false;
      if (leading) {
        if (c == kBlank || c == kTab) continue;
        leading = false;
        if (c == kQuote) {
          inQuotes = true;
          continue;
        }
      }
      if (quotesClosed) continue;
      if (inQuotes && c == kQuote) {
        quotesClosed = true;
        sink.appendBlanks(pendingBlanks);
        pendingBlanks = 0;
        continue;
      }
      if (c == kBlank) {
        ++pendingBlanks;
        continue;
      }
      if (pendingBlanks > 0) {
        sink.appendBlanks(pendingBlanks);
        pendingBlanks = 0;
      }
      sink.push(static_cast<char>(c));
    }
  }

  Source& source_;
};

}  // namespace files::quoted_line
