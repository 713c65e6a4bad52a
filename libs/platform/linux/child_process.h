#pragma once
// The Linux stand-in's child process: its process id. Reaped only by the exit watch.

#include <sys/types.h>

namespace vozizu::platform {

class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

}  // namespace vozizu::platform
