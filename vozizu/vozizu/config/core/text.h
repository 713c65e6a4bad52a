#pragma once
// Text helpers of the reading rules.

#include <string_view>

#include "vozizu/config/core/value.h"

namespace vozizu::config {

// Whether the value is the text that clears an optional field when a file is read: exactly the
// four ASCII letters of "none" in any mix of case.
bool is_none_text(const Value& value);

}  // namespace vozizu::config
