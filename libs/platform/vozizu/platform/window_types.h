#pragma once
// Small value types shared by the event loop, the windows and their events.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vozizu::platform {

// Identifies one window for as long as the process runs: ids are never reused, so an event that
// arrives for a window that was closed meanwhile can never be mistaken for a newer window's.
class WindowId {
 public:
  constexpr WindowId() = default;
  constexpr explicit WindowId(std::uint64_t value) : value_(value) {}

  constexpr std::uint64_t value() const { return value_; }
  constexpr auto operator<=>(const WindowId&) const = default;

 private:
  std::uint64_t value_ = 0;
};

// "WindowId(3)".
std::string debug_form(WindowId id);

// Window geometry in physical pixels, from the top-left corner.
struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const PhysicalSize&) const = default;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const PhysicalPosition&) const = default;
};

// The mouse cursor shapes the program shows (named after the CSS cursor names).
enum class CursorIcon : std::uint8_t { Default, Pointer, Text };

enum class Theme : std::uint8_t { Light, Dark };

enum class WindowLevel : std::uint8_t { Normal, AlwaysOnTop };

// The edge or corner a mouse-driven resize starts from.
enum class ResizeDirection : std::uint8_t { North, South, East, West, NorthEast, NorthWest, SouthEast, SouthWest };

}  // namespace vozizu::platform

template <>
struct std::hash<vozizu::platform::WindowId> {
  std::size_t operator()(vozizu::platform::WindowId id) const noexcept {
    return std::hash<std::uint64_t>{}(id.value());
  }
};
