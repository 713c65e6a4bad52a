/*
 * Opens a file for writing, truncated, close-on-exec so spawned children cannot inherit it.
 */
#include "vozizu/platform/file.h"

namespace vozizu::platform {

std::FILE* create_file_for_writing(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "wbe");  // e: O_CLOEXEC
}

}  // namespace vozizu::platform
