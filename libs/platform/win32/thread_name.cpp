#include "vozizu/platform/thread_name.h"

#include <windows.h>

#include "win32/wide_string.h"

namespace vozizu::platform {

void set_current_thread_name(std::string_view name) {
  // Looked up at run time: older systems lack it, and mingw declares it only for newer targets.
  using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) {
    return;
  }
  auto set_description =
      reinterpret_cast<SetThreadDescriptionFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
  if (set_description != nullptr) {
    set_description(GetCurrentThread(), to_wide(name).c_str());
  }
}

}  // namespace vozizu::platform
