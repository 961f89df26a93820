/*
 * Wraps the real host file operations so that tests can make chosen calls fail, fall short or run
 * an action first. The file calls go through match(), which logs the call, runs a waiting hook and
 * then looks for a rule. A rule's failure is returned in place of the real result, and a rule's
 * count cuts a transfer short. Handles are mapped to the path they were opened with, so calls by
 * handle can be matched by path too. Rules and hooks are used up as calls arrive, so the order of
 * calls decides which ones they strike.
 */
#include "test_support/platform/fake_host_files.h"

#include <algorithm>

namespace platform {

// The value is the index, so the names must stand in the order of the HostFailure enumerators.
std::ostream& operator<<(std::ostream& out, HostFailure failure) {
  static constexpr const char* kNames[] = {
      "none",         "notFound",      "notADirectory",  "exists",         "isDirectory",
      "linkRefused",  "accessRefused", "sharingRefused", "writeProtected", "diskFull",
      "fileTooLarge", "noFreeHandle",  "notReady",       "unknownMedium",  "deviceError",
      "noSuchDevice", "nameTooLong",   "badPosition",    "heldByAnother",  "other",
  };
  return out << kNames[static_cast<int>(failure)];
}

// With skip 2 and times 1, two matching calls pass, the third fails and the rule is gone. A times
// of 0 or less keeps the rule for good, and an empty pathPart fits every path.
void FakeHostFiles::failCall(HostCall call, HostFailure failure, int skip, int times,
                             std::string pathPart) {
  rules_.push_back(Rule{call, failure, 0, skip, times, std::move(pathPart)});
}

// HostFailure::none marks a shortening rule: the transfer calls test for it and cap the count
// instead of returning.
void FakeHostFiles::shortenTransfer(HostCall call, std::size_t count, int skip, int times,
                                    std::string pathPart) {
  rules_.push_back(Rule{call, HostFailure::none, count, skip, times, std::move(pathPart)});
}

void FakeHostFiles::alterInfo(std::string pathEnding, std::function<void(FileInfo&)> change) {
  alterations_.emplace_back(std::move(pathEnding), std::move(change));
}

void FakeHostFiles::beforeOpening(std::string pathEnding, std::function<void()> action) {
  beforeOpening_.emplace_back(std::move(pathEnding), std::move(action));
}

void FakeHostFiles::beforeCall(HostCall call, std::string pathEnding,
                               std::function<void()> action) {
  beforeCall_.push_back(Hook{call, std::move(pathEnding), std::move(action)});
}

void FakeHostFiles::alter(const std::string& path, FileInfo& info) const {
  // A missing file stays missing, whatever changes are registered for its path.
  if (info.kind == FileKind::missing) return;
  // Every change whose ending fits is applied in the order registered, so a later one sees what an
  // earlier one did.
  for (const auto& [ending, change] : alterations_) {
    if (path.ends_with(ending)) change(info);
  }
}

// Calls made to fail are counted too, since match() logs before it looks at the rules.
int FakeHostFiles::countOf(HostCall call) const {
  return static_cast<int>(
      std::count_if(log_.begin(), log_.end(), [&](const LoggedCall& c) { return c.call == call; }));
}

// Returns the rule that strikes this call, or nullptr to let it through. The pointer is to fired_,
// so its contents last only until the next call that a rule strikes.
const FakeHostFiles::Rule* FakeHostFiles::match(HostCall call, const std::string& path,
                                                std::size_t count) {
  log_.push_back(LoggedCall{call, path, count});
  for (auto it = beforeCall_.begin(); it != beforeCall_.end(); ++it) {
    if (it->call != call || !path.ends_with(it->pathEnding)) continue;
    // The action is moved out and its hook erased before it runs, so it runs once and may itself
    // make file calls or add hooks without disturbing this loop.
    const std::function<void()> action = std::move(it->action);
    beforeCall_.erase(it);
    action();
    break;
  }
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (it->call != call) continue;
    if (!it->pathPart.empty() && path.find(it->pathPart) == std::string::npos) continue;
    // A rule still skipping uses up one skip and the search goes on, so a later rule may strike
    // the same call.
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    // Copied before the possible erase, which would destroy the rule the caller is about to read.
    fired_ = *it;
    if (it->times > 0 && --it->times == 0) rules_.erase(it);
    return &fired_;
  }
  return nullptr;
}

// An unrecorded handle gives an empty path, which fits only rules with an empty pathPart.
const std::string& FakeHostFiles::pathOf(int handle) const {
  static const std::string kUnknown;
  auto it = handlePaths_.find(handle);
  return it == handlePaths_.end() ? kUnknown : it->second;
}

HandleResult FakeHostFiles::opened(HandleResult handle, const std::string& path) {
  if (handle.ok()) handlePaths_[handle.value()] = path;
  return handle;
}

HandleResult FakeHostFiles::openExisting(const std::string& path, FileAccess access,
                                         LinkRule links) {
  // Rules come before the beforeOpening actions, so an opening made to fail leaves its action
  // waiting for a later one.
  if (const Rule* rule = match(HostCall::openExisting, path, 0)) return rule->failure;
  for (auto it = beforeOpening_.begin(); it != beforeOpening_.end(); ++it) {
    if (!path.ends_with(it->first)) continue;
    const std::function<void()> action = std::move(it->second);
    beforeOpening_.erase(it);
    action();
    break;
  }
  return opened(real_.openExisting(path, access, links), path);
}

HandleResult FakeHostFiles::createNew(const std::string& path, FileAccess access,
                                      NewFilePermissions permissions) {
  if (const Rule* rule = match(HostCall::createNew, path, 0)) return rule->failure;
  return opened(real_.createNew(path, access, permissions), path);
}

HandleResult FakeHostFiles::openInput(const std::string& path) {
  if (const Rule* rule = match(HostCall::openInput, path, 0)) return rule->failure;
  return opened(real_.openInput(path), path);
}

CountResult FakeHostFiles::readAt(int handle, void* bytes, std::size_t count,
                                  std::int64_t position) {
  if (const Rule* rule = match(HostCall::readAt, pathOf(handle), count)) {
    if (rule->failure != HostFailure::none) return rule->failure;
    // The cap can only lower the count: a shortCount of 100 leaves a request for 40 bytes at 40.
    count = std::min(count, rule->shortCount);
  }
  return real_.readAt(handle, bytes, count, position);
}

CountResult FakeHostFiles::writeAt(int handle, const void* bytes, std::size_t count,
                                   std::int64_t position) {
  // A shortened write still passes its first bytes to the real file, while a failing one passes
  // nothing.
  if (const Rule* rule = match(HostCall::writeAt, pathOf(handle), count)) {
    if (rule->failure != HostFailure::none) return rule->failure;
    count = std::min(count, rule->shortCount);
  }
  return real_.writeAt(handle, bytes, count, position);
}

CountResult FakeHostFiles::read(int handle, void* bytes, std::size_t count) {
  if (const Rule* rule = match(HostCall::read, pathOf(handle), count)) {
    if (rule->failure != HostFailure::none) return rule->failure;
    count = std::min(count, rule->shortCount);
  }
  return real_.read(handle, bytes, count);
}

CountResult FakeHostFiles::write(int handle, const void* bytes, std::size_t count) {
  if (const Rule* rule = match(HostCall::write, pathOf(handle), count)) {
    if (rule->failure != HostFailure::none) return rule->failure;
    count = std::min(count, rule->shortCount);
  }
  return real_.write(handle, bytes, count);
}

HostStatus FakeHostFiles::truncate(int handle, std::int64_t length) {
  if (const Rule* rule = match(HostCall::truncate, pathOf(handle), 0)) return rule->failure;
  return real_.truncate(handle, length);
}

HostStatus FakeHostFiles::setPermissions(int handle, const FileInfo& model) {
  if (const Rule* rule = match(HostCall::setPermissions, pathOf(handle), 0)) return rule->failure;
  return real_.setPermissions(handle, model);
}

HostStatus FakeHostFiles::sync(int handle) {
  if (const Rule* rule = match(HostCall::sync, pathOf(handle), 0)) return rule->failure;
  return real_.sync(handle);
}

HostStatus FakeHostFiles::close(int handle) {
  // The rule is looked up while the path is still known. The real close happens even when a
  // failure is reported, and the path is forgotten before the system can reuse the number.
  const Rule* rule = match(HostCall::close, pathOf(handle), 0);
  handlePaths_.erase(handle);
  const HostStatus result = real_.close(handle);
  return rule != nullptr ? HostStatus(rule->failure) : result;
}

HostStatus FakeHostFiles::handleInfo(int handle, FileInfo& info) {
  if (const Rule* rule = match(HostCall::handleInfo, pathOf(handle), 0)) return rule->failure;
  const HostStatus result = real_.handleInfo(handle, info);
  if (result.ok()) alter(pathOf(handle), info);
  return result;
}

HostStatus FakeHostFiles::pathInfo(const std::string& path, FileInfo& info) {
  if (const Rule* rule = match(HostCall::pathInfo, path, 0)) return rule->failure;
  const HostStatus result = real_.pathInfo(path, info);
  if (result.ok()) alter(path, info);
  return result;
}

HostStatus FakeHostFiles::linkInfo(const std::string& path, FileInfo& info) {
  if (const Rule* rule = match(HostCall::linkInfo, path, 0)) return rule->failure;
  const HostStatus result = real_.linkInfo(path, info);
  if (result.ok()) alter(path, info);
  return result;
}

HostStatus FakeHostFiles::unlink(const std::string& path) {
  if (const Rule* rule = match(HostCall::unlink, path, 0)) return rule->failure;
  return real_.unlink(path);
}

// Matched by the old name only. Handles already open keep the path they were opened with, so their
// rules still go by that name.
HostStatus FakeHostFiles::rename(const std::string& from, const std::string& to) {
  if (const Rule* rule = match(HostCall::rename, from, 0)) return rule->failure;
  return real_.rename(from, to);
}

HostStatus FakeHostFiles::syncDirectory(const std::string& path) {
  if (const Rule* rule = match(HostCall::syncDirectory, path, 0)) return rule->failure;
  return real_.syncDirectory(path);
}

HostStatus FakeHostFiles::copyFile(const std::string& from, const std::string& to,
                                   CopyOutcome* outcome) {
  if (const Rule* rule = match(HostCall::copyFile, from, 0)) return rule->failure;
  return real_.copyFile(from, to, outcome);
}

HandleResult FakeHostFiles::lockDirectory(const std::string& path) {
  if (const Rule* rule = match(HostCall::lockDirectory, path, 0)) return rule->failure;
  // Lock handles are recorded like file handles, so a rule on close can pick them out by path.
  return opened(real_.lockDirectory(path), path);
}

HandleResult FakeHostFiles::lockFile(const std::string& path) {
  if (const Rule* rule = match(HostCall::lockFile, path, 0)) return rule->failure;
  return opened(real_.lockFile(path), path);
}

HandleResult FakeHostFiles::shareLockFile(const std::string& path) {
  if (const Rule* rule = match(HostCall::shareLockFile, path, 0)) return rule->failure;
  return opened(real_.shareLockFile(path), path);
}

HostStatus FakeHostFiles::setFileNote(const std::string& path, std::string_view name,
                                      std::string_view text) {
  if (const Rule* rule = match(HostCall::setFileNote, path, 0)) return rule->failure;
  return real_.setFileNote(path, name, text);
}

HostStatus FakeHostFiles::fileNote(const std::string& path, std::string_view name,
                                   std::string& text) {
  if (const Rule* rule = match(HostCall::fileNote, path, 0)) return rule->failure;
  return real_.fileNote(path, name, text);
}

HostStatus FakeHostFiles::removeFileNote(const std::string& path, std::string_view name) {
  if (const Rule* rule = match(HostCall::removeFileNote, path, 0)) return rule->failure;
  return real_.removeFileNote(path, name);
}

// Bypasses match(), so it is neither logged nor open to rules.
std::uint32_t FakeHostFiles::currentUser() { return real_.currentUser(); }

std::string FakeHostFiles::userName(std::uint32_t user) { return real_.userName(user); }

HostStatus FakeHostFiles::currentDirectory(std::string& path) {
  // The call has no path, so a rule with a pathPart never strikes it.
  if (const Rule* rule = match(HostCall::currentDirectory, {}, 0)) return rule->failure;
  // A directory set by the test changes this answer only; relative paths in other calls are passed
  // on as they are.
  if (!currentDirectory_.empty()) {
    path = currentDirectory_;
    return {};
  }
  return real_.currentDirectory(path);
}

HostStatus FakeHostFiles::listDirectory(const std::string& path, std::vector<std::string>& names) {
  if (const Rule* rule = match(HostCall::listDirectory, path, 0)) return rule->failure;
  return real_.listDirectory(path, names);
}

}  // namespace platform
