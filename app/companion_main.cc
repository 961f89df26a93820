#include "app/companion_main.h"

#include <cstdio>

#include "app/command_line.h"

namespace app {
namespace {

void writeTo(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

std::vector<std::string_view> argumentsAfterName(int argc, char** argv) {
  return std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int printAnswer(std::string_view text) {
  writeTo(stdout, text);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

void tellError(std::string_view text) { writeTo(stderr, text); }

std::string versionLine(std::string_view program) {
  std::string line(program);
  line.append(" ").append(version()).append("\n");
  return line;
}

std::string notWrittenEnding(std::string_view output) {
  if (output.empty() || output == "-") return "\n";
  std::string ending = "; ";
  ending.append(printable(output)).append(" was not written\n");
  return ending;
}

int reportFailure(std::string_view program, std::string_view message, std::string_view ending) {
  std::string text(program);
  text.append(": ").append(message).append(ending);
  tellError(text);
  return 1;
}

}  // namespace app
