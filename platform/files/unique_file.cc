#include "platform/files/unique_file.h"

#include <random>

namespace platform {
namespace {

constexpr std::string_view kLettersAndDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomLength = 6;
// As many names as mkstemp tries: only another program making names on
// purpose takes them all.
constexpr int kAttempts = 100;

}  // namespace

HandleResult createUniqueFile(HostFiles& host, std::string_view prefix, std::string_view suffix,
                              NewFilePermissions permissions, std::string& path) {
  // The host's source of randomness: names that another user cannot foresee.
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kLettersAndDigits.size() - 1);
  HandleResult made = HostFailure::exists;
  for (int attempt = 0; attempt < kAttempts && made.failure() == HostFailure::exists; ++attempt) {
    path.assign(prefix);
    for (int i = 0; i < kRandomLength; ++i) path += kLettersAndDigits[pick(random)];
    path.append(suffix);
    made = host.createNew(path, FileAccess::writeOnly, permissions);
  }
  return made;
}

}  // namespace platform
