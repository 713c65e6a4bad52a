#pragma once
// What the window system reports about one window.
//
// Code that visits a WindowEvent should keep a fallback branch so that new kinds do not break it.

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

// A file was dropped on the window: its full path as text (UTF-16 the system cannot convert is
// replaced by U+FFFD). Several files dropped at once give one event each, in order.
struct DroppedFile {
  std::string path;
  bool operator==(const DroppedFile&) const = default;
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

// The mouse pointer moved over the window (also outside it while a button is held): the position
// in physical pixels from the client area's top-left corner, possibly negative or beyond its size.
struct CursorMoved {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const CursorMoved&) const = default;
};

// The mouse pointer left the window.
struct CursorLeft {
  bool operator==(const CursorLeft&) const = default;
};

// A mouse button; `other` numbers the buttons beyond the five named ones.
struct MouseButton {
  enum class Kind : std::uint8_t { Left, Right, Middle, Back, Forward, Other };
  Kind kind = Kind::Left;
  std::uint16_t other = 0;  // only for Kind::Other
  bool operator==(const MouseButton&) const = default;
};

struct MouseInput {
  KeyState state = KeyState::Pressed;
  MouseButton button;
  bool operator==(const MouseInput&) const = default;
};

// Where a scroll gesture (wheel, touchpad) or a touch stands. Wheels report every notch as Moved.
enum class TouchPhase : std::uint8_t { Started, Moved, Ended, Cancelled };

// Wheel distance in lines and columns (notched wheels) or in pixels (touchpads). Positive `lines`
// and `y` scroll up (towards the history); positive `columns` and `x` scroll left.
struct LineDelta {
  float columns = 0.0F;
  float lines = 0.0F;
  bool operator==(const LineDelta&) const = default;
};
struct PixelDelta {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const PixelDelta&) const = default;
};

struct MouseWheel {
  std::variant<LineDelta, PixelDelta> delta;
  TouchPhase phase = TouchPhase::Moved;
  bool operator==(const MouseWheel&) const = default;
};

// One finger on a touch screen: `id` tells fingers apart while they are down.
struct Touch {
  std::uint64_t id = 0;
  double x = 0.0;
  double y = 0.0;
  TouchPhase phase = TouchPhase::Started;
  bool operator==(const Touch&) const = default;
};

}  // namespace window_events

using WindowEvent =
    std::variant<window_events::Resized, window_events::CloseRequested, window_events::Focused,
                 window_events::ScaleFactorChanged, window_events::Occluded, window_events::RedrawRequested,
                 window_events::KeyboardInput, window_events::ModifiersChanged, window_events::Ime,
                 window_events::CursorMoved, window_events::CursorLeft, window_events::MouseInput,
                 window_events::MouseWheel, window_events::Touch, window_events::DroppedFile>;

// The form printed with the program's event printing, in which typed, composed and dropped texts
// show as their lengths (key events as key_event.h says): "Resized { width: 800, height: 600 }",
// "CloseRequested", "Focused(true)", "ScaleFactorChanged(1.25)", "Occluded(false)", "RedrawRequested",
// "KeyboardInput { event: KeyEvent { ... }, is_synthetic: false }", "ModifiersChanged(SHIFT | CONTROL)",
// "Ime(Enabled)", "Ime(Preedit(2 bytes, Some((0, 2))))", "Ime(Commit(3 bytes))", "Ime(Disabled)",
// "CursorMoved { x: 10.0, y: 20.5 }", "CursorLeft", "MouseInput { state: Pressed, button: Other(8) }",
// "MouseWheel { delta: LineDelta(0.0, 1.0), phase: Moved }",
// "Touch { id: 1, location: (10.0, 20.0), phase: Started }", "DroppedFile(8 bytes)".
std::string debug_form(const WindowEvent& event);

}  // namespace vozizu::platform
