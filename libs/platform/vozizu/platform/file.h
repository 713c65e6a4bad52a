#pragma once
// Files the program writes for itself.

#include <cstdio>
#include <filesystem>

namespace vozizu::platform {

// Creates (or truncates) `path` for writing in binary mode. The file is never inherited by child
// processes. Null with errno set when it cannot be opened.
std::FILE* create_file_for_writing(const std::filesystem::path& path);

}  // namespace vozizu::platform
