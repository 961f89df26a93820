/*
 * Compares two files byte by byte and says yes only after reading both to the size they reported.
 * Both are opened first without following a link, then kind and size are compared, and the
 * contents last, one chunk at a time. Any failure on the way ends in false, and the handles close
 * themselves on every return.
 */
#include "files/same_content.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace files {
namespace {

using platform::FileAccess;
using platform::FileInfo;
using platform::FileKind;
using platform::HostFiles;
using platform::LinkRule;

constexpr std::size_t kChunk = 64 * 1024;

// A read-only handle, closed when it goes out of scope.
class ReadHandle {
 public:
  ReadHandle(HostFiles& host, const std::string& path) : host_(host) {
    const platform::HandleResult opened =
        host.openExisting(path, FileAccess::readOnly, LinkRule::refuse);
    // A failed open leaves -1, which open() reports and the destructor skips.
    if (opened.ok()) handle_ = opened.value();
  }
  ~ReadHandle() {
    if (handle_ >= 0) host_.close(handle_);
  }
  // A copy would close the same handle a second time.
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;

  bool open() const { return handle_ >= 0; }
  int handle() const { return handle_; }

 private:
  HostFiles& host_;
  int handle_ = -1;
};

// Fills `bytes` from `position` on; false when the file ends first or a read fails.
bool readFully(HostFiles& host, int handle, std::vector<char>& bytes, std::int64_t position) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const platform::CountResult got =
        host.readAt(handle, bytes.data() + filled, bytes.size() - filled,
                    position + static_cast<std::int64_t>(filled));
    // A count of 0 is the end of the file, reached here if it shrank after its size was taken;
    // without this test the loop would never finish.
    if (!got.ok() || got.value() <= 0) return false;
    filled += static_cast<std::size_t>(got.value());
  }
  return true;
}

}  // namespace

bool holdTheSameBytes(HostFiles& host, const std::string& first, const std::string& second) {
  ReadHandle a(host, first);
  ReadHandle b(host, second);
  if (!a.open() || !b.open()) return false;
  FileInfo infoA;
  FileInfo infoB;
  if (!host.handleInfo(a.handle(), infoA).ok() || !host.handleInfo(b.handle(), infoB).ok()) {
    return false;
  }
  if (infoA.kind != FileKind::regular || infoB.kind != FileKind::regular ||
      infoA.size != infoB.size) {
    return false;
  }
  std::vector<char> bytesA;
  std::vector<char> bytesB;
  // For 200000 bytes this makes three chunks of 65536 and one of 3392. Two empty files skip the
  // loop and count as the same.
  for (std::int64_t position = 0; position < infoA.size;) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::int64_t>(kChunk, infoA.size - position));
    bytesA.resize(count);
    bytesB.resize(count);
    if (!readFully(host, a.handle(), bytesA, position) ||
        !readFully(host, b.handle(), bytesB, position)) {
      return false;
    }
    if (std::memcmp(bytesA.data(), bytesB.data(), count) != 0) return false;
    position += static_cast<std::int64_t>(count);
  }
  return true;
}

}  // namespace files
