#pragma once
// A request to move the viewport through the history.

#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace vozizu::terminal {

struct ScrollRequest {
  enum class Kind : std::uint8_t { Delta, PageUp, PageDown, Top, Bottom };

  Kind kind = Kind::Bottom;
  // For `Delta`: the line count; positive scrolls back into the history.
  std::int32_t lines = 0;

  static constexpr ScrollRequest delta(std::int32_t lines) { return {Kind::Delta, lines}; }
  static constexpr ScrollRequest page_up() { return {Kind::PageUp, 0}; }
  static constexpr ScrollRequest page_down() { return {Kind::PageDown, 0}; }
  static constexpr ScrollRequest top() { return {Kind::Top, 0}; }
  static constexpr ScrollRequest bottom() { return {Kind::Bottom, 0}; }

  friend constexpr bool operator==(const ScrollRequest&, const ScrollRequest&) = default;
};

// The diagnostic text: the variant name, for `Delta` followed by the count in parentheses ("Delta(-3)").
std::string to_string(const ScrollRequest& request);

}  // namespace vozizu::terminal

template <>
struct fmt::formatter<vozizu::terminal::ScrollRequest> : fmt::formatter<std::string> {
  template <typename Context>
  auto format(const vozizu::terminal::ScrollRequest& request, Context& ctx) const {
    return fmt::formatter<std::string>::format(vozizu::terminal::to_string(request), ctx);
  }
};
