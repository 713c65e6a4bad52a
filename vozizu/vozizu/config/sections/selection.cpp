/*
 * Reads the `selection` section's two fields by name: the escape characters as a string and the
 * clipboard switch as a boolean.
 */
#include "vozizu/config/sections/selection.h"

#include "vozizu/config/core/readers.h"

namespace vozizu::config {

const Schema<SelectionConfig>& SelectionConfig::schema() {
  static const Schema<SelectionConfig> kSchema{
      value_field("semantic_escape_chars", &SelectionConfig::semantic_escape_chars, read_string),
      value_field("save_to_clipboard", &SelectionConfig::save_to_clipboard, read_bool),
  };
  return kSchema;
}

}  // namespace vozizu::config
