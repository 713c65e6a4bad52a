#pragma once
// The `selection` section: what ends a word for semantic selection, and the clipboard switch.

#include <string>

#include "vozizu/config/core/record.h"

namespace vozizu::config {

// , │ ` | : " ' space ( ) [ ] { } < > tab: 17 characters, 19 bytes.
inline constexpr std::string_view kDefaultSemanticEscapeChars = ",\xE2\x94\x82`|:\"' ()[]{}<>\t";

struct SelectionConfig {
  std::string semantic_escape_chars{kDefaultSemanticEscapeChars};
  bool save_to_clipboard = false;

  static const Schema<SelectionConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const SelectionConfig&, const SelectionConfig&) = default;
};

}  // namespace vozizu::config
