#pragma once
// The terminal's colour overrides: one optional colour per slot of the 269-entry colour list.

#include <array>
#include <cstddef>
#include <optional>

#include "vozizu/terminal/term/color.h"

namespace vozizu::terminal {

class TermColors {
 public:
  // 256 palette entries, then the named slots 256 to 268.
  static constexpr std::size_t kCount = 269;

  // The override of a slot, none when unset. `index` is below kCount.
  const std::optional<Rgb>& operator[](std::size_t index) const { return entries_.at(index); }
  std::optional<Rgb>& operator[](std::size_t index) { return entries_.at(index); }
  const std::optional<Rgb>& operator[](ColorSlot slot) const { return (*this)[static_cast<std::size_t>(slot)]; }
  std::optional<Rgb>& operator[](ColorSlot slot) { return (*this)[static_cast<std::size_t>(slot)]; }

  friend bool operator==(const TermColors&, const TermColors&) = default;

 private:
  std::array<std::optional<Rgb>, kCount> entries_{};
};

}  // namespace vozizu::terminal
