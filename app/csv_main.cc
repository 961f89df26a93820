// readfil5-csv: turns readfil5 list files into CSV and back.

#include <exception>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/companion_failure.h"
#include "app/companion_main.h"
#include "app/csv_command_line.h"
#include "app/list_access.h"
#include "csv/conversion_refused.h"
#include "csv/list_csv_conversion.h"
#include "csv/transfer_failed.h"
#include "platform/files/file_streams.h"
#include "platform/files/posix_host_files.h"
#include "platform/files/replacing_file.h"

namespace {

constexpr std::string_view kProgram = "readfil5-csv";

// The names the messages show for the two sides of a conversion.
std::string shownName(const std::string& name, std::string_view standardStream) {
  return name == "-" ? std::string(standardStream) : app::printable(name);
}

void toCsv(const app::CsvCommand& command, platform::HostFiles& host) {
  app::ListToRead list(host);
  list.open(command.input);
  // A list of the wrong size is refused before anything is written, even
  // to standard output.
  if (list.size()) csv::checkWholeRecords(*list.size());
  if (command.output == "-") {
    platform::StandardOutput output(host);
    csv::listToCsv(list, output, command.options);
    return;
  }
  const std::string outName = app::printable(command.output);
  platform::ReplacingFile output(host, command.output);
  app::requireReplacing(outName, output, output.open());
  csv::listToCsv(list, output, command.options);
  app::requireReplacing(outName, output, output.commit());
}

void toList(const app::CsvCommand& command, platform::HostFiles& host) {
  platform::InputFile csv(host);
  if (const platform::HostStatus opened = csv.open(command.input); !opened.ok()) {
    throw app::FileFailure(app::failureText(command.input == "-"
                                                ? "cannot read standard input"
                                                : "cannot open " + app::printable(command.input),
                                            opened));
  }
  app::ListReplacement held(host, command.output);
  const std::string outName = app::printable(command.output);
  platform::ReplacingFile output(host, command.output);
  app::requireReplacing(outName, output, output.open());
  csv::csvToList(csv, output, command.options, csv.size().has_value());
  app::requireReplacing(outName, output, output.commit([&] { held.holdWhatStandsThere(); }));
}

// Converts; the status: 0 when done, 1 when the input was refused or a file
// failed.
int run(const app::CsvCommand& command, platform::HostFiles& host) {
  const std::string inputName = shownName(command.input, "standard input");
  const std::string outputName = shownName(command.output, "standard output");
  const std::string notWritten = app::notWrittenEnding(command.output);
  const std::string& listSide = command.toCsv ? inputName : outputName;
  try {
    if (command.output != "-" && command.input != "-" &&
        platform::sameFile(host, command.input, command.output)) {
      return app::reportFailure(kProgram,
                                inputName + " and " + outputName +
                                    " are the same file; the output would replace the input",
                                "\n");
    }
    command.toCsv ? toCsv(command, host) : toList(command, host);
  } catch (const app::HeldByReadfil5&) {
    return app::reportFailure(kProgram,
                              "a sort of " + listSide +
                                  (command.toCsv ? "" : ", or of another list in its directory,") +
                                  " is running; try again when it has ended",
                              notWritten);
  } catch (const app::RewriteWasCutOff&) {
    // A list whose rewrite was cut off is neither read nor replaced until
    // readfil5 has put it back.
    return app::reportFailure(kProgram,
                              "a sort of " + listSide +
                                  " was cut off while it rewrote the list; run readfil5 on it "
                                  "first, which puts it back from its backup",
                              notWritten);
  } catch (const csv::ConversionRefused& refusal) {
    return app::reportFailure(kProgram, inputName + ": " + refusal.what(), notWritten);
  } catch (const csv::TransferFailed& failure) {
    const bool input = failure.side() == csv::TransferFailed::Side::input;
    return app::reportFailure(kProgram,
                              app::failureText((input ? "cannot read " : "cannot write ") +
                                                   (input ? inputName : outputName),
                                               failure.status()),
                              notWritten);
  } catch (const std::exception& failure) {
    return app::reportFailure(kProgram, failure.what(), notWritten);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PosixHostFiles host;
  return app::companionMain(kProgram, argc, argv, app::readCsvCommandLine, app::csvHelpText(),
                            [&](const app::CsvCommand& command) { return run(command, host); });
}
