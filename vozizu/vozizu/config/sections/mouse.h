#pragma once
// The `mouse` section: hiding the pointer while typing, and the mouse bindings.

#include "vozizu/config/core/record.h"
#include "vozizu/config/sections/binding_slots.h"

namespace vozizu::config {

struct MouseConfig {
  bool hide_when_typing = false;
  MouseBindingList bindings;

  static const Schema<MouseConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const MouseConfig&, const MouseConfig&) = default;
};

}  // namespace vozizu::config
