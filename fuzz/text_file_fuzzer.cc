// Fuzzes the reading of work files: any bytes, cut into any transfers, must
// read as the plain model of the reading rules says, value by value (each read
// whole) and through readQuotedFields alike, with the end test agreeing at
// every step, and nothing but the end (62) ever raised.
//
// Input: one byte n (taken modulo 8), n transfer sizes (0: a whole 512-byte
// transfer), three field widths (modulo 40), then the file's bytes. When n
// has its bit of 8 set, the bytes are the values instead: cut into values as
// wide as the fields and written as lines of the work files' shape, so that
// the reading of such lines is fuzzed with every byte value inside them, at
// every place in the buffer, and with whatever is left over as the last line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/raise.h"
#include "files/open_file_table.h"
#include "files/text_file.h"
#include "fuzz/fuzz_support.h"
#include "test_support/files/reference_text_reader.h"
#include "test_support/files/whole_value.h"
#include "test_support/platform/fake_memory_host_files.h"

namespace {

using fuzz::require;

// The code a call raised, or 0 when it returned.
template <typename Call>
int codeRaisedBy(Call call) {
  try {
    call();
  } catch (const errors::RaisedError& error) {
    return static_cast<int>(error.code);
  }
  return 0;
}

std::string stored(const std::string& value, std::size_t width) {
  std::string field = value.substr(0, width);
  field.resize(width, ' ');
  return field;
}

// `bytes` cut into values of the three widths in turn, each between quotes,
// separated by commas, three to a line ended by CR LF; the bytes left over
// for a last value stand after its opening quote, without an end. (Widths
// all 0 leave the bytes as they are.)
std::string asWorkFileLines(std::string_view bytes, const std::size_t (&widths)[3]) {
  if (widths[0] + widths[1] + widths[2] == 0) return std::string(bytes);
  std::string lines;
  for (std::size_t k = 0;; k = (k + 1) % 3) {
    lines += '"';
    if (bytes.size() < widths[k]) {
      lines += bytes;
      return lines;
    }
    lines += bytes.substr(0, widths[k]);
    bytes.remove_prefix(widths[k]);
    lines += k == 2 ? "\"\r\n" : "\",";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto take = [&input]() -> std::uint8_t {
    if (input.empty()) return 0;
    std::uint8_t byte = static_cast<std::uint8_t>(input.front());
    input.remove_prefix(1);
    return byte;
  };
  const std::uint8_t head = take();
  std::vector<std::size_t> sizes(head % 8);
  for (std::size_t& s : sizes) s = take();
  std::size_t widths[3];
  for (std::size_t& w : widths) w = take() % 40;
  std::string content(input);
  if ((head & 8) != 0) content = asWorkFileLines(input, widths);

  platform::MemoryHostFiles host;
  host.makeDirectory("/work");
  host.setCurrentDirectory("/work");
  host.putFile("/work/sortdir3", content);
  host.setReadSizes(sizes);
  files::OpenFileTable table(host);
  files::openWorkFileInput(table, "sortdir3", 1);
  files::openWorkFileInput(table, "SORTDIR3", 2);

  // Value by value, the end test before each.
  files::ReferenceReader model(content);
  std::vector<std::string> values;
  for (;;) {
    require(files::textInputAtEnd(table, 1) == model.atEnd());
    std::optional<std::string> expected = model.value();
    std::string value;
    int code = codeRaisedBy([&] { value = files::readWholeValue(table, 1); });
    if (!expected) {
      require(code == 62);
      // The end stays the end.
      require(files::textInputAtEnd(table, 1));
      require(codeRaisedBy([&] { files::readWholeValue(table, 1); }) == 62);
      break;
    }
    require(code == 0);
    require(value == *expected);
    values.push_back(std::move(value));
  }

  // Three fields at a time into fixed widths; a failure leaves the fields it
  // did not reach as they were.
  files::ReferenceReader endModel(content);
  for (std::size_t i = 0;; i += 3) {
    std::string fields[3];
    for (int k = 0; k < 3; ++k) fields[k].assign(widths[k], '?');
    int code =
        codeRaisedBy([&] { files::readQuotedFields(table, 2, fields[0], fields[1], fields[2]); });
    for (std::size_t k = 0; k < 3; ++k) {
      if (i + k < values.size()) {
        require(fields[k] == stored(values[i + k], widths[k]));
        endModel.value();
      } else {
        require(fields[k] == std::string(widths[k], '?'));
      }
    }
    if (i + 3 > values.size()) {
      require(code == 62);
      break;
    }
    require(code == 0);
    require(files::textInputAtEnd(table, 2) == endModel.atEnd());
  }
  table.closeAllFiles();
  return 0;
}
