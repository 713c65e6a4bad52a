#pragma once
// The Windows child process: its process handle, closed when the console and the exit watch are both
// done with it (the exit watch unregisters its wait first).

#include <windows.h>

namespace vozizu::platform {

class ChildProcess {
 public:
  explicit ChildProcess(HANDLE process) : process_(process) {}
  ~ChildProcess() { CloseHandle(process_); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  HANDLE handle() const { return process_; }

 private:
  HANDLE process_;
};

}  // namespace vozizu::platform
