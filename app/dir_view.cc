#include "app/dir_view.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "dirfile/dir_text_view.h"
#include "platform/files/file_streams.h"
#include "platform/process/foreground_command.h"

namespace app {
namespace {

constexpr std::size_t kBlock = 1 << 18;

// The pager to use, or none.
std::optional<std::string> pagerCommand() {
  if (!platform::standardOutputIsTerminal()) return std::nullopt;
  const char* pager = std::getenv("PAGER");
  if (pager == nullptr) return std::string("less");
  const std::string command(pager);
  if (command.find_first_not_of(" \t") == std::string::npos || command == "cat") {
    return std::nullopt;
  }
  return command;
}

// less and lv as git starts them: quit when the text fits the screen, let
// colours through, keep the screen; lv in UTF-8.
platform::CommandEnvironment pagerEnvironment() {
  platform::CommandEnvironment added;
  if (std::getenv("LESS") == nullptr) added.emplace_back("LESS", "FRX");
  if (std::getenv("LV") == nullptr) added.emplace_back("LV", "-c");
  return added;
}

}  // namespace

void viewDir(OpenDirFile& file, platform::HostFiles& host) {
  const std::optional<std::string> pager = pagerCommand();
  std::unique_ptr<platform::CommandInput> paged;
  if (pager)
    paged = std::make_unique<platform::CommandInput>(*pager, std::vector<std::string>{},
                                                     pagerEnvironment());
  platform::StandardOutput standardOutput(host);
  dirfile::DirTextView view;
  std::string block(kBlock, '\0');
  std::string text;
  const auto put = [&] {
    if (paged) {
      paged->write(text);
    } else if (const platform::HostStatus written = standardOutput.write(text); !written.ok()) {
      throw FileFailure(failureText("cannot write standard output", written));
    }
    text.clear();
  };
  for (std::int64_t position = 0; position < file.info().size;) {
    const std::size_t got = file.readAt(block.data(), block.size(), position);
    if (got == 0) break;
    position += static_cast<std::int64_t>(got);
    view.append(std::string_view(block.data(), got), text);
    put();
    // The user quit the pager: nothing more to show.
    if (paged && paged->closed()) break;
  }
  view.finish(text);
  put();
  if (paged) paged->finish();
}

}  // namespace app
