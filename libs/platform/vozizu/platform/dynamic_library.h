#pragma once
// A shared library loaded at run time (LoadLibraryW / dlopen), unloaded when dropped.

#include <memory>
#include <string>

namespace vozizu::platform {

class DynamicLibrary {
 public:
  enum class Unload { OnDrop, Never };

  // Null when the library cannot be loaded. `Unload::Never` keeps the library in the process after
  // the object is dropped: for drivers (GL) that keep threads or allocations of their own.
  static std::unique_ptr<DynamicLibrary> open(const std::string& name, Unload unload = Unload::OnDrop);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The exported symbol, or null.
  void* symbol(const char* name) const;

 private:
  DynamicLibrary(void* handle, Unload unload) : handle_(handle), unload_(unload) {}
  void* handle_;
  Unload unload_;
};

}  // namespace vozizu::platform
