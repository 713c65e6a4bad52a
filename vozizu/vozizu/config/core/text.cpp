/*
 * Decides whether a value is the text "none" in any mix of ASCII case.
 */
#include "vozizu/config/core/text.h"

#include "vozizu/unicode/text.h"

namespace vozizu::config {

bool is_none_text(const Value& value) {
  const std::string* text = value.as_string();
  return text != nullptr && unicode::equals_ignoring_ascii_case(*text, "none");
}

}  // namespace vozizu::config
