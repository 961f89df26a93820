/*
 * Runs a program in a forked child and follows it by process number until its end is collected.
 * Either running() or wait() collects that end, once, and stores it. From then on ended_ keeps
 * signals and waits away from the number, which the system may give to another process.
 */
#include "test_support/platform/background_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

ProgramEnding endingOf(int status) {
  ProgramEnding ending;
  if (WIFSIGNALED(status)) {
    ending.signalNumber = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    ending.exitStatus = WEXITSTATUS(status);
  }
  return ending;
}

}  // namespace

BackgroundProgram::BackgroundProgram(const std::string& program, const std::string& directory,
                                     const std::string& input, const std::string& output) {
  pid_ = ::fork();
  if (pid_ == 0) {
    // Changing directory first makes relative program, input and output paths count from
    // `directory`. _exit leaves without flushing stdio buffers copied from the parent.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Without a child pid_ is -1, which ::kill would take as every process it may signal; ended_
  // prevents that.
  if (pid_ < 0) ended_ = true;
}

BackgroundProgram::~BackgroundProgram() {
  if (!ended_) {
    kill();
    wait();
  }
}

bool BackgroundProgram::running() {
  if (ended_) return false;
  int status = 0;
  // WNOHANG makes waitpid return 0 at once while the program still runs.
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  ended_ = true;
  ending_ = endingOf(status);
  return false;
}

void BackgroundProgram::sendSignal(int signalNumber) {
  if (!ended_) ::kill(pid_, signalNumber);
}

void BackgroundProgram::terminate() { sendSignal(SIGTERM); }

int BackgroundProgram::terminateSignal() { return SIGTERM; }

void BackgroundProgram::kill() { sendSignal(SIGKILL); }

ProgramEnding BackgroundProgram::wait() {
  if (ended_) return ending_;
  int status = 0;
  // A signal handled in the test process can interrupt the wait, which is then taken up again.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  ended_ = true;
  ending_ = endingOf(status);
  return ending_;
}

bool makeNamedPipe(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

}  // namespace platform
