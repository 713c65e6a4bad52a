#pragma once
// What the window system reports about one window.
//
// Keyboard, mouse, touch, input-method and dropped-file events join this variant later; code that
// visits a WindowEvent should keep a fallback branch so that new kinds do not break it.

#include <cstdint>
#include <string>
#include <variant>

namespace vozizu::platform {

namespace window_events {

// The client area's new size in physical pixels (never reported while minimized).
struct Resized {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Resized&) const = default;
};

// The user asked to close the window (close button, Alt+F4, the window manager). The window stays
// open: closing it is the application's decision.
struct CloseRequested {
  bool operator==(const CloseRequested&) const = default;
};

struct Focused {
  bool focused = false;
  bool operator==(const Focused&) const = default;
};

struct ScaleFactorChanged {
  double scale_factor = 1.0;
  bool operator==(const ScaleFactorChanged&) const = default;
};

// The window cannot be seen (minimized) or can be seen again.
struct Occluded {
  bool occluded = false;
  bool operator==(const Occluded&) const = default;
};

// The window should draw now: requested with Window::request_redraw or by the system (exposure).
// Several requests before the event is delivered give one event.
struct RedrawRequested {
  bool operator==(const RedrawRequested&) const = default;
};

}  // namespace window_events

using WindowEvent =
    std::variant<window_events::Resized, window_events::CloseRequested, window_events::Focused,
                 window_events::ScaleFactorChanged, window_events::Occluded, window_events::RedrawRequested>;

// The form printed with the program's event printing: "Resized { width: 800, height: 600 }",
// "CloseRequested", "Focused(true)", "ScaleFactorChanged(1.25)", "Occluded(false)", "RedrawRequested".
std::string debug_form(const WindowEvent& event);

}  // namespace vozizu::platform
