#pragma once
// The pointer shapes a peer may name (OSC 22): the keywords of the CSS `cursor` property.

#include <string_view>

namespace vozizu::terminal::escape {

bool is_cursor_icon_name(std::string_view name);

}  // namespace vozizu::terminal::escape
