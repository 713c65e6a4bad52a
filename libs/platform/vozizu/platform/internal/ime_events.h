#pragma once
// Input-method window events from the strings the system's input method gives (UTF-16).

#include <optional>
#include <string_view>

#include "vozizu/platform/window_event.h"

namespace vozizu::platform {

// The composition shown: its text and the cursor (a UTF-16 offset, absent when the input method
// gives none) as a UTF-8 byte range. An empty composition ends it (no cursor).
window_events::Ime ime_preedit(std::u16string_view composition, std::optional<std::size_t> cursor);
window_events::Ime ime_commit(std::u16string_view text);

}  // namespace vozizu::platform
