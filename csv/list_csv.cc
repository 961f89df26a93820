#include "csv/list_csv.h"

#include <array>
#include <cstdio>

#include "cp437/cp437_glyphs.h"
#include "cp437/cp437_text.h"
#include "csv/conversion_refused.h"
#include "csv/csv_writer.h"

namespace files {
namespace {

constexpr const char* kFieldNames[3] = {"first field", "second field", "key"};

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

// What a byte asks of a conversion, as bits: that UTF-8 be decoded (not
// ASCII), a refusal (the sort cannot carry it), an encoding (not printable
// ASCII, so its UTF-8 differs), quotes around the CSV value.
enum ByteClass : unsigned char {
  kNotAscii = 1,
  kUnsortable = 2,
  kNotPrintable = 4,
  kQuoted = 8,
};

constexpr std::array<unsigned char, 256> kByteClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x80) classes[c] |= kNotAscii;
    if (c < 0x20 || c >= 0x7F) classes[c] |= kNotPrintable;
    if (c == '"' || c == '\r' || c == '\n' || c == 0x1A) classes[c] |= kUnsortable;
    if (c == ',' || c == '"' || c == '\r' || c == '\n') classes[c] |= kQuoted;
  }
  return classes;
}();

// The classes of all the bytes of `text`, in one pass that ends early once
// every class has been seen (which also keeps the compiler from turning the
// short loop into slower vector code).
unsigned classesOf(std::string_view text) {
  constexpr unsigned kAll = kNotAscii | kUnsortable | kNotPrintable | kQuoted;
  unsigned seen = 0;
  for (char c : text) {
    seen |= kByteClasses[static_cast<unsigned char>(c)];
    if (seen == kAll) break;
  }
  return seen;
}

std::string codePointName(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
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

class FieldReader {
 public:
  FieldReader(std::span<const std::string_view> values, long long line, CsvCharacters characters)
      : values_(values), line_(line), characters_(characters) {}

  template <std::size_t N>
  void fill(std::array<char, N>& field, std::string_view value, int column) {
    column_ = column;
    std::string_view codes = value;
    unsigned seen = classesOf(value);
    // ASCII is its own code page 437 text.
    if (characters_ == CsvCharacters::utf8 && (seen & kNotAscii)) {
      decoded_.clear();
      decode(value);
      codes = decoded_;
      seen = classesOf(codes);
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
      refuse(std::string("the ") + kFieldNames[column - 1] + " has " +
             std::to_string(codes.size()) + " characters; it holds at most " + std::to_string(N));
    }
    field.fill(' ');
    codes.copy(field.data(), codes.size());
  }

 private:
  void decode(std::string_view value) {
    const platform::Utf8Decoding decoding = platform::appendUtf8AsCp437(decoded_, value);
    if (decoding.problem == platform::Utf8Problem::none) return;
    const std::string position = "character " + std::to_string(decoding.charactersBefore + 1);
    if (decoding.problem == platform::Utf8Problem::invalidUtf8) {
      const std::string windows1252 =
          "if it is Windows-1252, convert it first with iconv -f WINDOWS-1252 -t UTF-8";
      refuse(position + ": the file is not UTF-8; " +
             (looksLikeCodePage437(values_)
                  ? "if it is code page 437, as a list's own bytes are, use --raw; " + windows1252
                  : windows1252));
    }
    std::string glyph;
    platform::appendUtf8(glyph, decoding.character);
    refuse(position + ", " + glyph + " (" + codePointName(decoding.character) +
           "), is not in code page 437");
  }

  [[noreturn]] void refuse(const std::string& reason) const {
    throw ConversionRefused("line " + std::to_string(line_) + ", column " +
                            std::to_string(column_) + ": " + reason);
  }

  std::span<const std::string_view> values_;
  long long line_;
  CsvCharacters characters_;
  int column_ = 0;
  std::string decoded_;
};

}  // namespace

bool isCsvHeader(std::span<const std::string_view> values) {
  return values.size() == 3 && values[0] == "first field" && values[1] == "second field" &&
         values[2] == "key";
}

bool looksLikeHeader(std::span<const std::string_view> values) {
  if (values.size() != 3) return false;
  for (std::string_view value : values) {
    if (value.empty() || value.front() == ' ') return false;
    for (char c : value) {
      const bool letter =
          (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
      if (!letter && c != ' ') return false;
    }
  }
  return true;
}

void appendRecordAsCsv(std::string& out, const ListRecord& record, CsvCharacters characters) {
  const std::string_view fields[3] = {fieldText(record.fieldA), fieldText(record.fieldB),
                                      fieldText(record.keyField)};
  std::string text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) out += ',';
    const std::string_view codes = withoutTrailingBlanks(fields[i]);
    const unsigned seen = classesOf(codes);
    const bool plain = !(seen & kQuoted) && !codes.starts_with(' ');
    if (plain && (characters == CsvCharacters::raw || !(seen & kNotPrintable))) {
      out += codes;  // the common case: printable ASCII that needs no quotes
    } else if (characters == CsvCharacters::raw || !(seen & kNotPrintable)) {
      appendCsvValue(out, codes);
    } else if (plain) {
      // In UTF-8 a value needs quotes only for its commas, quotes and blanks
      // (CR and LF are pictures), so this one is written as it is encoded.
      platform::appendCp437AsUtf8(out, codes);
    } else {
      text.clear();
      platform::appendCp437AsUtf8(text, codes);
      appendCsvValue(out, text);
    }
  }
  out += "\r\n";
}

void recordFromCsv(std::span<const std::string_view> values, long long line,
                   CsvCharacters characters, ListRecord& record) {
  if (values.size() != 3) {
    throw ConversionRefused("line " + std::to_string(line) + " has " +
                            std::to_string(values.size()) +
                            (values.size() == 1 ? " value" : " values") +
                            "; a list record has 3 (first field, second field, key)");
  }
  FieldReader reader(values, line, characters);
  reader.fill(record.fieldA, values[0], 1);
  reader.fill(record.fieldB, values[1], 2);
  reader.fill(record.keyField, values[2], 3);
}

}  // namespace files
