#pragma once
// The text of an errno value the way the program reports system errors: "<description> (os error N)".

#include <cstring>
#include <string>

namespace vozizu::platform {

inline std::string errno_text(int err) {
  return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
}

}  // namespace vozizu::platform
