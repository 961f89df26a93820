#include "dirfile/edited_dir_text.h"

#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dirfile/dir_lines.h"
#include "dirfile/dir_text_view.h"

namespace dirfile {
namespace {

std::vector<std::string> lineTexts(const std::vector<DirLine>& lines) {
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  for (const DirLine& line : lines) {
    std::string text;
    appendLineText(line.text, text);
    texts.push_back(std::move(text));
  }
  return texts;
}

// The edited text's lines, without their line feeds (nor a CR before one).
std::vector<std::string_view> editedLines(std::string_view edited) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < edited.size()) {
    std::size_t end = edited.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = edited.size();
    std::string_view line = edited.substr(start, end - start);
    if (!last && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// For each edited line, the file line it is (the same text), or none for a
// changed line. The matches keep the order of both: the lines that open and
// close both alike first, then, between them, each edited line takes the
// first unused file line of its text after the last one taken.
std::vector<std::optional<std::size_t>> matchLines(const std::vector<std::string>& file,
                                                   const std::vector<std::string_view>& edited) {
  std::vector<std::optional<std::size_t>> match(edited.size());
  std::size_t head = 0;
  while (head < file.size() && head < edited.size() && file[head] == edited[head]) {
    match[head] = head;
    ++head;
  }
  std::size_t tail = 0;
  while (tail < file.size() - head && tail < edited.size() - head &&
         file[file.size() - 1 - tail] == edited[edited.size() - 1 - tail]) {
    match[edited.size() - 1 - tail] = file.size() - 1 - tail;
    ++tail;
  }
  std::unordered_map<std::string_view, std::deque<std::size_t>> fileLinesOfText;
  for (std::size_t i = head; i < file.size() - tail; ++i) fileLinesOfText[file[i]].push_back(i);
  std::optional<std::size_t> lastTaken;
  for (std::size_t i = head; i < edited.size() - tail; ++i) {
    auto found = fileLinesOfText.find(edited[i]);
    if (found == fileLinesOfText.end()) continue;
    std::deque<std::size_t>& candidates = found->second;
    while (!candidates.empty() && lastTaken && candidates.front() <= *lastTaken) {
      candidates.pop_front();
    }
    if (candidates.empty()) continue;
    match[i] = lastTaken = candidates.front();
    candidates.pop_front();
  }
  return match;
}

}  // namespace

std::string editableText(std::string_view fileBytes) {
  std::string text;
  text.reserve(fileBytes.size() + fileBytes.size() / 4);
  for (const DirLine& line : splitDirLines(fileBytes)) {
    appendLineText(line.text, text);
    if (!line.ending.empty()) text.push_back('\n');
  }
  return text;
}

EditedDir editedDirBytes(std::string_view fileBytes, std::string_view edited) {
  const std::vector<DirLine> fileLines = splitDirLines(fileBytes);
  const std::vector<std::string> fileTexts = lineTexts(fileLines);
  const std::vector<std::string_view> lines = editedLines(edited);
  const std::vector<std::optional<std::size_t>> match = matchLines(fileTexts, lines);
  const bool textEndsLine = edited.ends_with('\n');
  EditedDir result;
  result.bytes.reserve(fileBytes.size() + 64);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool lastLine = i + 1 == lines.size();
    const bool endsLine = !lastLine || textEndsLine;
    if (match[i]) {
      const DirLine& line = fileLines[*match[i]];
      result.bytes.append(line.text);
      // A file line that had no line end gets one when more lines follow it.
      if (!line.ending.empty()) {
        result.bytes.append(line.ending);
      } else if (!lastLine) {
        result.bytes.append("\r\n");
      }
      continue;
    }
    const cp437::Utf8Decoding decoding = cp437::appendUtf8AsCp437(result.bytes, lines[i]);
    if (decoding.problem != cp437::Utf8Problem::none) {
      result.bytes.clear();
      result.problem = decoding.problem;
      result.character = decoding.character;
      result.line = i + 1;
      result.column = decoding.charactersBefore + 1;
      return result;
    }
    if (endsLine) result.bytes.append("\r\n");
  }
  return result;
}

}  // namespace dirfile
