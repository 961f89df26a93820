/*
 * Turns a DOS command line into a POSIX shell script, and picks out the plain copies that need no
 * shell. Both jobs cut the text at blanks and at "<", ">", ">>" and "|", and nothing is special
 * inside a word. The script builder makes one pass from left to right, carrying a little state
 * from word to word to tell command names, redirection targets and arguments apart.
 */
#include "shell/shell_command_text.h"

#include <cctype>
#include <vector>

namespace shell {
namespace {

// `command` skips the functions, so neither one calls itself. `-T` keeps `cp` from copying into a
// directory named as the target, and `--` keeps a name starting with "-" from being read as an
// option.
constexpr std::string_view kPrelude =
    "set -C\n"
    "sort() { LC_ALL=C command sort -f \"$@\"; }\n"
    "copy() { command cp -T --remove-destination -- \"$@\"; }\n";

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isOperatorChar(char c) { return c == '<' || c == '>' || c == '|'; }

// Only `text` is folded, so `lowerCase` must already be in lower case. The cast matters because
// `std::tolower` is undefined for negative `char` values.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
  if (text.size() != lowerCase.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lowerCase[i]) return false;
  }
  return true;
}

bool isNulDevice(std::string_view word) {
  return equalsIgnoringCase(word, "nul") || equalsIgnoringCase(word, "nul:");
}

// A quote can't appear inside single quotes, so each one closes the string, adds an escaped quote
// and opens it again: it's becomes 'it'\''s'.
std::string singleQuoted(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

// The words and operators of a command line, in order, blanks dropped.
std::vector<std::string_view> piecesOf(std::string_view commandText) {
  // The pieces are views into `commandText`, so they are valid only as long as its characters are.
  std::vector<std::string_view> pieces;
  size_t at = 0;
  while (at < commandText.size()) {
    const char c = commandText[at];
    if (isBlank(c)) {
      ++at;
      continue;
    }
    size_t end = at + 1;
    if (isOperatorChar(c)) {
      if (c == '>' && end < commandText.size() && commandText[end] == '>') ++end;
    } else {
      while (end < commandText.size() && !isBlank(commandText[end]) &&
             !isOperatorChar(commandText[end])) {
        ++end;
      }
    }
    pieces.push_back(commandText.substr(at, end - at));
    at = end;
  }
  return pieces;
}

bool isWord(std::string_view piece) { return !piece.empty() && !isOperatorChar(piece[0]); }

}  // namespace

std::optional<PlainCopy> plainCopyOf(std::string_view commandText) {
  const std::vector<std::string_view> pieces = piecesOf(commandText);
  if (pieces.size() < 3 || !equalsIgnoringCase(pieces[0], "copy")) return std::nullopt;
  // Switches ("/b"), joined sources ("a+b") and devices are the shell's.
  for (size_t i = 1; i < 3; ++i) {
    if (!isWord(pieces[i]) || isNulDevice(pieces[i]) || pieces[i][0] == '/' ||
        pieces[i].find('+') != std::string_view::npos) {
      return std::nullopt;
    }
  }
  // What follows the target must come in pairs of operator and device: in "copy a b c" the "c" is
  // no operator, and in "copy a b >" the pair is cut short.
  for (size_t i = 3; i < pieces.size(); i += 2) {
    const bool toNul = (pieces[i] == ">" || pieces[i] == ">>") && i + 1 < pieces.size() &&
                       isNulDevice(pieces[i + 1]);
    if (!toNul) return std::nullopt;
  }
  return PlainCopy{std::string(pieces[1]), std::string(pieces[2])};
}

std::string shellScriptFor(std::string_view commandText, const HostPathOf& hostPathOf) {
  std::string script(kPrelude);
  // What the next word is: the name of a command, the target of a redirection,
  // or an argument; and whether the arguments of this command name files.
  bool expectCommandName = true;
  bool argumentsAreFiles = false;
  std::string_view pendingRedirection;
  bool first = true;
  auto emit = [&](std::string_view piece) {
    if (!first) script += ' ';
    script += piece;
    first = false;
  };

  size_t at = 0;
  while (at < commandText.size()) {
    char c = commandText[at];
    if (isBlank(c)) {
      ++at;
      continue;
    }
    if (isOperatorChar(c)) {
      std::string_view op = commandText.substr(at, 1);
      if (c == '>' && at + 1 < commandText.size() && commandText[at + 1] == '>') {
        op = commandText.substr(at, 2);
      }
      at += op.size();
      // It goes out as a piece of its own, so "> |" keeps its blank and can't become ">|", which
      // would override `set -C`.
      if (!pendingRedirection.empty()) emit(pendingRedirection);  // a redirection with no target
      pendingRedirection = {};
      if (op == "|") {
        emit(op);
        expectCommandName = true;
        argumentsAreFiles = false;
      } else {
        pendingRedirection = op;
      }
      continue;
    }
    size_t end = at;
    while (end < commandText.size() && !isBlank(commandText[end]) &&
           !isOperatorChar(commandText[end])) {
      ++end;
    }
    std::string_view word = commandText.substr(at, end - at);
    at = end;

    // A pending redirection is looked at first, so in "<in sort" the word "in" is a file and
    // "sort" is still the command name.
    const bool isFile = !pendingRedirection.empty() || (!expectCommandName && argumentsAreFiles);
    std::string piece = isNulDevice(word) ? std::string("/dev/null")
                        : isFile          ? singleQuoted(hostPathOf(word))
                                          : singleQuoted(word);
    if (!pendingRedirection.empty()) {
      std::string redirection = std::string(pendingRedirection) + piece;
      // The shell applies redirections from left to right, so this must follow the one to
      // /dev/null for the error output to go there too.
      if (isNulDevice(word) && pendingRedirection != "<") redirection += " 2>&1";
      emit(redirection);
      pendingRedirection = {};
    } else if (expectCommandName) {
      // Shell function names are case-sensitive, so "SORT" must be written as "sort" to reach the
      // prelude's function.
      if (equalsIgnoringCase(word, "sort")) piece = "sort";
      if (equalsIgnoringCase(word, "copy")) {
        piece = "copy";
        argumentsAreFiles = true;
      }
      emit(piece);
      expectCommandName = false;
    } else {
      emit(piece);
    }
  }
  if (!pendingRedirection.empty()) emit(pendingRedirection);
  script += '\n';
  return script;
}

}  // namespace shell
