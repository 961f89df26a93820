#include "test_support/process_group.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace test_support {
namespace {

// The fields of /proc/PID/stat that follow the command (which may itself hold
// blanks and parentheses): the state first, then the parent and the group.
struct StatFields {
  std::string command;
  char state = '?';
  int parent = -1;
  int group = -1;
};

bool readStat(const std::filesystem::path& statFile, StatFields& fields) {
  std::ifstream in(statFile);
  std::string line;
  if (!std::getline(in, line)) return false;
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  fields.command = line.substr(open + 1, close - open - 1);
  std::istringstream rest(line.substr(close + 1));
  return static_cast<bool>(rest >> fields.state >> fields.parent >> fields.group);
}

}  // namespace

int processGroupOf(int pid) {
  StatFields fields;
  if (!readStat("/proc/" + std::to_string(pid) + "/stat", fields)) return -1;
  return fields.group;
}

std::vector<std::string> runningProcessesOfGroup(int group) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    StatFields fields;
    if (!readStat(entry.path() / "stat", fields)) continue;  // gone meanwhile
    if (fields.group == group && fields.state != 'Z' && fields.state != 'X') {
      found.push_back(name + " " + fields.command);
    }
  }
  return found;
}

std::vector<int> descendantsOf(int pid) {
  std::multimap<int, int> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    StatFields fields;
    if (readStat(entry.path() / "stat", fields)) children.emplace(fields.parent, std::stoi(name));
  }
  std::vector<int> found;
  std::vector<int> todo = {pid};
  while (!todo.empty()) {
    const int parent = todo.back();
    todo.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto it = first; it != last; ++it) {
      found.push_back(it->second);
      todo.push_back(it->second);
    }
  }
  return found;
}

void stopProcessTree(int pid) {
  ::kill(pid, SIGSTOP);
  std::set<int> stopped;
  for (;;) {
    bool more = false;
    for (int child : descendantsOf(pid)) {
      if (stopped.insert(child).second) {
        ::kill(child, SIGSTOP);
        more = true;
      }
    }
    if (!more) return;
  }
}

}  // namespace test_support
