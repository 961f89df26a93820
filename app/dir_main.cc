// readfil5-dir: views, edits and prints the DIR file that readfil5 writes.

#include <exception>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/companion_failure.h"
#include "app/companion_main.h"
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

constexpr std::string_view kProgram = "readfil5-dir";

// The PDF's bytes handed to the printing system's lp.
class Printer final : public platform::ByteSink {
 public:
  // The title is passed as an argument of its own after -t, so a name with spaces in it stays one
  // title.
  explicit Printer(const std::string& title) : lp_("lp", {"-t", title}) {}
  // The status returned is the same whatever becomes of the bytes, so writeDirPdf is not stopped
  // from here when lp fails. Whether lp took the PDF is told by finish() alone, which print() asks
  // once everything is written.
  platform::HostStatus write(std::string_view bytes) override {
    lp_.write(bytes);
    return {};
  }
  platform::CommandEnd finish() { return lp_.finish(); }

 private:
  platform::CommandInput lp_;
};

int makePdf(const app::DirCommand& command, platform::HostFiles& host) {
  app::OpenDirFile file(host, command.dir);
  if (command.output == "-") {
    platform::StandardOutput output(host);
    app::writeDirPdf(file, command.paper, output, "standard output");
    return 0;
  }
  const std::string outName = app::printable(command.output);
  // Compared with file.path(), the name the file was found under, not with command.dir: "dir" may
  // have been found as "./DIR", and an output named "DIR" must then be refused. This has to come
  // before the output is opened.
  if (platform::sameFile(host, file.path(), command.output)) {
    throw app::FileFailure(outName + " is the DIR file itself; the PDF would replace it");
  }
  platform::ReplacingFile output(host, command.output);
  app::requireReplacing(outName, output, output.open());
  app::writeDirPdf(file, command.paper, output, outName);
  // Reached only when writeDirPdf has returned: a failed read or write throws past it, and an
  // unfinished PDF is never committed under the output name.
  app::requireReplacing(outName, output, output.commit());
  return 0;
}

int print(const app::DirCommand& command, platform::HostFiles& host) {
  // Looked for before the DIR file is opened, so that a system without lp gets this advice rather
  // than a failure to start it.
  if (!platform::programOnPath("lp")) {
    app::tellError(
        "readfil5-dir: there is no printing system here (CUPS, whose lp command prints); "
        "'readfil5-dir pdf' makes a PDF to print in another way\n");
    return 1;
  }
  // Opened before lp is started: a DIR file that is missing or held throws here, with no print job
  // begun.
  app::OpenDirFile file(host, command.dir);
  Printer printer(app::printable(command.dir));
  app::writeDirPdf(file, command.paper, printer, "lp");
  const platform::CommandEnd end = printer.finish();
  if (!end.succeeded()) {
    // exitStatus may be empty, and then the status is left out: "lp did not take the PDF of DIR
    // (status 1)" becomes "lp did not take the PDF of DIR".
    app::tellError("readfil5-dir: lp did not take the PDF of " + app::printable(command.dir) +
                   (end.exitStatus ? " (status " + std::to_string(*end.exitStatus) + ")" : "") +
                   "\n");
    return 1;
  }
  return 0;
}

int runCommand(const app::DirCommand& command, platform::HostFiles& host) {
  switch (command.action) {
    case app::DirCommand::Action::view: {
      app::OpenDirFile file(host, command.dir);
      app::viewDir(file, host);
      return 0;
    }
    case app::DirCommand::Action::edit: {
      app::OpenDirFile file(host, command.dir);
      const app::EditOutcome outcome = app::editDir(file, host);
      // Told whatever the status is, since an edit that succeeded can have a message too.
      app::tellError(outcome.message);
      return outcome.status;
    }
    case app::DirCommand::Action::pdf:
      return makePdf(command, host);
    case app::DirCommand::Action::print:
      return print(command, host);
    default:
      return 2;
  }
}

int run(const app::DirCommand& command, platform::HostFiles& host) {
  // Worked out before the command runs, so that both handlers below can end their message with it.
  // Only the pdf action passes its output name.
  const std::string notWritten =
      app::notWrittenEnding(command.action == app::DirCommand::Action::pdf ? command.output : "");
  try {
    return runCommand(command, host);
  } catch (const app::HeldByReadfil5& held) {
    return app::reportFailure(kProgram,
                              std::string("readfil5 is writing a new listing in the place of ") +
                                  held.what() + "; try again when it has ended",
                              notWritten);
  } catch (const std::exception& failure) {
    return app::reportFailure(kProgram, failure.what(), notWritten);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Declared here so that it outlives every command: OpenDirFile keeps a reference to it and
  // closes its handle through it when destroyed.
  platform::PosixHostFiles host;
  return app::companionMain(kProgram, argc, argv, app::readDirCommandLine, app::dirHelpText(),
                            [&](const app::DirCommand& command) { return run(command, host); });
}
