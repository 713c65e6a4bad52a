/*
 * Declares the keyboard record, one binding list that is replaced from a value through the shared
 * record schema and compared member by member.
 */
#pragma once
// The `keyboard` section: the key bindings.

#include "vozizu/config/binding_slots.h"
#include "vozizu/config/record.h"

namespace vozizu::config {

struct KeyboardConfig {
  KeyBindingList bindings;

  static const Schema<KeyboardConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const KeyboardConfig&, const KeyboardConfig&) = default;
};

}  // namespace vozizu::config
