#include "vozizu/platform/thread_name.h"

#include <pthread.h>

#include <string>

namespace vozizu::platform {

void set_current_thread_name(std::string_view name) {
  // Linux keeps at most 15 bytes of a thread's name.
  const std::string cut(name.substr(0, 15));
  pthread_setname_np(pthread_self(), cut.c_str());
}

}  // namespace vozizu::platform
