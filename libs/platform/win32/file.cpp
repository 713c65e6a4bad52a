#include "vozizu/platform/file.h"

#include <stdio.h>

namespace vozizu::platform {

std::FILE* create_file_for_writing(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"wbN");  // N: not inherited
}

}  // namespace vozizu::platform
