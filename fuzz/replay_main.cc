// The main of a fuzz target in the ordinary build, where libFuzzer is not
// linked: it replays inputs kept in the repository through the target's
// LLVMFuzzerTestOneInput, so that every build checks the target's rules on
// them. Each argument is an input file, or a directory whose regular files
// are inputs, taken in the order of their names; the empty input comes first,
// as libFuzzer tries it first too. Each input is given in a buffer of its own
// size, so that the sanitizers see a read past its end.
//
// A broken rule aborts the program. The name of each input is written to the
// standard error before it runs, so the last name written is the one that
// broke it; replaying that file alone shows the fault again.
//
//   TARGET FILE_OR_DIRECTORY...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The inputs an argument names, or none when it names nothing readable.
std::vector<fs::path> inputsOf(const fs::path& argument) {
  std::error_code error;
  if (!fs::is_directory(argument, error)) {
    if (fs::is_regular_file(argument, error)) return {argument};
    return {};
  }
  std::vector<fs::path> inputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(argument, error)) {
    if (entry.is_regular_file(error)) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

void replay(const std::string& bytes) {
  // A copy of the exact size, as libFuzzer hands inputs over.
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  LLVMFuzzerTestOneInput(data.data(), data.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_DIRECTORY...\n", argv[0]);
    return 2;
  }
  std::fprintf(stderr, "(the empty input)\n");
  replay("");
  for (int i = 1; i < argc; ++i) {
    const std::vector<fs::path> inputs = inputsOf(argv[i]);
    if (inputs.empty()) {
      std::fprintf(stderr, "%s: no input to replay\n", argv[i]);
      return 1;
    }
    for (const fs::path& input : inputs) {
      std::fprintf(stderr, "%s\n", input.c_str());
      std::ifstream file(input, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
      if (!file.is_open() || file.bad()) {
        std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
        return 1;
      }
      replay(bytes);
    }
  }
  return 0;
}
