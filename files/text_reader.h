#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/open_file.h"
#include "files/quoted_line.h"
#include "platform/files/host_files.h"

namespace files {

// A file open for text input: one forward sweep through a 512-byte buffer,
// refilled by one transfer of up to 512 bytes when it is used up. Once the
// file has ended (no byte left, or a Ctrl-Z met), nothing more is read.
class TextReader final : public OpenFile {
 public:
  TextReader(platform::HostFiles& host, std::string fullPath, std::string name, int handle)
      : OpenFile(FileMode::textInput, std::move(fullPath), std::move(name), handle), host_(host) {}

  // The buffered bytes not read yet.
  std::string_view unread() const { return {buffer_.data() + position_, fill_ - position_}; }
  // Moves past `count` of the unread bytes.
  void consume(std::size_t count) { position_ += count; }
  // Reads the next piece when the buffer is used up; false when the file has
  // no byte left. Raises the host's failure.
  bool refill();
  // Whether the buffer holds a NUL or a Ctrl-Z: without either, a scan for
  // the end of a quoted value need only look for the quote.
  bool mayHoldStops() const { return holdsNulOrCtrlZ_; }

  bool ended() const { return ended_; }
  void end() { ended_ = true; }
  // Whether no byte is left or the next one is a Ctrl-Z (which then ends the
  // file). May read the next piece. As ValueReader's peek sees the end; here
  // inline, as the passes ask it after every line.
  bool atEnd() {
    if (ended_) return true;
    if (position_ == fill_ && !refill()) return true;
    if (buffer_[position_] == quoted_line::kCtrlZ) ended_ = true;
    return ended_;
  }

  // The CR LF pairs that ended a value so far.
  std::int64_t linesEnded() const { return linesEnded_; }
  void lineEnded() { ++linesEnded_; }

 private:
  platform::HostFiles& host_;
  std::array<char, kTextBufferSize> buffer_{};
  std::size_t fill_ = 0;
  std::size_t position_ = 0;
  bool holdsNulOrCtrlZ_ = false;
  bool ended_ = false;
  std::int64_t linesEnded_ = 0;
};

}  // namespace files
