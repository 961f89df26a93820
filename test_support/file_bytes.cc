/*
 * Moves whole files to and from strings in binary mode, since text mode would translate line ends
 * on some platforms and spoil byte comparisons.
 */
#include "test_support/file_bytes.h"

#include <fstream>
#include <iterator>

namespace test_support {

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace test_support
