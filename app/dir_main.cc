// readfil5-dir: views, edits and prints the DIR file that readfil5 writes.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/dir_command_line.h"
#include "app/dir_edit.h"
#include "app/dir_file_access.h"
#include "app/dir_pdf.h"
#include "app/dir_view.h"
#include "platform/files/file_streams.h"
#include "platform/files/posix_host_files.h"
#include "platform/files/replacing_file.h"
#include "platform/process/foreground_command.h"

namespace {

void say(std::string_view text, std::FILE* stream) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// The PDF's bytes handed to the printing system's lp.
class Printer final : public platform::ByteSink {
 public:
  explicit Printer(const std::string& title) : lp_("lp", {"-t", title}) {}
  void write(std::string_view bytes) override { lp_.write(bytes); }
  platform::CommandEnd finish() { return lp_.finish(); }

 private:
  platform::CommandInput lp_;
};

int makePdf(const app::DirCommand& command, platform::HostFiles& host) {
  app::OpenDirFile file(host, command.dir);
  if (command.output == "-") {
    platform::StandardOutput output;
    app::writeDirPdf(file, command.paper, output);
    return 0;
  }
  if (platform::sameFile(file.path(), command.output)) {
    throw app::FileFailure(app::printable(command.output) +
                           " is the DIR file itself; the PDF would replace it");
  }
  platform::ReplacingFile output(command.output);
  app::writeDirPdf(file, command.paper, output);
  output.commit();
  return 0;
}

int print(const app::DirCommand& command, platform::HostFiles& host) {
  if (!platform::programOnPath("lp")) {
    say("readfil5-dir: there is no printing system here (CUPS, whose lp command prints); "
        "'readfil5-dir pdf' makes a PDF to print in another way\n",
        stderr);
    return 1;
  }
  app::OpenDirFile file(host, command.dir);
  Printer printer(app::printable(command.dir));
  app::writeDirPdf(file, command.paper, printer);
  const platform::CommandEnd end = printer.finish();
  if (!end.succeeded()) {
    say("readfil5-dir: lp did not take the PDF of " + app::printable(command.dir) +
            (end.exitStatus ? " (status " + std::to_string(*end.exitStatus) + ")" : "") + "\n",
        stderr);
    return 1;
  }
  return 0;
}

int run(const app::DirCommand& command) {
  platform::PosixHostFiles host;
  const std::string notWritten =
      command.action == app::DirCommand::Action::pdf && command.output != "-"
          ? "; " + app::printable(command.output) + " was not written\n"
          : "\n";
  try {
    switch (command.action) {
      case app::DirCommand::Action::view: {
        app::OpenDirFile file(host, command.dir);
        app::viewDir(file);
        return 0;
      }
      case app::DirCommand::Action::edit: {
        app::OpenDirFile file(host, command.dir);
        const app::EditOutcome outcome = app::editDir(file, host);
        say(outcome.message, stderr);
        return outcome.status;
      }
      case app::DirCommand::Action::pdf:
        return makePdf(command, host);
      case app::DirCommand::Action::print:
        return print(command, host);
      default:
        return 2;
    }
  } catch (const app::ListingIsRunning& running) {
    say(std::string("readfil5-dir: readfil5 is writing a new listing in the place of ") +
            running.what() + "; try again when it has ended" + notWritten,
        stderr);
  } catch (const std::exception& failure) {
    say(std::string("readfil5-dir: ") + failure.what() + notWritten, stderr);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  platform::failWritesBeyondSizeLimit();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::DirCommand command = app::readDirCommandLine(arguments);
  switch (command.action) {
    case app::DirCommand::Action::help:
      say(app::dirHelpText(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case app::DirCommand::Action::version:
      say("readfil5-dir " + std::string(app::version()) + "\n", stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case app::DirCommand::Action::usageError:
      say(command.error, stderr);
      return 2;
    default:
      break;
  }
  return run(command);
}
