/*
 * Declares the `keyboard` section's record, which holds only its key binding list; reading and
 * replacing go through its schema and `replace_record`.
 */
#pragma once
// The `keyboard` section: the key bindings.

#include "vozizu/config/core/record.h"
#include "vozizu/config/sections/binding_slots.h"

namespace vozizu::config {

struct KeyboardConfig {
  KeyBindingList bindings;

  static const Schema<KeyboardConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const KeyboardConfig&, const KeyboardConfig&) = default;
};

}  // namespace vozizu::config
