/*
 * Loads a shared library with dlopen and looks up its symbols; the handle is closed on destruction
 * only when the library was opened with Unload::OnDrop.
 */
#include <dlfcn.h>

#include "vozizu/platform/dynamic_library.h"

namespace vozizu::platform {

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& name, Unload unload) {
  // RTLD_NOW resolves every symbol at load, so unresolved ones fail here instead of at first call.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle, unload));
}

DynamicLibrary::~DynamicLibrary() {
  if (unload_ == Unload::OnDrop) dlclose(handle_);
}

void* DynamicLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace vozizu::platform
