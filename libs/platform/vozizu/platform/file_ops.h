#pragma once
// Files the program creates and removes for itself (the log file), and questions about folders.
//
// Paths are `std::filesystem::path`; error texts are the system's, "<description> (os error N)".

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "vozizu/base/result.h"

namespace vozizu::platform {

// Whether the path names an existing folder (links followed).
bool is_directory(const std::filesystem::path& path);

// Creates a new file and opens it for appending in binary mode; an existing entry of that name makes
// it fail. The file is never inherited by child processes.
Result<std::FILE*> create_new_file_for_append(const std::filesystem::path& path);

// Removes the file; false when it cannot be removed (also when it does not exist).
bool delete_file(const std::filesystem::path& path);

// The system's folder for temporary files.
std::filesystem::path temp_directory();

// This process's id.
std::uint32_t current_process_id();

}  // namespace vozizu::platform
