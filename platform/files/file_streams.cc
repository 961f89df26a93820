/*
 * Carries bytes through HostFiles handles and compares paths by file identity. InputFile must be
 * opened before it is read; open and the destructor both go through close, which resets the
 * handle, its ownership and info_ together.
 */
#include "platform/files/file_streams.h"

namespace platform {

HostStatus writeWhole(HostFiles& host, int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    // A short write took what the file system would take: the next one,
    // of the rest alone, gives the host's reason for refusing it.
    const CountResult put = host.write(handle, bytes.data(), bytes.size());
    if (!put.ok()) return put.status();
    // Without this exit, a write that takes nothing would be repeated for ever.
    if (put.value() <= 0) return HostFailure::diskFull;
    bytes.remove_prefix(static_cast<std::size_t>(put.value()));
  }
  return {};
}

HostStatus InputFile::open(const std::string& path) {
  close();
  if (path == "-") {
    handle_ = kStandardInput;
  } else {
    const HandleResult opened = host_.openInput(path);
    if (!opened.ok()) return opened.status();
    handle_ = opened.value();
    ownsHandle_ = true;
  }
  HostStatus looked = host_.handleInfo(handle_, info_);
  if (looked.ok() && info_.kind == FileKind::directory) looked = HostFailure::isDirectory;
  // A refused directory's handle is released here, so later reads fail.
  if (!looked.ok()) close();
  return looked;
}

CountResult InputFile::read(char* bytes, std::size_t count) {
  if (handle_ < 0) return HostFailure::other;
  return host_.read(handle_, bytes, count);
}

void InputFile::close() {
  // Standard input is only borrowed, so it stays open.
  if (ownsHandle_) host_.close(handle_);
  handle_ = -1;
  ownsHandle_ = false;
  info_ = FileInfo{};
}

bool sameFile(HostFiles& host, const std::string& first, const std::string& second) {
  FileInfo a;
  FileInfo b;
  // A failed lookup also gives false, so false does not prove two distinct files.
  if (!host.pathInfo(first, a).ok() || !host.pathInfo(second, b).ok()) return false;
  return a.kind != FileKind::missing && b.kind != FileKind::missing && a.device == b.device &&
         a.inode == b.inode;
}

}  // namespace platform
