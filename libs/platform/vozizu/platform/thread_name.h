#pragma once
// Naming the calling thread for debuggers and system tools.

#include <string_view>

namespace vozizu::platform {

// Best effort: a system that refuses the name (or limits its length, as Linux does to 15 bytes) is
// not an error; the name is cut or left unset.
void set_current_thread_name(std::string_view name);

}  // namespace vozizu::platform
