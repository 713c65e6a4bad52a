/*
 * Declares the `keyboard` section's one field, `bindings`, which `read_key_binding_list` reads as
 * a whole list.
 */
#include "vozizu/config/sections/keyboard.h"

namespace vozizu::config {

const Schema<KeyboardConfig>& KeyboardConfig::schema() {
  static const Schema<KeyboardConfig> kSchema{
      value_field("bindings", &KeyboardConfig::bindings, read_key_binding_list),
  };
  return kSchema;
}

}  // namespace vozizu::config
