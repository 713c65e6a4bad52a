#pragma once
// The text of a Win32 error code the way the program reports system errors:
// "<description> (os error N)".

#include <cstdint>
#include <string>

namespace vozizu::platform {

std::string system_error_text(std::uint32_t code);
// The calling thread's last error.
std::string last_error_text();

}  // namespace vozizu::platform
