/*
 * Forks a child that writes its standard output into a pipe, and hands its end back to the test.
 * The methods share ended_: running and wait set it once waitpid has delivered the status, and
 * from then on the pid is neither signalled nor waited for, since the system may have given it to
 * another process.
 */
#include "test_support/platform/piped_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

PipedProgram::PipedProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, const std::string& input,
                           const std::string& errors, const std::vector<std::string>& environment) {
  int pipe[2];
  // Close-on-exec keeps the original pipe ends out of the program. dup2 clears that flag on its
  // copy, so descriptor 1 survives execv.
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    ended_ = true;
    return;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    const struct rlimit noCore {};
    ::setrlimit(RLIMIT_CORE, &noCore);
    for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
    // The test's own handling of SIGPIPE is not the program's.
    ::signal(SIGPIPE, SIG_DFL);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    const int in = ::open(input.c_str(), O_RDONLY);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(pipe[1], 1);
    ::dup2(err, 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe[1]);
  output_ = pipe[0];
  // A failed fork counts as ended, because kill with pid -1 would signal every process the test is
  // allowed to reach.
  if (pid_ < 0) ended_ = true;
}

PipedProgram::~PipedProgram() {
  if (!ended_) {
    sendSignal(SIGKILL);
    wait();
  }
  if (output_ >= 0) ::close(output_);
}

std::size_t PipedProgram::read(char* bytes, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(output_, bytes, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

bool PipedProgram::running() {
  if (ended_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  ended_ = true;
  recordEnding(status);
  return false;
}

void PipedProgram::sendSignal(int signalNumber) {
  if (!ended_) ::kill(pid_, signalNumber);
}

ProgramEnding PipedProgram::wait() {
  // Closed before waiting: a program blocked on a full pipe then gets SIGPIPE, where otherwise it
  // and waitpid could wait for each other forever.
  if (output_ >= 0) ::close(output_);
  output_ = -1;
  if (ended_) return ending_;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  ended_ = true;
  recordEnding(status);
  return ending_;
}

void PipedProgram::recordEnding(int status) {
  if (WIFSIGNALED(status)) {
    ending_.signalNumber = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    ending_.exitStatus = WEXITSTATUS(status);
  }
}

}  // namespace platform
