/*
 * Loads the next piece of a text file, renewing position, fill and stop flag together so they
 * describe the same bytes.
 */
#include "files/text_reader.h"

#include "files/host_error.h"
#include "files/quoted_line.h"

namespace files {

bool TextReader::refill() {
  // Overwrites the buffer from its start, so bytes still unread would be lost.
  const platform::CountResult read = host_.read(handle(), buffer_.data(), buffer_.size());
  if (!read.ok()) raiseHostError(FileAction::read, read.status(), name());
  position_ = 0;
  fill_ = static_cast<std::size_t>(read.value());
  holdsNulOrCtrlZ_ = quoted_line::mayStopQuotedScan({buffer_.data(), fill_});
  if (fill_ == 0) {
    ended_ = true;
    return false;
  }
  return true;
}

}  // namespace files
