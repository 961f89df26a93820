/*
 * Turns the arguments of readfil5-dir into a DirCommand, and holds the help text. A request for
 * help or the version is looked for first; otherwise the command word picks a row of a table, and
 * that row decides how many names and which option the rest may hold. Names and options are then
 * gathered in one pass and the names checked last. What is refused comes back as a command with
 * the usageError action and a finished line of text, so the caller has just the action to look at.
 */
#include "app/dir_command_line.h"

#include <optional>
#include <vector>

#include "app/command_line.h"
#include "app/command_line_words.h"

namespace app {
namespace {

// The action needs no setting: a new DirCommand starts out as usageError.
DirCommand usageError(const std::string& reason) {
  DirCommand command;
  command.error = usageErrorLine("readfil5-dir", reason);
  return command;
}

constexpr ValueOption kPaper{"", "--paper"};

// Two spellings of each size are known and no others: "LETTER" gives nothing, and the caller
// refuses it.
std::optional<pages::Paper> paperNamed(std::string_view name) {
  if (name == "a4" || name == "A4") return pages::Paper::a4;
  if (name == "letter" || name == "Letter") return pages::Paper::letter;
  return std::nullopt;
}

// One row for each command; a new command with the same kinds of arguments needs a row here, an
// action and a place in the help text.
struct CommandWord {
  std::string_view word;
  DirCommand::Action action;
  std::size_t names;  // how many names it takes at most
  bool paper;         // whether it takes --paper
};

constexpr CommandWord kCommands[] = {
    {"view", DirCommand::Action::view, 1, false},
    {"edit", DirCommand::Action::edit, 1, false},
    {"pdf", DirCommand::Action::pdf, 2, true},
    {"print", DirCommand::Action::print, 1, true},
};

}  // namespace

// A raw string, so line breaks and indentation are printed as they stand here. The defaults it
// names, dir, dir.pdf and a4, are set in DirCommand and must be kept in step by hand.
std::string_view dirHelpText() {
  return R"(Usage: readfil5-dir view [DIR]
       readfil5-dir edit [DIR]
       readfil5-dir pdf [--paper a4|letter] [DIR [OUT]]
       readfil5-dir print [--paper a4|letter] [DIR]
       readfil5-dir -h | --help | -V | --version

Shows, edits and prints the DIR file that readfil5 writes: a boxed listing in
code page 437 with CR LF line ends. DIR is the file, by default dir in the
current directory (found in any letter case, as readfil5 finds it).

  view           the DIR file as UTF-8 text: through $PAGER (else less) on a
                 terminal, otherwise on standard output
  edit           the DIR file as UTF-8 text in $VISUAL, else $EDITOR, else
                 sensible-editor, editor or vi; what the editor saves is put
                 back in code page 437, every line not changed byte for byte
  pdf            a PDF of the DIR file, every line whole, to OUT (dir.pdf
                 when left out, - for standard output)
  print          that PDF handed to lp, the printing system (CUPS)
  --paper        A4 (a4, the default) or US Letter (letter) pages
  -h, --help     prints this text
  -V, --version  prints the version

A character code page 437 does not have is refused, naming its line and
column; the DIR file is then left as it was, and the edited text kept in a
file that the message names. While readfil5 writes a new listing, readfil5-dir
waits up to 5 seconds for it. Exit status: 0 done, 1 refused or failed, 2 a
command line not understood.
More in the manual: man readfil5-dir
)";
}

DirCommand readDirCommandLine(std::span<const std::string_view> arguments) {
  DirCommand command;
  // Comes before the command word is judged, so "view x --help" gives help, with the names still
  // at their defaults.
  if (std::optional<DirCommand> asked = helpOrVersionCommand<DirCommand>(arguments)) return *asked;
  std::string refused;
  const CommandWord* word = commandOf(arguments, kCommands, refused);
  if (word == nullptr) return usageError(refused);
  std::vector<std::string_view> names;
  // Called for an option; an empty result means it was accepted. The index is a reference so that
  // a value standing as its own argument, as in "--paper letter", can be stepped over. For view
  // and edit --paper is never tried and ends up as an unknown option.
  refused = readNamesAndOptions(arguments, names, [&](std::size_t& i) {
    std::string_view value;
    const ValueTaken taken = word->paper ? takeValue(arguments, i, kPaper, value) : ValueTaken::no;
    if (taken == ValueTaken::no) return "unknown option '" + printable(arguments[i]) + "'";
    if (taken == ValueTaken::valueMissing) return std::string("--paper takes a4 or letter");
    const std::optional<pages::Paper> paper = paperNamed(value);
    if (!paper) return "unknown paper '" + printable(value) + "' (a4 or letter)";
    command.paper = *paper;
    return std::string();
  });
  if (!refused.empty()) return usageError(refused);
  if (names.size() > word->names) {
    return usageError(std::string(word->word) +
                      (word->names == 1 ? " takes one DIR file" : " takes DIR and OUT"));
  }
  if (!names.empty()) command.dir = names[0];
  // Two names get this far just for pdf, the one row that allows them.
  if (names.size() == 2) command.output = names[1];
  // The listing is opened by name and, for edit, replaced, which a stream does not allow. OUT may
  // still be "-".
  if (command.dir == "-") return usageError("DIR is a file, not '-'");
  for (const std::string& name : {command.dir, command.output}) {
    if (name.empty()) return usageError("an empty file name");
  }
  // Set last, so `command` does not name an action until all checks have passed.
  command.action = word->action;
  return command;
}

}  // namespace app
