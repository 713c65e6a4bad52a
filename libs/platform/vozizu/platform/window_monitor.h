#pragma once
// The monitor a window is on, and the refresh rate that paces its frames.

#include <cstdint>
#include <optional>
#include <string>

#include "vozizu/platform/window_types.h"

namespace vozizu::platform {

// A monitor as the window system names it (Windows: an HMONITOR; stand-in: a GLFWmonitor). Only valid
// while the event loop runs and the monitor stays connected.
struct Monitor {
  void* native = nullptr;
};

// The system's name for the monitor ("\\.\DISPLAY1"); empty when it cannot be read.
std::string monitor_name(Monitor monitor);
// The monitor's area on the desktop in physical pixels; none when it cannot be read.
struct MonitorArea {
  PhysicalPosition position;
  PhysicalSize size;
};
std::optional<MonitorArea> monitor_area(Monitor monitor);
// The part of the monitor's area that windows may take (without task bars and docks); none when it
// cannot be read.
std::optional<MonitorArea> monitor_work_area(Monitor monitor);

// The client size a window gets for a requested one: at most what lets the whole window (the client
// area plus the system's `frame` around it) fit the monitor's work area, and at least 1 x 1. A
// client area larger than the screen is of no use and its buffers can exhaust the memory.
PhysicalSize fit_client_size(PhysicalSize requested, PhysicalSize frame, PhysicalSize work_area);
// The refresh rate the system reports for the monitor's current mode, in millihertz; none when it
// cannot be read. Some systems report 0 (virtual displays): that is returned as is.
std::optional<std::uint32_t> monitor_refresh_rate_millihertz(Monitor monitor);

inline constexpr std::uint32_t kFallbackRefreshMillihertz = 60'000;

// The refresh rate to pace frames with: the reported one, or 60 Hz when there is no monitor, the rate
// cannot be read or it reads 0.
std::uint32_t pacing_refresh_millihertz(std::optional<std::uint32_t> reported);
std::uint32_t pacing_refresh_millihertz(std::optional<Monitor> monitor);

}  // namespace vozizu::platform
