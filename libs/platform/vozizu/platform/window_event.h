#pragma once
// What the window system reports about one window.
//
// Mouse, touch and dropped-file events join this variant later; code that visits a WindowEvent
// should keep a fallback branch so that new kinds do not break it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "vozizu/platform/key_event.h"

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

// A key was pressed or released. `is_synthetic` marks keys the system reports for keys that were
// already held when the window gained focus; input handling ignores them.
struct KeyboardInput {
  KeyEvent event;
  bool is_synthetic = false;
  bool operator==(const KeyboardInput&) const = default;
};

// The modifier keys held changed (the bits of `modifiers`, vozizu/platform/key.h).
struct ModifiersChanged {
  std::uint32_t state = 0;
  bool operator==(const ModifiersChanged&) const = default;
};

// Input-method events. While a composition is shown, `Preedit` carries its text and the cursor as a
// range of UTF-8 byte offsets into that text (absent: no cursor); an empty text ends the
// composition. `Commit` is the composed text to insert.
struct Ime {
  enum class Kind : std::uint8_t { Enabled, Preedit, Commit, Disabled };
  Kind kind = Kind::Enabled;
  std::string text;
  std::optional<std::pair<std::size_t, std::size_t>> cursor;
  bool operator==(const Ime&) const = default;
};

}  // namespace window_events

using WindowEvent =
    std::variant<window_events::Resized, window_events::CloseRequested, window_events::Focused,
                 window_events::ScaleFactorChanged, window_events::Occluded, window_events::RedrawRequested,
                 window_events::KeyboardInput, window_events::ModifiersChanged, window_events::Ime>;

// The form printed with the program's event printing: "Resized { width: 800, height: 600 }",
// "CloseRequested", "Focused(true)", "ScaleFactorChanged(1.25)", "Occluded(false)", "RedrawRequested",
// "KeyboardInput { event: KeyEvent { ... }, is_synthetic: false }", "ModifiersChanged(SHIFT | CONTROL)",
// "Ime(Enabled)", "Ime(Preedit(\"ka\", Some((0, 2))))", "Ime(Commit(\"か\"))", "Ime(Disabled)".
std::string debug_form(const WindowEvent& event);

}  // namespace vozizu::platform
