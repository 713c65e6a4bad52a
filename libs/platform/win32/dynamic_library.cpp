/*
 * Loads a library by its UTF-8 name and looks up its symbols. On destruction the library is freed
 * only with Unload::OnDrop.
 */
#include <windows.h>

#include "vozizu/platform/dynamic_library.h"
#include "win32/wide_string.h"

namespace vozizu::platform {

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& name, Unload unload) {
  HMODULE module = LoadLibraryW(to_wide(name).c_str());
  // A failed load gives null, with no error text.
  if (module == nullptr) return nullptr;
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(module, unload));
}

DynamicLibrary::~DynamicLibrary() {
  if (unload_ == Unload::OnDrop) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* DynamicLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace vozizu::platform
