/*
 * Turns the arguments of readfil5 into an answer made of strings and a status, without writing to
 * a stream itself. No arguments give the default answer, which lets the program run; a lone --help
 * or --version fills standardOutput; whatever remains becomes a one-line message, with the
 * argument passed through printable first. readfil5-csv shares version and printable.
 */
#include "app/command_line.h"

namespace app {

std::string_view version() { return READFIL5_VERSION; }

std::string_view helpText() {
  return R"(Usage: readfil5
       readfil5 --help | --version

readfil5 sorts a directory list by its key, keeping a backup, and can then
write a boxed two-column listing of it, the DIR file. It runs on an 80x25
colour text screen: type the list's name without .lst, or press Enter for
dir.lst, then answer y or n to the question whether to write the DIR file.

Files (names are found without regard to letter case):
  NAME.lst          the list: records of 96 bytes (first field 30, second
                    field 30, key 36), rewritten in sorted order
  NAME-lst.old      the list as it was before the sort
  NAME-lst.mrk      there only while the list is being rewritten
  sortdir, sortdir2, sortdir3, sortdir4
                    work files in the current directory, deleted at the end
  dir, dir.old      the DIR listing of dir.lst, and the one before it

When standard input or output is not a terminal, the answers come from
standard input and the final screen goes to standard output as text:
  printf '\ny\n' | readfil5

readfil5-csv turns lists into CSV and back. More in the manual: man readfil5
)";
}

std::string printable(std::string_view argument) {
  std::string shown(argument);
  for (char& c : shown) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, compare
    // below 0x20 and become '?', which would spoil UTF-8 names.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return {};
  if (arguments.size() == 1 && arguments[0] == "--help") {
    return {false, std::string(helpText()), "", 0};
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    return {false, "readfil5 " + std::string(version()) + "\n", "", 0};
  }
  const bool firstIsKnown = arguments[0] == "--help" || arguments[0] == "--version";
  // A known first word alone was answered above, so here it has a follower and arguments[1]
  // exists: `--version --help` is blamed on --help.
  const std::string_view wrong = firstIsKnown ? arguments[1] : arguments[0];
  return {false, "",
          "readfil5: unexpected argument '" + printable(wrong) +
              "'; 'readfil5 --help' shows how to use it\n",
          2};
}

}  // namespace app
