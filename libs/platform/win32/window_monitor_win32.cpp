/*
 * Reads a monitor's device name, its full and work rectangles and its refresh rate. Each query
 * first fetches a MONITORINFOEXW through monitor_info. Each query gives nullopt or an empty name
 * when the handle is null or the lookup fails.
 */
#include "vozizu/platform/window_monitor.h"

#include <windows.h>

#include "win32/wide_string.h"

namespace vozizu::platform {

namespace {

std::optional<MONITORINFOEXW> monitor_info(Monitor monitor) {
  MONITORINFOEXW info{};
  // cbSize must carry the extended struct's size for the system to fill szDevice.
  info.cbSize = sizeof(info);
  if (monitor.native == nullptr || !GetMonitorInfoW(static_cast<HMONITOR>(monitor.native), &info)) {
    return std::nullopt;
  }
  return info;
}

MonitorArea area_of(const RECT& r) {
  // RECT's right and bottom are exclusive, so left 0 and right 1920 give a width of 1920.
  return MonitorArea{{r.left, r.top},
                     {static_cast<std::uint32_t>(r.right - r.left), static_cast<std::uint32_t>(r.bottom - r.top)}};
}

}  // namespace

std::string monitor_name(Monitor monitor) {
  auto info = monitor_info(monitor);
  return info ? from_wide(info->szDevice) : std::string();
}

std::optional<MonitorArea> monitor_area(Monitor monitor) {
  auto info = monitor_info(monitor);
  if (!info) {
    return std::nullopt;
  }
  return area_of(info->rcMonitor);
}

std::optional<MonitorArea> monitor_work_area(Monitor monitor) {
  auto info = monitor_info(monitor);
  if (!info) {
    return std::nullopt;
  }
  return area_of(info->rcWork);
}

std::optional<std::uint32_t> monitor_refresh_rate_millihertz(Monitor monitor) {
  auto info = monitor_info(monitor);
  if (!info) {
    return std::nullopt;
  }
  // The rate comes from the current display mode of the device named by the monitor, in hertz
  // times 1000; for example, 60 becomes 60000.
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  if (!EnumDisplaySettingsExW(info->szDevice, ENUM_CURRENT_SETTINGS, &mode, 0)) {
    return std::nullopt;
  }
  // 0 and 1 stand for "the hardware's default": the rate is unknown, reported as 0.
  return mode.dmDisplayFrequency <= 1 ? 0 : mode.dmDisplayFrequency * 1000;
}

}  // namespace vozizu::platform
