// readfil5-csv: turns readfil5 list files into CSV and back.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/csv_command_line.h"
#include "app/cut_off_rewrite.h"
#include "files/conversion_refused.h"
#include "files/list_csv_conversion.h"
#include "platform/file_streams.h"
#include "platform/replacing_file.h"

namespace {

// Writes by length, so the view need not end in a null character.
void say(std::string_view text, std::FILE* stream) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

void convert(const app::CsvCommand& command, platform::InputFile& input,
             platform::ByteSink& output) {
  if (command.toCsv) {
    files::listToCsv(input, output, command.options);
  } else {
    files::csvToList(input, output, command.options);
  }
}

// Converts; the status: 0 when done, 1 when the input was refused or a file
// failed.
int run(const app::CsvCommand& command) {
  // A refusal tells the place within the input but not which input, so the name is added to the
  // message below.
  const std::string inputName = command.input == "-" ? "standard input" : command.input;
  const bool toFile = command.output != "-";
  try {
    platform::InputFile input(command.input);
    // Checked before the output is made, and by file rather than by name, so a link to the input
    // is caught too. Two standard streams are not compared.
    if (toFile && command.input != "-" && platform::sameFile(command.input, command.output)) {
      say("readfil5-csv: " + command.input + " and " + command.output +
              " are the same file; the output would replace the input\n",
          stderr);
      return 1;
    }
    // A list whose rewrite was cut off is neither read nor replaced until
    // readfil5 has put it back.
    const std::string& listSide = command.toCsv ? command.input : command.output;
    // The list is the input of to-csv and the output of to-list; the CSV side has no marker to
    // look for. A list from standard input has no name to look beside, so it is passed over.
    if (listSide != "-" && app::rewriteOfListWasCutOff(listSide)) {
      say("readfil5-csv: a sort of " + listSide +
              " was cut off while it rewrote the list; run readfil5 on it first, which puts "
              "it back from its backup" +
              (toFile ? "; " + command.output + " was not written\n" : "\n"),
          stderr);
      return 1;
    }
    // A list of the wrong size is refused before anything is written, even
    // to standard output.
    if (command.toCsv && input.size()) files::checkWholeRecords(*input.size());
    if (toFile) {
      platform::ReplacingFile output(command.output);
      convert(command, input, output);
      // Reached only when the whole conversion went through. An exception leaves the block before
      // this line, and the target keeps its old content.
      output.commit();
    } else {
      platform::StandardOutput output;
      convert(command, input, output);
    }
  } catch (const files::ConversionRefused& refusal) {
    say("readfil5-csv: " + inputName + ": " + refusal.what() +
            (toFile ? "; " + command.output + " was not written\n" : "\n"),
        stderr);
    return 1;
  } catch (const std::exception& failure) {
    // These messages name the file themselves, as in "cannot open missing.csv", so inputName is
    // not put in front.
    say(std::string("readfil5-csv: ") + failure.what() +
            (toFile ? "; " + command.output + " was not written\n" : "\n"),
        stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // With argc 0 there is no program name to skip, and starting at argv + 1 would lie past the end
  // of the range.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::CsvCommand command = app::readCsvCommandLine(arguments);
  switch (command.action) {
    case app::CsvCommand::Action::help:
      say(app::csvHelpText(), stdout);
      // Buffered text may fail only when it is flushed, for example on a full disk, so the flush
      // decides the status.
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
