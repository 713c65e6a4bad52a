#include <dlfcn.h>

#include "vozizu/platform/dynamic_library.h"

namespace vozizu::platform {

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& name, Unload unload) {
  const int flags = RTLD_NOW | RTLD_LOCAL | (unload == Unload::Never ? RTLD_NODELETE : 0);
  void* handle = dlopen(name.c_str(), flags);
  if (handle == nullptr) return nullptr;
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle, unload));
}

// With RTLD_NODELETE the reference is dropped but the library stays mapped.
DynamicLibrary::~DynamicLibrary() { dlclose(handle_); }

void* DynamicLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace vozizu::platform
