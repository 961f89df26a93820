/*
 * Runs a shell command in the foreground, in the program's own process group, so that it shares
 * the terminal and its keys. A command is either run and waited for in one call, or started with a
 * pipe as its input, fed by writes and then finished. Both ways build the same `sh -c` call and
 * share one wait. Finishing closes the pipe before it waits, since a command that reads to the end
 * of its input would otherwise never end.
 */
#include "platform/process/foreground_command.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <system_error>

extern char** environ;

namespace platform {
namespace {

// The environment of the program, with the command's own variables set.
std::vector<std::string> commandEnvironment(const CommandEnvironment& added) {
  // An inherited entry is left out when its name is set anew, so the command does not find the old
  // value first. The '=' must follow the name directly: setting LANG replaces "LANG=C" but keeps
  // "LANGUAGE=en".
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : added) {
      replaced = replaced ||
                 (text.starts_with(name) && text.size() > name.size() && text[name.size()] == '=');
    }
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : added) {
    std::string entry = name;
    entries.push_back(entry.append("=").append(value));
  }
  return entries;
}

// The signals the program leaves to the command while it runs, ignored here
// and back as they were afterwards.
class KeysLeftToCommand {
 public:
  KeysLeftToCommand() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~KeysLeftToCommand() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }
  KeysLeftToCommand(const KeysLeftToCommand&) = delete;
  KeysLeftToCommand& operator=(const KeysLeftToCommand&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

// Starts `sh -c 'COMMAND "$@"' COMMAND ARGUMENTS...`, its standard input from
// `input` when that is not -1. Gives the process id, or the errno value
// negated.
int startShellCommand(const std::string& command, const std::vector<std::string>& arguments,
                      const CommandEnvironment& environment, int input, int inputToClose) {
  std::string script = command;
  // The shell parses the command's text but not the arguments: with the command `less -R` and the
  // argument `a b`, less receives `a b` as one word.
  script.append(" \"$@\"");
  // The last word becomes the shell's $0, the name it puts in its own error messages.
  std::vector<std::string> words{"sh", "-c", script, command};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into `words`, which must not change from here until the spawn; the same
  // holds for `entries` below.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> entries = commandEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, input);
  }
  // A command that held the write end of its own input pipe would never see the end of its input.
  if (inputToClose >= 0) posix_spawn_file_actions_addclose(&actions, inputToClose);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  // Ignored signals stay ignored across an exec, so without this the command would inherit the
  // ignored SIGINT and SIGQUIT of KeysLeftToCommand.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error instead of setting errno. Only a failure to start the shell
  // shows here; a command the shell cannot find ends with exit status 127.
  return error == 0 ? pid : -error;
}

CommandEnd waitFor(int pid) {
  CommandEnd end;
  end.started = true;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // When the wait itself fails, neither the status nor the signal is set, though the command
    // counts as started.
    if (errno != EINTR) return end;
  }
  if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.endingSignal = WTERMSIG(status);
  return end;
}

}  // namespace

CommandEnd runShellCommand(const std::string& command, const std::vector<std::string>& arguments,
                           const CommandEnvironment& environment) {
  // Set before the start, so that no key pressed in between can end the program.
  KeysLeftToCommand keys;
  const int pid = startShellCommand(command, arguments, environment, -1, -1);
  if (pid < 0) {
    CommandEnd end;
    end.startErrno = -pid;
    return end;
  }
  return waitFor(pid);
}

CommandInput::CommandInput(const std::string& command, const std::vector<std::string>& arguments,
                           const CommandEnvironment& environment) {
  int ends[2];
  // Close-on-exec keeps both ends out of other programs; the copy made on the command's standard
  // input does not carry the flag.
  if (::pipe2(ends, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), command);
  // The program gives up its read end right after this; while it held one, writing to a command
  // that has gone would fill the pipe and block instead of failing.
  const int pid = startShellCommand(command, arguments, environment, ends[0], ends[1]);
  ::close(ends[0]);
  if (pid < 0) {
    ::close(ends[1]);
    // The destructor does not run when a constructor throws, so the write end had to be closed by
    // hand.
    throw std::system_error(-pid, std::generic_category(), command);
  }
  pid_ = pid;
  pipe_ = ends[1];
}

// Waits for the command if finish was not called, so this can block, but no zombie is left.
CommandInput::~CommandInput() { finish(); }

void CommandInput::write(std::string_view bytes) {
  // A command that stopped reading gives EPIPE instead of ending the
  // program with SIGPIPE.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction before {};
  sigaction(SIGPIPE, &ignore, &before);
  // A write may take only part: of 10 bytes with 4 taken, the next round offers 6. After a failure
  // the pipe is closed, and the rest, like all later writes, is dropped without an error.
  while (pipe_ >= 0 && !bytes.empty()) {
    const ssize_t written = ::write(pipe_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      ::close(pipe_);
      pipe_ = -1;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  sigaction(SIGPIPE, &before, nullptr);
}

CommandEnd CommandInput::finish() {
  // The process can be waited for only once, so later calls, the destructor's included, get the
  // stored result.
  if (finished_) return end_;
  finished_ = true;
  if (pipe_ >= 0) ::close(pipe_);
  pipe_ = -1;
  KeysLeftToCommand keys;
  end_ = waitFor(pid_);
  return end_;
}

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool programOnPath(std::string_view name) {
  if (name.empty()) return false;
  // As in a shell, a name with a slash is a path and is not looked up.
  if (name.find('/') != std::string_view::npos) {
    return ::access(std::string(name).c_str(), X_OK) == 0;
  }
  const char* path = std::getenv("PATH");
  // Without PATH the usual system directories are searched; a PATH that is set but empty is one
  // empty entry.
  std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    const std::size_t colon = directories.find(':');
    // An empty entry is the current directory.
    const std::string_view directory = directories.substr(0, colon);
    std::string candidate(directory.empty() ? std::string_view(".") : directory);
    candidate.append("/").append(name);
    struct stat info {};
    // The regular file test is needed because a directory that may be entered also passes the X_OK
    // check.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    // No colon means that was the last entry: "/bin::/opt" gives "/bin", the current directory and
    // "/opt", then stops.
    if (colon == std::string_view::npos) return false;
    directories.remove_prefix(colon + 1);
  }
}

}  // namespace platform
