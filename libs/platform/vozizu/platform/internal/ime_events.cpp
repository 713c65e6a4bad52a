/*
 * Turns the input method's UTF-16 strings into Ime window events, converting the text to UTF-8 and
 * a preedit cursor from a UTF-16 offset to a UTF-8 byte offset.
 */
#include "vozizu/platform/internal/ime_events.h"

#include "vozizu/unicode/utf16.h"

namespace vozizu::platform {

window_events::Ime ime_preedit(std::u16string_view composition, std::optional<std::size_t> cursor) {
  window_events::Ime event{window_events::Ime::Kind::Preedit, unicode::utf16_to_utf8(composition), std::nullopt};
  // An empty composition gets no cursor even when one is given.
  if (!composition.empty() && cursor) {
    const std::size_t offset = unicode::utf8_offset_of(composition, *cursor);
    // Start and end are equal: a caret with no selection.
    event.cursor = std::pair<std::size_t, std::size_t>{offset, offset};
  }
  return event;
}

window_events::Ime ime_commit(std::u16string_view text) {
  return window_events::Ime{window_events::Ime::Kind::Commit, unicode::utf16_to_utf8(text), std::nullopt};
}

}  // namespace vozizu::platform
