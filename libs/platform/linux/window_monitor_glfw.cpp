/*
 * Reads a monitor's name, full area, work area and refresh rate from GLFW, each time through the
 * untyped native pointer that Monitor carries. A null native pointer, or a GLFW query that yields
 * nothing usable, gives an empty name or std::nullopt instead of an error.
 */
#include "vozizu/platform/window_monitor.h"

#include <GLFW/glfw3.h>

namespace vozizu::platform {

std::string monitor_name(Monitor monitor) {
  const char* name =
      monitor.native != nullptr ? glfwGetMonitorName(static_cast<GLFWmonitor*>(monitor.native)) : nullptr;
  // A null name from GLFW becomes an empty string, so callers never get a null pointer.
  return name != nullptr ? name : "";
}

std::optional<MonitorArea> monitor_area(Monitor monitor) {
  if (monitor.native == nullptr) {
    return std::nullopt;
  }
  auto* glfw_monitor = static_cast<GLFWmonitor*>(monitor.native);
  const GLFWvidmode* mode = glfwGetVideoMode(glfw_monitor);
  if (mode == nullptr) {
    return std::nullopt;
  }
  int x = 0;
  int y = 0;
  glfwGetMonitorPos(glfw_monitor, &x, &y);
  // The position comes from glfwGetMonitorPos and the size from the current video mode.
  return MonitorArea{{x, y}, {static_cast<std::uint32_t>(mode->width), static_cast<std::uint32_t>(mode->height)}};
}

std::optional<MonitorArea> monitor_work_area(Monitor monitor) {
  if (monitor.native == nullptr) {
    return std::nullopt;
  }
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  glfwGetMonitorWorkarea(static_cast<GLFWmonitor*>(monitor.native), &x, &y, &width, &height);
  // The outputs start at zero, so a work area that GLFW did not fill is refused instead of being
  // returned as an empty rectangle.
  if (width <= 0 || height <= 0) {
    return std::nullopt;
  }
  return MonitorArea{{x, y}, {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}};
}

std::optional<std::uint32_t> monitor_refresh_rate_millihertz(Monitor monitor) {
  if (monitor.native == nullptr) {
    return std::nullopt;
  }
  const GLFWvidmode* mode = glfwGetVideoMode(static_cast<GLFWmonitor*>(monitor.native));
  // A negative rate is refused because the unsigned cast would wrap it.
  if (mode == nullptr || mode->refreshRate < 0) {
    return std::nullopt;
  }
  // Hertz to millihertz, for example a 60 Hz mode gives 60000.
  return static_cast<std::uint32_t>(mode->refreshRate) * 1000;
}

}  // namespace vozizu::platform
