#include "sorting/filter_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "test_support/file_bytes.h"
#include "test_support/temporary_directory.h"

namespace sorting {
namespace {

// A record whose fields read back as the given texts, blank-filled.
files::ListRecord recordOf(std::string_view key, std::string_view fieldA, std::string_view fieldB) {
  files::ListRecord record;
  const auto put = [](auto& field, std::string_view text) {
    field.fill(' ');
    std::copy(text.begin(), text.begin() + std::min(text.size(), field.size()), field.begin());
  };
  put(record.keyField, key);
  put(record.fieldA, fieldA);
  put(record.fieldB, fieldB);
  return record;
}

// The lines as the system's sort filter orders them with the program's own
// options, one line a line.
std::vector<std::string> sortedByTheFilter(const std::vector<std::string>& lines) {
  test_support::TemporaryDirectory directory;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  test_support::writeFile(directory.file("in"), text);
  const std::string command =
      "LC_ALL=C sort -f < '" + directory.file("in") + "' > '" + directory.file("out") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  const std::string sorted = test_support::readFile(directory.file("out"));
  std::vector<std::string> out;
  for (std::size_t at = 0; at < sorted.size();) {
    const std::size_t end = sorted.find('\n', at);
    out.push_back(sorted.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Lines that tell folding, its direction and the last resort apart: letters
// of both cases, the characters between the upper and the lower letters,
// bytes above 127, blanks, and lines that are the start of others.
std::vector<std::string> trickyLines() {
  std::vector<std::string> lines = {
      "a",    "A",    "b",    "B",     "_",   "[",   "`",         "{",         "~",     "@",
      "Z",    "z",    "0",    " ",     "a b", "ab",  "aB",        "Ab",        "AB",    "a_",
      "A_",   "a[",   "abc",  "abC",   "ABc", "ab ", "\xE9",      "\xC9",      "e",     "E",
      "\x7F", "\x80", "\xFF", "a\xE9", "aA",  "Aa",  "mixedCase", "MIXEDcase", "mixed", "MIX",
  };
  // And lines of one width over those characters, as the work files' are.
  const std::string alphabet = "aAbB_[`{ zZ\xE9\xC9.09";
  std::mt19937 random(20270103);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 400; ++i) {
    std::string line;
    for (int k = 0; k < 6; ++k) line += alphabet[pick(random)];
    lines.push_back(line);
  }
  return lines;
}

// Whether the watch takes `first` then `second` as in order.
bool watchTakesInOrder(const files::ListRecord& first, const files::ListRecord& second) {
  FilterOrderWatch watch;
  watch.take(first);
  watch.take(second);
  return watch.inOrder();
}

// The order the watch gives two records: -1 when only `first` may come
// first, 1 when only `second` may, 0 when either may (the same bytes).
int watchOrder(const files::ListRecord& first, const files::ListRecord& second) {
  const bool forwards = watchTakesInOrder(first, second);
  const bool backwards = watchTakesInOrder(second, first);
  EXPECT_TRUE(forwards || backwards) << "neither order is in order";
  return forwards && backwards ? 0 : (forwards ? -1 : 1);
}

// The bytes of a record's values one after the other at their full widths,
// key first: what the filter orders by, since the quotes and commas between
// them stand at the same places in every work-file line.
std::string lineOf(const files::ListRecord& record) {
  return std::string(record.keyField.begin(), record.keyField.end()) +
         std::string(record.fieldA.begin(), record.fieldA.end()) +
         std::string(record.fieldB.begin(), record.fieldB.end());
}

files::ListRecord recordOfLine(const std::string& line) {
  files::ListRecord record;
  std::copy_n(line.begin(), record.keyField.size(), record.keyField.begin());
  std::copy_n(line.begin() + 36, record.fieldA.size(), record.fieldA.begin());
  std::copy_n(line.begin() + 66, record.fieldB.size(), record.fieldB.begin());
  return record;
}

// The watch orders records exactly as the filter orders their lines: the
// lines in the filter's order pass the watch, and each two neighbours that
// differ fail it the other way round.
TEST(FilterOrder, TheWatchOrdersRecordsExactlyAsTheSortFilterDoes) {
  const std::vector<std::string> texts = trickyLines();
  std::mt19937 random(99);
  std::uniform_int_distribution<std::size_t> pick(0, texts.size() - 1);
  std::vector<std::string> lines;
  for (const std::string& text : texts) lines.push_back(lineOf(recordOf(text, "A", "B")));
  for (int i = 0; i < 2000; ++i) {
    // Often the same key, so that the other values decide.
    const std::string& key = texts[pick(random) % 8];
    lines.push_back(lineOf(recordOf(key, texts[pick(random)], texts[pick(random)])));
  }
  const std::vector<std::string> byTheFilter = sortedByTheFilter(lines);
  ASSERT_EQ(byTheFilter.size(), lines.size());
  FilterOrderWatch watch;
  for (const std::string& line : byTheFilter) watch.take(recordOfLine(line));
  EXPECT_TRUE(watch.inOrder());
  for (std::size_t at = 0; at + 1 < byTheFilter.size(); ++at) {
    if (byTheFilter[at] == byTheFilter[at + 1]) continue;
    EXPECT_FALSE(
        watchTakesInOrder(recordOfLine(byTheFilter[at + 1]), recordOfLine(byTheFilter[at])))
        << byTheFilter[at] << " / " << byTheFilter[at + 1];
  }
}

TEST(FilterOrder, OrdersAsTheFilterForEachKindOfDifference) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"abc", "abc", 0}, {"abc", "ABD", -1},   {"ABD", "abc", 1},
      {"A", "a", -1},    {"a", "A", 1},       // the last resort: the bytes as they are
      {"a", "_", -1},    {"Z", "[", -1},      // letters folded upwards
      {"aB", "Ab", 1},   {"aBc", "AbD", -1},  // a later difference wins over case
      {"ab", "abc", -1}, {"abc", "AB", 1},    // the shorter key, blank-filled, first
      {"z", "\xE9", -1}, {"\x7F", "\x80", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(watchOrder(recordOf(c.a, "A", "B"), recordOf(c.b, "A", "B")), c.order);
  }
}

// Every two byte values, in each value, at places inside the eight bytes
// compared at once and in the rest after them: letters folded, the rest by
// value, the bytes as they are when nothing else differs.
TEST(FilterOrder, EveryTwoBytesCompareByTheirFoldedValues) {
  const auto fold = [](int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  const files::ListRecord base =
      recordOf("mIxEd CaSe KeY oF tHiRtY-sIx ByTeS.", "fIrSt FiElD", "sEcOnD fIeLd");
  // The place in the line of the three values one after the other.
  for (std::size_t place : {0u, 3u, 7u, 8u, 13u, 16u, 35u, 36u, 44u, 65u, 66u, 95u}) {
    SCOPED_TRACE(place);
    for (int x = 0; x < 256; ++x) {
      for (int y = 0; y < 256; ++y) {
        std::string a = lineOf(base);
        std::string b = a;
        a[place] = static_cast<char>(x);
        b[place] = static_cast<char>(y);
        const int expected = fold(x) != fold(y) ? (fold(x) < fold(y) ? -1 : 1) : (x > y) - (x < y);
        ASSERT_EQ(watchOrder(recordOfLine(a), recordOfLine(b)), expected) << x << " " << y;
      }
    }
  }
}

// The lines of a sorted list of three-value lines, and that list made wrong
// in the ways a hostile or broken filter makes it.
TEST(FilterOrder, TheWatchFindsEveryLineOutOfOrder) {
  std::vector<std::string> keys;
  for (const std::string& line : trickyLines())
    keys.push_back(line + std::string(36 - line.size(), ' '));
  keys = sortedByTheFilter(keys);
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  const auto inOrder = [](const std::vector<std::string>& someKeys) {
    FilterOrderWatch watch;
    for (const std::string& key : someKeys) watch.take(recordOf(key, "FIELD A", "FIELD B"));
    return watch.inOrder();
  };
  EXPECT_TRUE(inOrder(keys));

  std::vector<std::string> twice = keys;
  twice.insert(twice.begin() + 10, keys[10]);
  EXPECT_TRUE(inOrder(twice)) << "equal lines may follow each other";

  std::vector<std::string> reversed(keys.rbegin(), keys.rend());
  EXPECT_FALSE(inOrder(reversed));
  std::vector<std::string> shuffled = keys;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  EXPECT_FALSE(inOrder(shuffled));
  for (std::size_t at : {std::size_t{0}, keys.size() / 2, keys.size() - 2}) {
    SCOPED_TRACE(at);
    std::vector<std::string> swapped = keys;
    std::swap(swapped[at], swapped[at + 1]);
    EXPECT_FALSE(inOrder(swapped));
  }

  // Lines of the same key are ordered by their other values, the last
  // resort too.
  FilterOrderWatch watch;
  watch.take(recordOf("KEY", "b", "2"));
  watch.take(recordOf("KEY", "B", "3"));
  EXPECT_TRUE(watch.inOrder());
  watch.take(recordOf("KEY", "b", "3"));
  EXPECT_TRUE(watch.inOrder());
  watch.take(recordOf("KEY", "B", "3"));
  EXPECT_FALSE(watch.inOrder()) << "\"B\" comes before \"b\" as the last resort";
}

}  // namespace
}  // namespace sorting
