/*
 * Turns the program's arguments into one answer: either text to print with an exit status, or the
 * lists to sort, each with its DIR choice. Help and version are looked for first, then options and
 * LISTs are gathered in one pass, then their combination is checked. Each LIST after that goes
 * through typedList, which converts and checks it, and through takeAwayListExtension, which relies
 * on those checks having passed. The first refusal replaces the whole answer, so lists already
 * accepted are dropped with it.
 */
#include "app/command_line.h"

#include <optional>
#include <vector>

#include "app/command_line_words.h"
#include "console/text_item_parser.h"
#include "cp437/cp437_text.h"

namespace app {

namespace {

// The longest answer the line editor takes.
constexpr std::size_t kLongestAnswer = 255;

// The values fill CommandLineAnswer in the order of its fields: the program does not run, standard
// output stays empty, and the status is that of exit_status::kUsage.
CommandLineAnswer usageError(const std::string& what) {
  return {false, "", "readfil5: " + what + "; 'readfil5 --help' shows how to use it\n", 2, {}};
}

// Built piece by piece: GCC 12 warns falsely about "literal" + temporary.
std::string quoted(std::string_view argument) {
  std::string shown = "'";
  shown += printable(argument);
  shown += '\'';
  return shown;
}

// The codes that typing `argument` at the prompt gives, or why it cannot be
// typed there.
struct TypedList {
  std::string codes;
  std::string refusal;
};

// The checks run from raw bytes to codes to the value the prompt would read, and the first that
// fails gives the refusal. An empty refusal means that `codes` may be used.
TypedList typedList(std::string_view argument, bool utf8) {
  for (char c : argument) {
    // Where char is signed, a byte from 0x80 up would be negative and count as a control character
    // without this conversion.
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) {
      return {"", "the LIST " + quoted(argument) + " holds a control character"};
    }
  }
  TypedList typed;
  if (!utf8) {
    typed.codes = std::string(argument);
  } else {
    const cp437::Utf8Decoding decoding = cp437::appendUtf8AsCp437(typed.codes, argument);
    if (decoding.problem == cp437::Utf8Problem::invalidUtf8) {
      return {"", "the LIST " + quoted(argument) + " is not UTF-8"};
    }
    // A picture of a control code (such as U+263A for code 1) is no key to type.
    bool control = false;
    // The first loop saw the bytes of the argument, not the codes they become: U+263A arrives as
    // three bytes above 0x7F and turns into code 1, so the codes are checked again.
    for (char c : typed.codes) control = control || static_cast<unsigned char>(c) < 0x20;
    if (decoding.problem == cp437::Utf8Problem::notInCodePage || control) {
      return {"", "the LIST " + quoted(argument) +
                      " holds a character that cannot be typed in code page 437"};
    }
  }
  // The length is counted after the conversion, in codes: an e with an acute accent is two bytes
  // of UTF-8 but one character of the answer. A ".lst" at the end still counts here, since it is
  // taken away later.
  if (typed.codes.size() > kLongestAnswer) {
    return {"", "the LIST is longer than the 255 characters of an answer"};
  }
  // The prompt asks again for an answer that is not one text value, and takes
  // an empty one for dir: neither suits a name given once, by a script.
  const std::optional<std::string> value = console::parseTextItem(typed.codes);
  if (!value) {
    return {"", "the LIST " + quoted(argument) +
                    " is not one name (a comma outside double quotes, or text after them)"};
  }
  // Blanks alone and a pair of double quotes with nothing between them end here too, since the
  // test is on the parsed value and not on the argument.
  if (value->empty()) return {"", "the LIST is empty (the default list is named dir)"};
  // The codes go back with their blanks and double quotes, not as the parsed value, because the
  // prompt parses them again: "a,b" without its quotes would no longer be one name.
  return typed;
}

}  // namespace

std::string_view version() { return READFIL5_VERSION; }

// Each line must keep to 79 characters and the text must end with a line feed; the test of the
// help text fails otherwise.
std::string_view helpText() {
  return R"(Usage: readfil5
       readfil5 [--dir | --no-dir] [--] LIST
       readfil5 --no-dir [--] LIST...
       readfil5 -h | --help | -V | --version

readfil5 sorts a directory list by its key, keeping a backup, and can then
write a boxed two-column listing of the list just sorted, the DIR file. It
runs on an 80x25 colour text screen: type the list's name without .lst, or
press Enter for dir.lst, then answer y or n (and Enter) to the question
whether to write the DIR file.

Given a LIST (its name, with or without .lst), readfil5 sorts it at once; a
LIST that does not exist, or that may only be read, is refused:
  --dir          then write the DIR file, without asking
  --no-dir       end after the sort: dir and dir.old are left alone
  -h, --help     show this help and end
  -V, --version  show the version and end
Without --dir or --no-dir the question is asked as usual (on the terminal,
when standard output is not one). With --no-dir several LISTs are sorted one
after another, each whole or not at all. A LIST beginning with '-' follows
'--'.

A list's own name has at most 8 characters before .lst and no other dot, and
none of " + , : ; < = > [ ] | * ?. The folders on the way to it are found by
their names, however long: /srv/address-lists-2026/people, My Lists/people.

Exit status:
  0  done as asked; without a LIST, whenever the program has run
  1  nothing changed: the list was refused, or a failure or a break ended the
     run before it was sorted; or this help or the version was not written
  2  a command line readfil5 does not understand
  3  the list was sorted, but the run did not end as asked: the DIR file was
     not written (a failure, or a break at the question), or the output
     could not be written
With several LISTs: 1 when any of them is unchanged, else the worst of them.
A run ended by a signal (Ctrl+C while it works, SIGTERM, a closed terminal)
ends as that signal ends a program (130 for Ctrl+C in a shell), the list
whole: as it was, or sorted.
The message that ends a run with a LIST goes to standard error too, after
the LIST's name when there are several; so does a write error of a full or
closed output ("readfil5: write error: No space left on device").

After the end of any run, a line on standard error names the system's cause
of the run's last failure, where it gave one:
  readfil5: writing sortdir2: No space left on device

Files (names are found without regard to letter case):
  NAME.lst          the list: records of 96 bytes (first field 30, second
                    field 30, key 36), rewritten in sorted order
  NAME-lst.old      the list as it was before the sort
  NAME-lst.mrk      there only while the list is being rewritten
  sortdir, sortdir2, sortdir3, sortdir4
                    work files in the current directory, deleted at the end
  dir, dir.old      the DIR listing of the list just sorted, and the one
                    before it

When standard input or output is not a terminal, the answers come from
standard input and the final screen goes to standard output as text:
  printf '\ny\n' | readfil5
  cd /srv/lists && readfil5 --no-dir people >/dev/null || echo failed

readfil5-csv turns lists into CSV and back. More in the manual: man readfil5
)";
}

std::string printable(std::string_view argument) {
  std::string shown(argument);
  for (char& c : shown) {
    // One byte becomes one '?', so the length stays the same, and bytes from 0x80 up pass
    // unchanged, which keeps UTF-8 letters whole.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

namespace {

// --help and --version, wherever they stand before "--": the first of them.
std::optional<CommandLineAnswer> helpOrVersion(std::span<const std::string_view> arguments) {
  switch (helpOrVersionAsked(arguments)) {
    case HelpOrVersion::help:
      return CommandLineAnswer{false, std::string(helpText()), "", 0, {}};
    case HelpOrVersion::version:
      return CommandLineAnswer{false, "readfil5 " + std::string(version()) + "\n", "", 0, {}};
    case HelpOrVersion::neither:
      break;
  }
  // No answer here means that the arguments still have to be read as options and LISTs.
  return std::nullopt;
}

// A name given as NAME.lst (in any letter case) is the list NAME, as the
// prompt takes it: the four characters go from the end of the value the
// prompt reads out of `typed` (inside its double quotes, before its trailing
// blanks), where a name stands before them.
void takeAwayListExtension(std::string& typed) {
  std::size_t start = typed.find_first_not_of(' ');
  if (start == std::string::npos) return;
  // From here on `start` is the first character of the value and `end` the place just past its
  // last one. The search finds something, since a character other than a blank was found above.
  std::size_t end = typed.find_last_not_of(' ') + 1;
  if (typed[start] == '"') {
    ++start;
    const std::size_t closing = typed.find('"', start);
    // A missing closing quote lets the value run to the end of the text: "people.lst with an
    // opening quote alone still loses its extension.
    end = closing == std::string::npos ? typed.size() : closing;
  }
  constexpr std::string_view kExtension = ".LST";
  // A value of four characters or fewer has no name before an extension, so ".lst" stays as it is.
  // The test also keeps the subtractions below from going under zero.
  if (end - start <= kExtension.size()) return;
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    const char c = typed[end - kExtension.size() + i];
    // Only the letters a to z are raised, by hand, so the comparison does not depend on the
    // locale.
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kExtension[i]) return;
  }
  const char before = typed[end - kExtension.size() - 1];
  // After a folder or drive separator the four characters are the whole file name, as in
  // lists/.lst, and must stay.
  if (before == '/' || before == '\\' || before == ':') return;
  // Erasing in the middle keeps what follows the value. In ' "a,b.lst" ' the value spans places 2
  // to 9, places 5 to 8 go, and the closing quote and the blank remain.
  typed.erase(end - kExtension.size(), kExtension.size());
}

}  // namespace

CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments, bool utf8) {
  if (arguments.empty()) return {};
  // This comes before any option is judged, so that "--bogus --help" shows the help and not a
  // usage error.
  if (std::optional<CommandLineAnswer> answer = helpOrVersion(arguments)) return *answer;

  bool dir = false;
  bool noDir = false;
  bool optionsEnded = false;
  std::vector<std::string_view> lists;
  for (std::string_view argument : arguments) {
    // The test for an empty argument must come before argument[0] is read. An empty one is taken
    // as a LIST, and typedList then refuses it with its own message.
    if (!optionsEnded && !argument.empty() && argument[0] == '-') {
      if (argument == "--") {
        // From here everything is a LIST, even a second "--" or a word such as --dir.
        optionsEnded = true;
      } else if (argument == "--dir") {
        dir = true;
      } else if (argument == "--no-dir") {
        noDir = true;
      } else {
        // A lone "-" ends here as well, whereas readNamesAndOptions takes it as a name.
        return usageError("unknown option " + quoted(argument) +
                          " (a LIST beginning with '-' follows '--')");
      }
    } else {
      lists.push_back(argument);
    }
  }
  if (dir && noDir) return usageError("--dir and --no-dir cannot be given together");
  if (lists.size() > 1 && !noDir) {
    return usageError("several LISTs are sorted only with --no-dir (a DIR file lists one list)");
  }
  if (lists.empty()) {
    // "--" alone ends no option: the program runs as without arguments.
    if (!dir && !noDir) return {};
    return usageError(std::string(dir ? "--dir" : "--no-dir") + " needs a LIST");
  }
  // Both flags cannot be set any more at this point, so the order of the two tests does not
  // matter.
  const DirChoice choice = dir ? DirChoice::write : noDir ? DirChoice::skip : DirChoice::ask;
  CommandLineAnswer answer;
  for (std::string_view list : lists) {
    TypedList typed = typedList(list, utf8);
    // One bad name refuses the whole command line: for "--no-dir a b,c" the answer carries no list
    // at all, so that a is not sorted before b,c is found wrong.
    if (!typed.refusal.empty()) return usageError(typed.refusal);
    // This must follow typedList, which has made sure that the codes hold one value that is not
    // empty.
    takeAwayListExtension(typed.codes);
    // The argument is copied as it was given, with its .lst and in its own encoding, because
    // messages show that form while the prompt gets the converted codes.
    answer.lists.push_back(ListArgument{std::move(typed.codes), choice, std::string(list)});
  }
  return answer;
}

}  // namespace app
