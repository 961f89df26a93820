/*
 * Answers host file calls from a tree of nodes in memory. Calls that look a path up go through
 * find, which puts the current directory before a relative path and resolves ".."; calls on a
 * handle look its number up in handles_ and work on the node it points to. Each directory owns its
 * entries, while a handle holds only a plain pointer, so a node has to outlive the handles on it.
 * Sequential reads and writes use the positioned ones and then move the handle's position. The
 * set-up calls makeDirectory and putFile walk from the root on their own and refuse "..".
 */
#include "test_support/platform/fake_memory_host_files.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The components of a path, without empty ones and ".".
std::vector<std::string> componentsOf(const std::string& path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  // After the last component, start is one past the size, which ends the loop. "/a//./b" gives a
  // and b; both "/" and an empty path give no components. ".." is kept, for the callers to resolve
  // or refuse.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (!component.empty() && component != ".") components.push_back(std::move(component));
    start = end + 1;
  }
  return components;
}

}  // namespace

MemoryHostFiles::MemoryHostFiles() : root_(std::make_unique<Node>()) {
  root_->directory = true;
  root_->inode = nextInode_++;
}

MemoryHostFiles::~MemoryHostFiles() = default;

// The caller owns the returned node and has to hand it to an entry of the tree at once. Inode
// numbers count up and are not used again after an unlink, so two nodes never share one; the root
// has 1.
MemoryHostFiles::Node* MemoryHostFiles::newNode(bool directory) {
  auto node = std::make_unique<Node>();
  node->directory = directory;
  node->inode = nextInode_++;
  return node.release();
}

// Walks one component at a time and keeps the directories passed on the way. With the current
// directory "/a", "../b" becomes "/a/../b": the walk enters a, steps back to the root and ends at
// b. The output `parent` is left untouched when the walk stops before the last component, when
// that component is "..", and when the path names the root, so callers start it as null.
MemoryHostFiles::Node* MemoryHostFiles::find(const std::string& path, HostFailure& error,
                                             Node** parent, std::string* last) {
  error = HostFailure::none;
  if (path.empty()) {
    error = HostFailure::notFound;
    return nullptr;
  }
  std::string full = path;
  if (path.front() != '/') {
    // A relative path can't be resolved from a current directory that is empty or itself relative,
    // so it names nothing.
    if (currentDirectory_.empty() || currentDirectory_.front() != '/') {
      error = HostFailure::notFound;
      return nullptr;
    }
    full = currentDirectory_ + "/" + path;
  }
  // componentsOf drops the trailing slash, so it is noted here for the check at the end: "f/" must
  // not name a regular file f.
  const bool trailingSlash = full.back() == '/';
  std::vector<std::string> components = componentsOf(full);
  // Nodes have no link to their parent, so the chain serves as the way back for "..". It never
  // loses the root, which makes "/.." the root again.
  std::vector<Node*> chain{root_.get()};
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& name = components[i];
    Node* here = chain.back();
    // Tested before "..", so that "f/.." fails when f is a regular file instead of quietly leading
    // back to its directory.
    if (!here->directory) {
      error = HostFailure::notADirectory;
      return nullptr;
    }
    if (name == "..") {
      if (chain.size() > 1) chain.pop_back();
      continue;
    }
    // Set before the entry is looked up: createNew needs the directory and the name exactly when
    // the entry is missing.
    if (i + 1 == components.size()) {
      if (parent != nullptr) *parent = here;
      if (last != nullptr) *last = name;
    }
    auto it = here->entries.find(name);
    if (it == here->entries.end()) {
      error = HostFailure::notFound;
      return nullptr;
    }
    chain.push_back(it->second.get());
  }
  Node* node = chain.back();
  if (trailingSlash && !node->directory) {
    error = HostFailure::notADirectory;
    return nullptr;
  }
  return node;
}

// The path counts from the root even without a leading slash; the current directory plays no part.
// When it fails half way, the directories already made stay: with a file at /a/f, "a/f/b" returns
// false and leaves /a as it is.
bool MemoryHostFiles::makeDirectory(const std::string& path) {
  Node* here = root_.get();
  for (const std::string& name : componentsOf(path)) {
    if (name == "..") return false;
    // A missing name gets an empty entry here, which the next line fills, so no null node is left
    // in the tree for find to follow.
    auto& entry = here->entries[name];
    if (!entry) entry.reset(newNode(true));
    if (!entry->directory) return false;
    here = entry.get();
  }
  return true;
}

bool MemoryHostFiles::putFile(const std::string& path, std::string bytes) {
  std::vector<std::string> components = componentsOf(path);
  if (components.empty()) return false;
  // All components are checked before the walk, and the entry is touched only once its directory
  // is known to exist, so a refused call leaves the tree unchanged.
  for (const std::string& component : components) {
    if (component == "..") return false;
  }
  const std::string name = components.back();
  components.pop_back();
  Node* here = root_.get();
  for (const std::string& directory : components) {
    auto it = here->entries.find(directory);
    if (it == here->entries.end() || !it->second->directory) return false;
    here = it->second.get();
  }
  auto& entry = here->entries[name];
  if (entry && entry->directory) return false;
  // A file already there keeps its node and inode and only gets new bytes, so handles open on it
  // stay valid and see the new content.
  if (!entry) entry.reset(newNode(false));
  entry->data = std::move(bytes);
  return true;
}

void MemoryHostFiles::setReadSizes(std::vector<std::size_t> sizes) {
  readSizes_ = std::move(sizes);
  // The index must start over, as the old one could lie beyond the end of a shorter list.
  nextReadSize_ = 0;
}

MemoryHostFiles::Handle* MemoryHostFiles::handle(int number) {
  auto it = handles_.find(number);
  return it == handles_.end() ? nullptr : &it->second;
}

HandleResult MemoryHostFiles::openNode(Node* node, FileAccess access) {
  // Numbers are not reused after a close, so a handle used too late fails instead of reaching
  // another file.
  const int number = nextHandle_++;
  handles_[number] = Handle{node, access, 0};
  return number;
}

FileInfo MemoryHostFiles::infoOf(const Node& node) {
  FileInfo info;
  info.kind = node.directory ? FileKind::directory : FileKind::regular;
  info.size = node.directory ? 0 : static_cast<std::int64_t>(node.data.size());
  info.device = 1;
  info.inode = node.inode;
  info.linkCount = 1;
  return info;
}

HandleResult MemoryHostFiles::openExisting(const std::string& path, FileAccess access, LinkRule) {
  // Noted before the lookup, so paths that turn out to be missing are in the list as well.
  // openInput is noted through this call.
  looked_.push_back(path);
  HostFailure error = HostFailure::none;
  Node* node = find(path, error);
  if (node == nullptr) return error;
  if (node->directory) return HostFailure::isDirectory;
  return openNode(node, access);
}

HandleResult MemoryHostFiles::openInput(const std::string& path) {
  return openExisting(path, FileAccess::readOnly);
}

HandleResult MemoryHostFiles::createNew(const std::string& path, FileAccess access,
                                        NewFilePermissions) {
  looked_.push_back(path);
  HostFailure error = HostFailure::none;
  Node* parent = nullptr;
  std::string name;
  // Three outcomes: a node found means the name is taken, a directory included; notFound with a
  // parent means only the last component is missing, and the file can be made; anything else is a
  // failure. A null parent with notFound means that a directory further up is missing or the path
  // is empty, and testing it first keeps path.back() away from an empty string.
  if (find(path, error, &parent, &name) != nullptr) return HostFailure::exists;
  if (parent == nullptr || error != HostFailure::notFound || path.back() == '/') {
    return error != HostFailure::none ? error : HostFailure::notFound;
  }
  Node* node = newNode(false);
  parent->entries[name].reset(node);
  return openNode(node, access);
}

CountResult MemoryHostFiles::readAt(int number, void* bytes, std::size_t count,
                                    std::int64_t position) {
  Handle* h = handle(number);
  if (h == nullptr) return HostFailure::other;
  if (h->access == FileAccess::writeOnly) return HostFailure::other;
  const std::string& data = h->node->data;
  if (position < 0) return HostFailure::badPosition;
  // Reading at or past the end is not a failure but a transfer of 0 bytes. It also keeps the
  // subtraction below from wrapping around.
  if (static_cast<std::size_t>(position) >= data.size()) return 0;
  const std::size_t part = std::min(count, data.size() - static_cast<std::size_t>(position));
  std::memcpy(bytes, data.data() + position, part);
  return static_cast<std::int64_t>(part);
}

CountResult MemoryHostFiles::writeAt(int number, const void* bytes, std::size_t count,
                                     std::int64_t position) {
  Handle* h = handle(number);
  if (h == nullptr) return HostFailure::other;
  if (h->access == FileAccess::readOnly) return HostFailure::other;
  if (position < 0) return HostFailure::badPosition;
  std::string& data = h->node->data;
  const std::size_t end = static_cast<std::size_t>(position) + count;
  // A write past the end fills the gap with zero bytes: 2 bytes at position 5 of a 3-byte file
  // make it 7 bytes long, with zeros at 3 and 4.
  if (data.size() < end) data.resize(end, '\0');
  std::memcpy(data.data() + position, bytes, count);
  return static_cast<std::int64_t>(count);
}

CountResult MemoryHostFiles::read(int number, void* bytes, std::size_t count) {
  Handle* h = handle(number);
  if (h == nullptr) return HostFailure::other;
  // With sizes 1, 0 and 4, reads of 10 bytes ask for 1, 10, 4 and then 1 again. A read takes its
  // turn in the list even when it then fails or finds the end. Only this call is cut; readAt moves
  // all it can.
  if (!readSizes_.empty()) {
    const std::size_t limit = readSizes_[nextReadSize_];
    nextReadSize_ = (nextReadSize_ + 1) % readSizes_.size();
    if (limit > 0) count = std::min(count, limit);
  }
  const CountResult got = readAt(number, bytes, count, h->position);
  if (got.ok()) h->position += got.value();
  return got;
}

CountResult MemoryHostFiles::write(int number, const void* bytes, std::size_t count) {
  Handle* h = handle(number);
  if (h == nullptr) return HostFailure::other;
  const CountResult put = writeAt(number, bytes, count, h->position);
  if (put.ok()) h->position += put.value();
  return put;
}

// Handle positions stay where they are, so a later sequential write beyond the new end fills the
// gap with zeros.
HostStatus MemoryHostFiles::truncate(int number, std::int64_t length) {
  Handle* h = handle(number);
  if (h == nullptr || h->access == FileAccess::readOnly) return HostFailure::other;
  if (length < 0) return HostFailure::badPosition;
  h->node->data.resize(static_cast<std::size_t>(length), '\0');
  return {};
}

HostStatus MemoryHostFiles::sync(int number) {
  return handle(number) == nullptr ? HostStatus(HostFailure::other) : HostStatus();
}

HostStatus MemoryHostFiles::setPermissions(int number, const FileInfo&) {
  return handle(number) == nullptr ? HostStatus(HostFailure::other) : HostStatus();
}

// The node stays in the tree; only the number is forgotten, so closing it a second time fails.
HostStatus MemoryHostFiles::close(int number) {
  return handles_.erase(number) == 1 ? HostStatus() : HostStatus(HostFailure::other);
}

HostStatus MemoryHostFiles::handleInfo(int number, FileInfo& info) {
  Handle* h = handle(number);
  if (h == nullptr) return HostFailure::other;
  info = infoOf(*h->node);
  return {};
}

HostStatus MemoryHostFiles::pathInfo(const std::string& path, FileInfo& info) {
  looked_.push_back(path);
  HostFailure error = HostFailure::none;
  Node* node = find(path, error);
  if (node != nullptr) {
    info = infoOf(*node);
    return {};
  }
  // A missing path counts as a success with a default FileInfo, so callers must look at the info
  // and not only at the status. A regular file used as a directory on the way is still a failure.
  if (error == HostFailure::notFound) {
    info = FileInfo{};
    return {};
  }
  return error;
}

HostStatus MemoryHostFiles::linkInfo(const std::string& path, FileInfo& info) {
  // The tree holds no links.
  return pathInfo(path, info);
}

HostStatus MemoryHostFiles::unlink(const std::string& path) {
  HostFailure error = HostFailure::none;
  Node* parent = nullptr;
  std::string name;
  Node* node = find(path, error, &parent, &name);
  if (node == nullptr) return error;
  if (node->directory) return HostFailure::isDirectory;
  if (parent == nullptr) return HostFailure::notFound;
  // Kept simple: an open file is not removed.
  for (const auto& [number, open] : handles_) {
    // Erasing the entry destroys the node, and an open handle would be left pointing at freed
    // memory.
    if (open.node == node) return HostFailure::other;
  }
  parent->entries.erase(name);
  return {};
}

HostStatus MemoryHostFiles::rename(const std::string&, const std::string&) {
  return HostFailure::other;
}

HostStatus MemoryHostFiles::syncDirectory(const std::string& path) {
  HostFailure error = HostFailure::none;
  Node* node = find(path, error);
  if (node == nullptr) return error;
  return node->directory ? HostStatus() : HostStatus(HostFailure::notADirectory);
}

HostStatus MemoryHostFiles::copyFile(const std::string&, const std::string&, CopyOutcome*) {
  return HostFailure::other;
}

HandleResult MemoryHostFiles::lockDirectory(const std::string&) { return HostFailure::other; }

HandleResult MemoryHostFiles::lockFile(const std::string&) { return HostFailure::other; }

HandleResult MemoryHostFiles::shareLockFile(const std::string&) { return HostFailure::other; }

HostStatus MemoryHostFiles::setFileNote(const std::string&, std::string_view, std::string_view) {
  return HostFailure::other;
}

HostStatus MemoryHostFiles::fileNote(const std::string&, std::string_view, std::string&) {
  return HostFailure::other;
}

HostStatus MemoryHostFiles::removeFileNote(const std::string&, std::string_view) {
  return HostFailure::other;
}

// Every file of the tree is the one user's, user 0.
std::uint32_t MemoryHostFiles::currentUser() { return 0; }

std::string MemoryHostFiles::userName(std::uint32_t user) { return std::to_string(user); }

HostStatus MemoryHostFiles::currentDirectory(std::string& path) {
  if (currentDirectory_.empty()) return HostFailure::notFound;
  path = currentDirectory_;
  return {};
}

HostStatus MemoryHostFiles::listDirectory(const std::string& path,
                                          std::vector<std::string>& names) {
  looked_.push_back(path);
  HostFailure error = HostFailure::none;
  Node* node = find(path, error);
  if (node == nullptr) return error;
  if (!node->directory) return HostFailure::notADirectory;
  // Cleared only once the directory is found, so a failed call leaves the caller's list alone. The
  // map hands the names out sorted, without "." and "..", which are never stored.
  names.clear();
  for (const auto& [name, entry] : node->entries) names.push_back(name);
  return {};
}

}  // namespace platform
