/*
 * Declares the `mouse` section's fields for the record reader: `hide_when_typing` as a boolean,
 * and `bindings` through a custom field with two handlers.
 */
#include "vozizu/config/sections/mouse.h"

#include "vozizu/config/core/readers.h"

namespace vozizu::config {

const Schema<MouseConfig>& MouseConfig::schema() {
  static const Schema<MouseConfig> kSchema{
      value_field("hide_when_typing", &MouseConfig::hide_when_typing, read_bool),
      custom_field<MouseConfig>(
          {"bindings"},
          [](MouseConfig& mouse, const Value& value) -> Result<void> {
            // The list is assigned only on success, so a bad value leaves the current bindings as
            // they are.
            Result<MouseBindingList> list = read_mouse_binding_list(value);
            if (!list) {
              return list.error();
            }
            mouse.bindings = std::move(list).value();
            return {};
          },
          [](MouseConfig& mouse, const Value& value) { return replace_mouse_binding_list(mouse.bindings, value); }),
  };
  return kSchema;
}

}  // namespace vozizu::config
