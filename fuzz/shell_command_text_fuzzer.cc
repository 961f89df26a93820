// Fuzzes the built-in translation of command lines for /bin/sh: whatever the
// command text and whatever host paths the resolver gives for its file words,
// no byte of either becomes shell syntax. An independent scanner reads the
// script as the shell would: outside single quotes it may find only the
// operators and names the translation itself writes (the redirections and
// pipes the command held, the two built-in command names, /dev/null and the
// 2>&1 after it); every other piece must be literal text, and that text must
// be a word of the command or a path the resolver gave. A command that the
// translation takes for a plain copy, which it carries out itself, names two
// of its words and holds no pipe and no input.
//
// With READFIL5_FUZZ_SHELL_CHECK set to a scratch directory, the shell itself
// parses every script too (/bin/sh -n, some hundred runs a second): one whose
// command puts no operator first or last and none right after another must
// parse, as the command did for the DOS interpreter.
//
// Input: the command text, then NUL-separated host paths that the resolver
// hands out in turn (none: each file word as written).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "shell/shell_command_text.h"

namespace {

using fuzz::require;
using fuzz::split;

// The command's operators stand between words: none first, none last, no
// two with only blanks between them.
bool operatorsBetweenWords(std::string_view command) {
  bool afterOperator = true;  // the start counts as one
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == ' ' || c == '\t') continue;
    const bool isOperator = c == '<' || c == '>' || c == '|';
    if (isOperator && afterOperator) return false;
    if (c == '>' && i + 1 < command.size() && command[i + 1] == '>') ++i;
    afterOperator = isOperator;
  }
  return !afterOperator;
}

// Whether /bin/sh parses the script, written into `directory`.
bool shellParses(const std::string& directory, const std::string& script) {
  const std::string path = directory + "/script.sh";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
  return std::system(("/bin/sh -n '" + path + "' 2>/dev/null").c_str()) == 0;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A token of the script as the shell splits it at unquoted blanks: `syntax`
// holds its unquoted characters, with a W for each run of literal text
// (single-quoted parts and the escaped quote \'), `literal` that text.
struct Token {
  std::string syntax;
  std::string literal;
};

std::vector<Token> scan(std::string_view text) {
  std::vector<Token> tokens;
  Token current;
  bool inToken = false;
  auto literal = [&](std::string_view piece) {
    if (current.syntax.empty() || current.syntax.back() != 'W') current.syntax += 'W';
    current.literal += piece;
    inToken = true;
  };
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == ' ') {
      if (inToken) tokens.push_back(current);
      current = Token{};
      inToken = false;
      ++at;
    } else if (c == '\'') {
      const std::size_t close = text.find('\'', at + 1);
      require(close != std::string_view::npos);  // every quote is closed
      literal(text.substr(at + 1, close - at - 1));
      at = close + 1;
    } else if (c == '\\') {
      require(at + 1 < text.size() && text[at + 1] == '\'');
      literal("'");
      at += 2;
    } else {
      // An unquoted byte: never a literal W, which stands for quoted text.
      require(c != 'W');
      current.syntax += c;
      inToken = true;
      ++at;
    }
  }
  if (inToken) tokens.push_back(current);
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts =
      split(std::string_view(reinterpret_cast<const char*>(data), size), '\0');
  const std::string& command = parts[0];
  const std::vector<std::string> answers(parts.begin() + 1, parts.end());
  std::size_t next = 0;
  std::set<std::string> given;
  const std::string script = shell::shellScriptFor(command, [&](std::string_view name) {
    std::string path = answers.empty() ? std::string(name) : answers[next++ % answers.size()];
    given.insert(path);
    return path;
  });

  // A fixed prelude, then the command line.
  static const std::string prelude = [] {
    std::string empty = shell::shellScriptFor("", [](std::string_view) { return std::string(); });
    return empty.substr(0, empty.size() - 1);
  }();
  require(script.starts_with(prelude) && script.back() == '\n');
  const std::string_view line =
      std::string_view(script).substr(prelude.size(), script.size() - prelude.size() - 1);

  // What the command text holds: its operators and its words.
  int pipes = 0, redirections = 0, nulWords = 0, builtinWords = 0;
  std::set<std::string> words;
  std::string word;
  auto endWord = [&] {
    if (word.empty()) return;
    const std::string name = lowered(word);
    if (name == "nul" || name == "nul:") ++nulWords;
    if (name == "sort" || name == "copy") ++builtinWords;
    words.insert(word);
    word.clear();
  };
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == ' ' || c == '\t' || c == '<' || c == '>' || c == '|') endWord();
    if (c == '|') ++pipes;
    if (c == '<') ++redirections;
    if (c == '>') {
      ++redirections;
      if (i + 1 < command.size() && command[i + 1] == '>') ++i;
    }
    if (c != ' ' && c != '\t' && c != '<' && c != '>' && c != '|') word += c;
  }
  endWord();

  int seenPipes = 0, seenRedirections = 0, seenErrorRedirections = 0, seenBuiltins = 0;
  bool afterNulOutput = false;
  for (const Token& token : scan(line)) {
    const std::string& s = token.syntax;
    bool nulOutput = false;
    if (s == "W") {
      require(words.count(token.literal) == 1 || given.count(token.literal) == 1);
    } else if (s == "sort" || s == "copy") {
      ++seenBuiltins;
    } else if (s == "|") {
      ++seenPipes;
    } else if (s == "/dev/null") {
      // The device as a command name: a path, no syntax.
    } else if (s == "2>&1") {
      require(afterNulOutput);
      ++seenErrorRedirections;
    } else {
      // A redirection: its operator, and a target or none.
      std::string_view rest = s;
      if (rest.starts_with(">>")) {
        rest.remove_prefix(2);
      } else {
        require(rest.starts_with("<") || rest.starts_with(">"));
        const bool output = rest.front() == '>';
        rest.remove_prefix(1);
        nulOutput = output && rest == "/dev/null";
      }
      if (s.starts_with(">>")) nulOutput = rest == "/dev/null";
      require(rest.empty() || rest == "W" || rest == "/dev/null");
      if (rest == "W") require(words.count(token.literal) == 1 || given.count(token.literal) == 1);
      ++seenRedirections;
    }
    afterNulOutput = nulOutput;
  }
  require(seenPipes == pipes);
  require(seenRedirections == redirections);
  require(seenErrorRedirections <= nulWords);
  require(seenBuiltins <= builtinWords);

  // A plain copy, which the translation carries out itself, is two words of
  // the command, with no pipe and no input.
  if (const std::optional<shell::PlainCopy> copy = shell::plainCopyOf(command)) {
    require(!copy->source.empty() && !copy->target.empty());
    require(words.count(copy->source) == 1 && words.count(copy->target) == 1);
    require(pipes == 0 && command.find('<') == std::string_view::npos);
  }

  static const char* const checkDirectory = std::getenv("READFIL5_FUZZ_SHELL_CHECK");
  if (checkDirectory != nullptr && operatorsBetweenWords(command)) {
    require(shellParses(checkDirectory, script));
  }
  return 0;
}
