#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// Puts exactly these bytes into the file, replacing what it held.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// Every byte of the file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

}  // namespace test_support
