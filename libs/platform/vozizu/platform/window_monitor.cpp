#include "vozizu/platform/window_monitor.h"

#include <algorithm>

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

PhysicalSize fit_client_size(PhysicalSize requested, PhysicalSize frame, PhysicalSize work_area) {
  const auto fit = [](std::uint32_t wanted, std::uint32_t frame_part, std::uint32_t room) {
    const std::uint32_t most = room > frame_part ? room - frame_part : 1;
    return std::clamp<std::uint32_t>(wanted, 1, most);
  };
  return {fit(requested.width, frame.width, work_area.width), fit(requested.height, frame.height, work_area.height)};
}

}  // namespace vozizu::platform
