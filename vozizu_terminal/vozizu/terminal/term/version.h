#pragma once
// The version of the terminal core, as the secondary device attributes report it.

#include <cstdint>
#include <string_view>

namespace vozizu::terminal {

inline constexpr std::string_view kTerminalVersion = "0.26.1-dev";

// The version text as one number: the text is cut at its last '-', the rest split at '.', and the
// components added from the last one backwards with the weights 1, 100, 10000, ...; a component that
// is not a decimal number counts as 0. "0.26.1-dev" gives 2601.
constexpr std::uint64_t version_number(std::string_view version) {
  const std::size_t dash = version.rfind('-');
  if (dash != std::string_view::npos) version = version.substr(0, dash);
  std::uint64_t number = 0;
  std::uint64_t weight = 1;
  while (true) {
    const std::size_t dot = version.rfind('.');
    const std::string_view component = dot == std::string_view::npos ? version : version.substr(dot + 1);
    std::uint64_t value = 0;
    bool numeric = !component.empty();
    for (const char c : component) {
      if (c < '0' || c > '9') {
        numeric = false;
        break;
      }
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (numeric) number += value * weight;
    weight *= 100;
    if (dot == std::string_view::npos) break;
    version = version.substr(0, dot);
  }
  return number;
}

static_assert(version_number(kTerminalVersion) == 2601);

}  // namespace vozizu::terminal
