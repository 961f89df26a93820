#include "test_support/process_group.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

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

// How far a process that was sent SIGSTOP has come.
enum class StopState { stopped, running, ended };

// Every thread of `pid` must show the stop: the signal stops them one by one.
StopState stopStateOf(int pid) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  StatFields process;
  if (!readStat("/proc/" + std::to_string(pid) + "/stat", process) || process.state == 'Z' ||
      process.state == 'X') {
    return StopState::ended;
  }
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    StatFields fields;
    if (!readStat(task.path() / "stat", fields)) continue;  // a thread gone meanwhile
    if (fields.state != 'T' && fields.state != 't') return StopState::running;
  }
  return error ? StopState::ended : StopState::stopped;
}

// Waits until `pid`, sent SIGSTOP, is stopped or has ended. A process in the
// middle of a system call it cannot leave (a sync to the disk, say) stops
// when the call is over; the two minutes are a safety net for a machine that
// is very busy.
bool waitUntilStopped(int pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (;;) {
    const StopState state = stopStateOf(pid);
    if (state != StopState::running) return state == StopState::stopped;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
}

}  // namespace

bool waitUntilSignalPending(int pid, int signalNumber) {
  const std::string status = "/proc/" + std::to_string(pid) + "/status";
  const unsigned long long bit = 1ULL << (signalNumber - 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(status);
    if (!in) return false;
    // Pending for the thread (SigPnd) or for the whole process (ShdPnd), in hex.
    for (std::string line; std::getline(in, line);) {
      char state = '?';
      if (line.rfind("State:", 0) == 0 && std::istringstream(line.substr(6)) >> state &&
          (state == 'Z' || state == 'X')) {
        return false;
      }
      if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
        if (std::stoull(line.substr(7), nullptr, 16) & bit) return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return false;
}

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

bool stopProcess(int pid) { return ::kill(pid, SIGSTOP) == 0 && waitUntilStopped(pid); }

bool stopProcessTree(int pid) {
  const bool signalled = ::kill(pid, SIGSTOP) == 0;
  std::set<int> stopped;
  for (;;) {
    bool more = false;
    for (int child : descendantsOf(pid)) {
      if (stopped.insert(child).second) {
        ::kill(child, SIGSTOP);
        more = true;
      }
    }
    if (!more) break;
  }
  // A descendant that ends meanwhile is no matter; `pid` is.
  for (int child : stopped) waitUntilStopped(child);
  return signalled && waitUntilStopped(pid);
}

}  // namespace test_support
