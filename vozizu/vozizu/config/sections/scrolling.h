#pragma once
// The `scrolling` section: the scrollback length and the wheel multiplier.

#include <cstdint>

#include "vozizu/config/core/record.h"

namespace vozizu::config {

inline constexpr std::uint32_t kMaxScrollbackLines = 100'000;

// An unsigned 32-bit integer up to `kMaxScrollbackLines`; more fails with
// "exceeded maximum scrolling history ({value}/100000)" (no clamping).
Result<std::uint32_t> read_history(const Value& value);

struct ScrollingConfig {
  std::uint32_t history = 10'000;  // lines
  std::uint8_t multiplier = 3;

  static const Schema<ScrollingConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const ScrollingConfig&, const ScrollingConfig&) = default;
};

}  // namespace vozizu::config
