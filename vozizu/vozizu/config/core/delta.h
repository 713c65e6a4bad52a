#pragma once
// An x/y pair of one integer type (i8, u16 or i32 in the configuration), both 0 by default. Read as a
// table of `x` and `y`; each coordinate is range-checked by the type on its own.

#include "vozizu/config/core/readers.h"
#include "vozizu/config/core/record.h"

namespace vozizu::config {

template <typename Int>
struct Delta {
  Int x = 0;
  Int y = 0;

  static const Schema<Delta>& schema() {
    static const Schema<Delta> kSchema{
        value_field("x", &Delta::x, read_integer<Int>),
        value_field("y", &Delta::y, read_integer<Int>),
    };
    return kSchema;
  }

  // Replaces the coordinates a table names; other keys fail with "Field \"{}\" does not exist".
  Result<void> replace(const Value& value) { return replace_record(*this, value); }

  bool operator==(const Delta&) const = default;
};

template <typename Int>
Result<Delta<Int>> read_delta(const Value& value) {
  return read_record<Delta<Int>>(value);
}

}  // namespace vozizu::config
