/*
 * Tells whether a value is the text "none" in any ASCII letter case, such as "None" or "NONE"; a
 * value that is not text, or any other length, gives false.
 */
#include "vozizu/config/text.h"

namespace vozizu::config {

bool is_none_text(const Value& value) {
  const std::string* text = value.as_string();
  if (text == nullptr || text->size() != 4) {
    return false;
  }
  constexpr std::string_view kNone = "none";
  for (std::size_t i = 0; i < 4; ++i) {
    char ch = (*text)[i];
    if (ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
    }
    if (ch != kNone[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace vozizu::config
