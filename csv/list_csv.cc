#include "csv/list_csv.h"

#include <array>
#include <cstdio>

#include "base/byte_block.h"
#include "cp437/cp437_glyphs.h"
#include "cp437/cp437_text.h"
#include "csv/conversion_refused.h"
#include "csv/csv_writer.h"

namespace csv {
namespace {

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The name of a byte that the work files of the sort cannot carry, or none.
const char* unsortableByteName(char c) {
  switch (c) {
    case '"':
      return "code 34 (a double quote)";
    case '\r':
      return "code 13 (CR)";
    case '\n':
      return "code 10 (LF)";
    case '\x1a':
      return "code 26 (Ctrl-Z)";
    default:
      return nullptr;
  }
}

// What a byte asks of a conversion, as bits: that it be converted (not
// ASCII), a refusal (the sort cannot carry it), an encoding in UTF-8 (not
// printable ASCII, so its UTF-8 differs), quotes around the CSV value (the
// separator, a double quote, CR, LF).
enum ByteClass : unsigned char {
  kNotAscii = 1,
  kUnsortable = 2,
  kNotPrintable = 4,
  kQuoted = 8,
};

using ByteClasses = std::array<unsigned char, 256>;

// The classes of every byte, in a CSV separated by `separator`.
constexpr ByteClasses byteClasses(char separator) {
  ByteClasses classes{};
  for (std::size_t c = 0; c < classes.size(); ++c) {
    if (c >= 0x80) classes[c] |= kNotAscii;
    if (c < 0x20 || c >= 0x7F) classes[c] |= kNotPrintable;
    if (c == '"' || c == '\r' || c == '\n' || c == 0x1A) classes[c] |= kUnsortable;
    if (c == '"' || c == '\r' || c == '\n') classes[c] |= kQuoted;
  }
  classes[static_cast<unsigned char>(separator)] |= kQuoted;
  return classes;
}

// The tables of the four separators.
constexpr ByteClasses kComma = byteClasses(','), kSemicolon = byteClasses(';'),
                      kTab = byteClasses('\t'), kBar = byteClasses('|');

const ByteClasses& classesFor(char separator) {
  switch (separator) {
    case ';':
      return kSemicolon;
    case '\t':
      return kTab;
    case '|':
      return kBar;
    default:
      return kComma;
  }
}

// The classes of all the bytes of a value shorter than a block, in one pass
// that ends early once every class has been seen (which also keeps the
// compiler from turning the short loop into slower vector code).
unsigned classesOfBytes(std::string_view text, const ByteClasses& classes) {
  constexpr unsigned kAll = kNotAscii | kUnsortable | kNotPrintable | kQuoted;
  unsigned seen = 0;
  for (char c : text) {
    seen |= classes[static_cast<unsigned char>(c)];
    if (seen == kAll) break;
  }
  return seen;
}

// The classes of all the bytes of `text`, whose `classes` are those of a CSV
// separated by `separator`: a value of a block or more is looked at a block
// at a time, each class a block of marks.
unsigned classesOf(std::string_view text, const ByteClasses& classes, char separator) {
  namespace block = base::byte_block;
  if (text.size() < block::kSize) return classesOfBytes(text, classes);
  block::Block notAscii{}, notPrintable{}, quoted{}, unsortable{};
  const auto mark = [&](block::Block bytes) {
    const block::Block high = ~block::below(bytes, 0x80);
    notAscii |= high;
    notPrintable |= high | block::below(bytes, 0x20) | block::equalTo(bytes, 0x7F);
    const block::Block quotes =
        block::equalTo(bytes, '"') | block::equalTo(bytes, '\r') | block::equalTo(bytes, '\n');
    quoted |= quotes | block::equalTo(bytes, static_cast<unsigned char>(separator));
    unsortable |= quotes | block::equalTo(bytes, 0x1A);
  };
  // The blocks that cover the value, the last one perhaps taking in some
  // bytes of the one before it again.
  const char* bytes = text.data();
  for (std::size_t offset = 0; offset + block::kSize < text.size(); offset += block::kSize) {
    mark(block::load(bytes + offset));
  }
  mark(block::load(bytes + text.size() - block::kSize));
  return (block::any(notAscii) ? kNotAscii : 0) | (block::any(notPrintable) ? kNotPrintable : 0) |
         (block::any(quoted) ? kQuoted : 0) | (block::any(unsortable) ? kUnsortable : 0);
}

std::string codePointName(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
}

// A character as a refusal names it: "€ (U+20AC)"; a control character by its
// number alone, so that the message sends no control to the terminal.
std::string characterName(char32_t character) {
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return codePointName(character);
  std::string name;
  cp437::appendUtf8(name, character);
  return name + " (" + codePointName(character) + ")";
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether a line that is not UTF-8 looks like code page 437, the characters
// of a list itself, rather than Windows-1252, which spreadsheets write. Told
// conservatively: every byte beyond ASCII is one of the code page's letters
// and signs (128 to 165) or box lines (176 to 223), and one of them is a byte
// that Windows-1252 has no character for (129 ü, 141 ì, 143 Å, 144 É, 157 ¥),
// or a small letter of the code page that Windows-1252 has as a sign, between
// two letters (B„cker, 132 ä). Windows-1252 text with its small accented
// letters (224 to 255) never passes.
bool looksLikeCodePage437(std::span<const std::string_view> values) {
  constexpr std::string_view kNotInWindows1252 = "\x81\x8D\x8F\x90\x9D";
  constexpr std::string_view kSmallLettersThatAreSigns =
      "\x82\x84\x85\x86\x87\x88\x89\x8B\x91\x93\x94\x95\x98";
  bool evidence = false;
  for (std::string_view value : values) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      const auto code = static_cast<unsigned char>(value[i]);
      if (code < 0x80) continue;
      if (code > 0xDF || (code > 0xA5 && code < 0xB0)) return false;
      if (kNotInWindows1252.find(value[i]) != std::string_view::npos) evidence = true;
      if (kSmallLettersThatAreSigns.find(value[i]) != std::string_view::npos && i > 0 &&
          i + 1 < value.size() && isAsciiLetter(value[i - 1]) && isAsciiLetter(value[i + 1])) {
        evidence = true;
      }
    }
  }
  return evidence;
}

constexpr std::string_view kUseRaw = "if it is code page 437, as a list's own bytes are, use --raw";

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is
// none.
std::size_t utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Whether a line read in an eight-bit set is UTF-8 after all: it has bytes
// beyond ASCII, and all of them make up UTF-8 sequences (text of those sets
// rarely does: é is followed by a letter, not by a byte of 128 to 191).
bool looksLikeUtf8(std::span<const std::string_view> values) {
  bool beyondAscii = false;
  for (std::string_view value : values) {
    for (std::size_t i = 0; i < value.size();) {
      if (static_cast<unsigned char>(value[i]) < 0x80) {
        ++i;
        continue;
      }
      const std::size_t length = utf8SequenceLength(value.substr(i));
      if (length == 0) return false;
      beyondAscii = true;
      i += length;
    }
  }
  return beyondAscii;
}

// Whether the UTF-8 sequence of `length` at the start of `text` is one of the
// control characters U+0080 to U+009F.
bool isUtf8Control(std::string_view text, std::size_t length) {
  return length == 2 && static_cast<unsigned char>(text[0]) == 0xC2 &&
         static_cast<unsigned char>(text[1]) < 0xA0;
}

}  // namespace

bool looksLikeHeader(std::span<const std::string_view> values) {
  if (values.size() != 3) return false;
  for (std::string_view value : values) {
    if (value.empty() || value.front() == ' ') return false;
    for (char c : value) {
      const bool letter = isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80;
      if (!letter && c != ' ') return false;
    }
  }
  return true;
}

CsvLineWriter::CsvLineWriter(const CsvLayout& layout)
    : layout_(layout),
      byteClasses_(&classesFor(layout.separator)),
      crLf_(layout.lineEnd == "\r\n"),
      // Printable ASCII is itself in every set, ASCII in the eight-bit sets,
      // and raw text is its bytes.
      convertedClasses_(layout.characters == CsvCharacters::utf8  ? kNotPrintable
                        : layout.characters == CsvCharacters::raw ? 0
                                                                  : kNotAscii) {
  if (isEightBit(layout.characters)) eightBit_.emplace(layout.characters);
}

void CsvLineWriter::append(std::string& out, const files::ListRecord& record,
                           std::int64_t recordNumber) {
  const std::string_view fields[3] = {files::fieldText(record.fieldA),
                                      files::fieldText(record.fieldB),
                                      files::fieldText(record.keyField)};
  // Held apart from the members, which every write to `out` might change as
  // far as the compiler knows.
  const ByteClasses& classes = *byteClasses_;
  const char separator = layout_.separator;
  const ColumnFields columns = layout_.columns;
  const unsigned converted = convertedClasses_;
  for (std::size_t column = 0; column < 3; ++column) {
    if (column > 0) out += separator;
    const std::string_view codes = withoutTrailingBlanks(fields[columns[column]]);
    const unsigned seen = classesOf(codes, classes, separator);
    const bool plain = !(seen & kQuoted) && !codes.starts_with(' ');
    if (!(seen & converted)) {
      if (plain) {
        out += codes;  // the common case: no conversion and no quotes
      } else {
        appendCsvValue(out, codes, separator);
      }
    } else if (eightBit_) {
      appendEightBit(out, codes, recordNumber, column + 1);
    } else if (plain) {
      // In UTF-8 a value needs quotes only for its separators, quotes and
      // blanks (CR and LF are pictures), so this one is written as it is
      // encoded.
      cp437::appendCp437AsUtf8(out, codes);
    } else {
      text_.clear();
      cp437::appendCp437AsUtf8(text_, codes);
      appendCsvValue(out, text_, separator);
    }
  }
  // CR LF as a constant, which the string appends inline.
  if (crLf_) {
    out += "\r\n";
  } else {
    out += layout_.lineEnd;
  }
}

void CsvLineWriter::appendEightBit(std::string& out, std::string_view codes,
                                   std::int64_t recordNumber, std::size_t column) {
  text_.resize(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(codes[i]);
    const std::optional<std::uint8_t> byte = eightBit_->byteOf(code);
    if (!byte) {
      std::string glyph;
      cp437::appendUtf8(glyph, cp437::cp437Glyph(code));
      throw ConversionRefused("record " + std::to_string(recordNumber) + ", column " +
                              std::to_string(column) + ": character " + std::to_string(i + 1) +
                              ", " + glyph + " (code " + std::to_string(code) + "), is not in " +
                              std::string(characterSetName(layout_.characters)));
    }
    text_[i] = static_cast<char>(*byte);
  }
  // The bytes beyond ASCII are no separators, quotes or line ends, so the
  // value needs quotes as the codes would.
  appendCsvValue(out, text_, layout_.separator);
}

CsvRecordReader::CsvRecordReader(const CsvLayout& layout) : layout_(layout) {
  if (isEightBit(layout.characters)) eightBit_.emplace(layout.characters);
}

void CsvRecordReader::fill(std::span<const std::string_view> values, long long line,
                           files::ListRecord& record) {
  if (values.size() != 3) {
    std::string names;
    for (int field : layout_.columns) {
      if (!names.empty()) names += ", ";
      names += fieldName(field);
    }
    throw ConversionRefused(
        "line " + std::to_string(line) + " has " + std::to_string(values.size()) +
        (values.size() == 1 ? " value" : " values") + "; a list record has 3 (" + names + ")");
  }
  values_ = values;
  line_ = line;
  // The columns name each field once.
  for (std::size_t column = 0; column < 3; ++column) {
    column_ = column + 1;
    switch (layout_.columns[column]) {
      case 0:
        fillField(record.fieldA, 0);
        break;
      case 1:
        fillField(record.fieldB, 1);
        break;
      default:
        fillField(record.keyField, 2);
    }
  }
}

template <std::size_t N>
void CsvRecordReader::fillField(std::array<char, N>& field, int fieldNumber) {
  const std::string_view value = values_[column_ - 1];
  // Only the classes that do not depend on the separator are asked for.
  const ByteClasses& classes = kComma;
  std::string_view codes = value;
  unsigned seen = classesOf(value, classes, ',');
  // ASCII is its own code page 437 text in every set.
  if ((seen & kNotAscii) && layout_.characters != CsvCharacters::raw) {
    if (eightBit_) {
      decodeEightBit(value);
    } else {
      decodeUtf8(value);
    }
    codes = decoded_;
    seen = classesOf(codes, classes, ',');
  }
  codes = withoutTrailingBlanks(codes);
  if (seen & kUnsortable) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
      if (const char* name = unsortableByteName(codes[i])) {
        refuse("character " + std::to_string(i + 1) + " is " + name +
               ", which a list record cannot carry through the sort");
      }
    }
  }
  if (codes.size() > N) {
    refuse("the " + std::string(fieldName(fieldNumber)) + " has " + std::to_string(codes.size()) +
           " characters; it holds at most " + std::to_string(N));
  }
  field.fill(' ');
  codes.copy(field.data(), codes.size());
}

void CsvRecordReader::decodeUtf8(std::string_view value) {
  decoded_.clear();
  const cp437::Utf8Decoding decoding = cp437::appendUtf8AsCp437(decoded_, value);
  if (decoding.problem == cp437::Utf8Problem::none) return;
  const std::string position = "character " + std::to_string(decoding.charactersBefore + 1);
  if (decoding.problem == cp437::Utf8Problem::invalidUtf8) {
    const std::string windows1252 = "if it is Windows-1252, use -e windows-1252";
    refuse(
        position + ": the file is not UTF-8; " +
        (looksLikeCodePage437(values_) ? std::string(kUseRaw) + "; " + windows1252 : windows1252));
  }
  refuse(position + ", " + characterName(decoding.character) + ", is not in code page 437");
}

void CsvRecordReader::decodeEightBit(std::string_view value) {
  decoded_.resize(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(value[i]);
    const std::optional<std::uint8_t> code = eightBit_->codeOf(byte);
    if (code) {
      decoded_[i] = static_cast<char>(*code);
      continue;
    }
    const std::string position = "character " + std::to_string(i + 1);
    const std::optional<char32_t> character = eightBit_->characterOf(byte);
    if (!character) {
      refuse(position + " is the byte " + std::to_string(byte) + ", which is no character of " +
             std::string(characterSetName(layout_.characters)) +
             (looksLikeCodePage437(values_) ? "; " + std::string(kUseRaw) : ""));
    }
    refuse(position + ", " + characterName(*character) + ", is not in code page 437" +
           (looksLikeUtf8(values_) ? "; the line looks like UTF-8: if the file is, leave out -e " +
                                         std::string(characterSetArgument(layout_.characters))
                                   : ""));
  }
}

void CsvRecordReader::refuse(const std::string& reason) const {
  throw ConversionRefused("line " + std::to_string(line_) + ", column " + std::to_string(column_) +
                          ": " + reason);
}

std::string CsvRecordReader::shown(std::string_view value) const {
  constexpr std::size_t kMostCharacters = 40;
  std::string text;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < value.size() && characters < kMostCharacters; ++characters) {
    const auto byte = static_cast<std::uint8_t>(value[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      text += value[i++];
    } else if (byte < 0x80) {
      text += '?';
      ++i;
    } else if (layout_.characters == CsvCharacters::raw) {
      cp437::appendCp437AsUtf8(text, value.substr(i++, 1));
    } else if (eightBit_) {
      const std::optional<char32_t> character = eightBit_->characterOf(byte);
      if (character && *character >= 0xA0) {
        cp437::appendUtf8(text, *character);
      } else {
        text += '?';
      }
      ++i;
    } else if (const std::size_t length = utf8SequenceLength(value.substr(i))) {
      text +=
          isUtf8Control(value.substr(i), length) ? std::string_view("?") : value.substr(i, length);
      i += length;
    } else {
      text += '?';
      ++i;
    }
    if (characters + 1 == kMostCharacters && i < value.size()) text += "\u2026";
  }
  return text;
}

}  // namespace csv
