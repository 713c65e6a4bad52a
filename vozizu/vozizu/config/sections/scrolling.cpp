/*
 * Reads the `scrolling` section: a bounded history length and an 8-bit wheel multiplier.
 */
#include "vozizu/config/sections/scrolling.h"

#include <fmt/format.h>

#include "vozizu/config/core/readers.h"

namespace vozizu::config {

Result<std::uint32_t> read_history(const Value& value) {
  Result<std::uint32_t> lines = read_integer<std::uint32_t>(value);
  // A failed integer read passes through unchanged; 100000 is accepted, and 100001 fails with
  // `(100001/100000)`.
  if (lines && *lines > kMaxScrollbackLines) {
    return Error{fmt::format("exceeded maximum scrolling history ({}/{})", *lines, kMaxScrollbackLines)};
  }
  return lines;
}

const Schema<ScrollingConfig>& ScrollingConfig::schema() {
  static const Schema<ScrollingConfig> kSchema{
      value_field("history", &ScrollingConfig::history, read_history),
      value_field("multiplier", &ScrollingConfig::multiplier, read_integer<std::uint8_t>),
  };
  return kSchema;
}

}  // namespace vozizu::config
