/*
 * Splits a stream of bytes into CSV records through one buffer of fixed size. next() alternates
 * startValue() and readValue() until a value ends its record, and readValue() picks the quoted or
 * the plain reader by the first byte. Values are copied out of the buffer run by run, so that one
 * may extend over several refills; a pointer into the buffer must not be used after fill().
 * Malformed input leaves by exception, in the middle of a record.
 */
#include "csv/csv_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "csv/conversion_refused.h"
#include "csv/separators.h"
#include "csv/transfer_failed.h"

namespace csv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader(platform::ByteSource& source, Limits limits, bool skipByteOrderMark,
                     char separator)
    : source_(source), limits_(limits), separator_(separator), buffer_(new char[kBufferSize]) {
  // The cast keeps the index in 0 to 255: where char is signed, a byte such as 0xFF would
  // otherwise be negative.
  for (char c : {separator, '\n', '\r', '"'}) endsPlainRun_[static_cast<unsigned char>(c)] = true;
  // startValue() refuses a record with more values than the limit, so neither vector has to grow
  // beyond this.
  values_.reserve(limits_.values);
  views_.reserve(limits_.values);
  // The mark may come in more than one read.
  while (!ended_ && end_ < kByteOrderMark.size()) {
    const std::size_t got = readInput(source_, buffer_.get() + end_, kBufferSize - end_);
    if (got == 0) ended_ = true;
    end_ += got;
  }
  byteOrderMark_ = std::string_view(buffer_.get(), end_).starts_with(kByteOrderMark);
  // Without the skip position_ stays 0 and the mark becomes part of the first value.
  if (byteOrderMark_ && skipByteOrderMark) position_ = kByteOrderMark.size();
}

// True when at least one byte is waiting at position_.
bool CsvReader::fill() {
  if (position_ < end_) return true;
  if (ended_) return false;
  // The waiting bytes are used up here, so the buffer can be overwritten from its start.
  position_ = 0;
  end_ = readInput(source_, buffer_.get(), kBufferSize);
  if (end_ == 0) ended_ = true;
  return end_ > 0;
}

void CsvReader::refuse(const std::string& reason) const {
  throw ConversionRefused("line " + std::to_string(recordLine_) + ", column " +
                          std::to_string(count_) + ": " + reason);
}

bool CsvReader::next() {
  count_ = 0;
  anyQuoted_ = false;
  views_.clear();
  // The end is looked for between records, so a final line end starts no further record, while an
  // empty line still gives one with a single empty value.
  if (!fill()) return false;
  recordLine_ = line_;
  while (!readValue(startValue())) {
  }
  for (std::size_t i = 0; i < count_; ++i) views_.push_back(values_[i]);
  return true;
}

std::string& CsvReader::startValue() {
  ++count_;
  if (count_ > limits_.values) {
    refuse("more than " + std::to_string(limits_.values) + " values on one line");
  }
  // The strings stay from record to record to reuse their memory, so count_, not values_.size(),
  // tells how many belong to this one.
  if (values_.size() < count_) values_.emplace_back();
  std::string& value = values_[count_ - 1];
  value.clear();
  return value;
}

void CsvReader::append(std::string& value, const char* bytes, std::size_t count) {
  // Checked before the copy, so that a stored value never exceeds the limit.
  if (value.size() + count > limits_.valueBytes) {
    refuse("a value of more than " + std::to_string(limits_.valueBytes) + " bytes");
  }
  value.append(bytes, count);
}

// Reads one value; true when the record ends after it.
bool CsvReader::readValue(std::string& value) {
  // After a separator at the very end there is still an empty value: "a," gives "a" and "".
  if (!fill()) return true;
  if (buffer_[position_] != '"') return readPlainValue(value);
  ++position_;
  anyQuoted_ = true;
  return readQuotedValue(value);
}

bool CsvReader::readQuotedValue(std::string& value) {
  for (;;) {
    if (!fill()) refuse("a quoted value that is never closed");
    const char* start = buffer_.get() + position_;
    const std::size_t available = end_ - position_;
    const char* quote = static_cast<const char*>(std::memchr(start, '"', available));
    const std::size_t run = quote ? static_cast<std::size_t>(quote - start) : available;
    append(value, start, run);
    // Line ends inside quotes must count as well, or later records would be given too low a line
    // number. CR LF counts once, by its LF.
    line_ += std::count(start, start + run, '\n');
    position_ += run;
    if (!quote) continue;
    ++position_;
    // Only the next byte tells a closing quote from the first of a doubled pair, and it may come
    // with the next read. At the end of the input the quote closes the value.
    if (!fill()) return true;
    if (buffer_[position_] != '"') break;
    // A doubled quote stands for one.
    append(value, "\"", 1);
    ++position_;
  }
  const char after = buffer_[position_];
  if (after == separator_) {
    ++position_;
    return false;
  }
  if (after == '\n') {
    ++position_;
    ++line_;
    return true;
  }
  if (after == '\r') {
    ++position_;
    // After a closing quote a CR is accepted only with an LF behind it; a lone one goes on to the
    // refusal below.
    if (fill() && buffer_[position_] == '\n') {
      ++position_;
      ++line_;
      return true;
    }
  }
  // A spreadsheet set to another separator quotes values as well.
  if (isSeparator(after)) throw ConversionRefused(looksSeparatedBy(recordLine_, after, separator_));
  refuse("text after the closing double quote of a value");
}

bool CsvReader::readPlainValue(std::string& value) {
  for (;;) {
    if (!fill()) return true;
    const char* start = buffer_.get() + position_;
    const char* end = buffer_.get() + end_;
    const char* stop = std::find_if(
        start, end, [this](char c) { return endsPlainRun_[static_cast<unsigned char>(c)]; });
    append(value, start, static_cast<std::size_t>(stop - start));
    position_ += static_cast<std::size_t>(stop - start);
    // The run reached the end of the buffer without a stopper, so the value may go on in the next
    // read.
    if (position_ == end_) continue;
    const char stopper = buffer_[position_++];
    if (stopper == separator_) return false;
    switch (stopper) {
      case '\n':
        ++line_;
        return true;
      case '"':
        refuse("a double quote inside a value that does not begin with one");
      default:  // CR: with an LF after it, the end of the record
        if (fill() && buffer_[position_] == '\n') {
          ++position_;
          ++line_;
          return true;
        }
        // A lone CR did stop the run but belongs to the value, so it is put back and the loop goes
        // on: "a\rb" stays one value.
        append(value, "\r", 1);
    }
  }
}

}  // namespace csv
