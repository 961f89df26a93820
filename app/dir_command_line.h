#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pages/page_layout.h"

namespace app {

// readfil5-dir's command line:
//   readfil5-dir view [DIR]
//   readfil5-dir edit [DIR]
//   readfil5-dir pdf [--paper a4|letter] [DIR [OUT]]
//   readfil5-dir print [--paper a4|letter] [DIR]
//   readfil5-dir -h | --help | -V | --version
// DIR is "dir" when left out; OUT is "dir.pdf", and "-" is standard output.
// Options may stand anywhere after the command word ("--paper=letter" too);
// "--" ends them. Help or the version, asked for anywhere before "--", is all
// that is done.
struct DirCommand {
  enum class Action { view, edit, pdf, print, help, version, usageError };
  Action action = Action::usageError;
  std::string dir = "dir";
  std::string output = "dir.pdf";
  pages::Paper paper = pages::Paper::a4;
  std::string error;  // for usageError: one line, ended by a line feed
};

// `arguments` are those after the program's name.
DirCommand readDirCommandLine(std::span<const std::string_view> arguments);

// The usage text that --help prints.
std::string_view dirHelpText();

}  // namespace app
