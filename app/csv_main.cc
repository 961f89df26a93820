// readfil5-csv: turns readfil5 list files into CSV and back.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/csv_command_line.h"
#include "app/list_access.h"
#include "csv/conversion_refused.h"
#include "csv/list_csv_conversion.h"
#include "platform/files/file_streams.h"
#include "platform/files/replacing_file.h"

namespace {

void say(std::string_view text, std::FILE* stream) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::string notWritten(const app::CsvCommand& command) {
  return command.output != "-" ? "; " + command.output + " was not written\n" : "\n";
}

void toCsv(const app::CsvCommand& command) {
  const std::unique_ptr<platform::InputFile> list = app::openListToRead(command.input);
  // A list of the wrong size is refused before anything is written, even
  // to standard output.
  if (list->size()) csv::checkWholeRecords(*list->size());
  if (command.output == "-") {
    platform::StandardOutput output;
    csv::listToCsv(*list, output, command.options);
    return;
  }
  platform::ReplacingFile output(command.output);
  csv::listToCsv(*list, output, command.options);
  output.commit();
}

void toList(const app::CsvCommand& command, platform::InputFile& csv) {
  app::ListReplacement held(command.output);
  platform::ReplacingFile output(command.output);
  csv::csvToList(csv, output, command.options, csv.size().has_value());
  output.commit([&] { held.holdWhatStandsThere(); });
}

// Converts; the status: 0 when done, 1 when the input was refused or a file
// failed.
int run(const app::CsvCommand& command) {
  const std::string inputName = command.input == "-" ? "standard input" : command.input;
  const bool toFile = command.output != "-";
  const std::string& listSide = command.toCsv ? command.input : command.output;
  try {
    if (toFile && command.input != "-" && platform::sameFile(command.input, command.output)) {
      say("readfil5-csv: " + command.input + " and " + command.output +
              " are the same file; the output would replace the input\n",
          stderr);
      return 1;
    }
    if (command.toCsv) {
      toCsv(command);
    } else {
      platform::InputFile csv(command.input);
      toList(command, csv);
    }
  } catch (const app::SortIsRunning&) {
    say("readfil5-csv: a sort of " + listSide +
            (command.toCsv ? "" : ", or of another list in its directory,") +
            " is running; try again when it has ended" + notWritten(command),
        stderr);
    return 1;
  } catch (const app::RewriteWasCutOff&) {
    // A list whose rewrite was cut off is neither read nor replaced until
    // readfil5 has put it back.
    say("readfil5-csv: a sort of " + listSide +
            " was cut off while it rewrote the list; run readfil5 on it first, which puts "
            "it back from its backup" +
            notWritten(command),
        stderr);
    return 1;
  } catch (const csv::ConversionRefused& refusal) {
    say("readfil5-csv: " + inputName + ": " + refusal.what() + notWritten(command), stderr);
    return 1;
  } catch (const std::exception& failure) {
    say(std::string("readfil5-csv: ") + failure.what() + notWritten(command), stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::failWritesBeyondSizeLimit();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::CsvCommand command = app::readCsvCommandLine(arguments);
  switch (command.action) {
    case app::CsvCommand::Action::help:
      say(app::csvHelpText(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case app::CsvCommand::Action::version:
      say("readfil5-csv " + std::string(app::version()) + "\n", stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case app::CsvCommand::Action::usageError:
      say(command.error, stderr);
      return 2;
    case app::CsvCommand::Action::convert:
      break;
  }
  return run(command);
}
