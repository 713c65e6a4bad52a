#include "vozizu/platform/window_monitor.h"

namespace vozizu::platform {

std::uint32_t pacing_refresh_millihertz(std::optional<std::uint32_t> reported) {
  // Virtual displays (and Xvfb under Wine) report 0 Hz; pacing at 0 Hz would divide by zero.
  if (!reported || *reported == 0) {
    return kFallbackRefreshMillihertz;
  }
  return *reported;
}

std::uint32_t pacing_refresh_millihertz(std::optional<Monitor> monitor) {
  if (!monitor) {
    return kFallbackRefreshMillihertz;
  }
  return pacing_refresh_millihertz(monitor_refresh_rate_millihertz(*monitor));
}

}  // namespace vozizu::platform
