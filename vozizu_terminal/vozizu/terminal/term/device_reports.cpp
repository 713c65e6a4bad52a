// Replies to the peer's queries about the terminal: device status (CSI n), device attributes (CSI c,
// CSI > c, ESC Z) and the text area's size (CSI 18 t, CSI 14 t). Replies leave as `PtyWrite` events;
// the size in pixels needs the window's cell size, so the application formats that reply itself.

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/terminal/term/version.h"

namespace vozizu::terminal {

void Term::device_status(std::size_t query) {
  log::trace(kTermLogTarget, "Reporting device status: {}", query);
  switch (query) {
    case 5: send_event(events::PtyWrite{"\x1b[0n"}); break;
    case 6: {
      // Counted from the top of the screen, also in origin mode; a pending wrap leaves the column.
      const Point cursor = grid_.cursor.point;
      send_event(events::PtyWrite{fmt::format("\x1b[{};{}R", cursor.line.value + 1, cursor.column.value + 1)});
      break;
    }
    default: log::debug(kTermLogTarget, "unknown device status query: {}", query); break;
  }
}

void Term::identify_terminal(std::optional<char> intermediate) {
  if (!intermediate) {
    log::trace(kTermLogTarget, "Reporting primary device attributes");
    send_event(events::PtyWrite{"\x1b[?6c"});
  } else if (*intermediate == '>') {
    log::trace(kTermLogTarget, "Reporting secondary device attributes");
    constexpr std::uint64_t kVersion = version_number(kTerminalVersion);
    send_event(events::PtyWrite{fmt::format("\x1b[>0;{};1c", kVersion)});
  } else {
    log::debug(kTermLogTarget, "Unsupported device attributes intermediate");
  }
}

void Term::text_area_size_chars() {
  send_event(events::PtyWrite{fmt::format("\x1b[8;{};{}t", screen_lines(), columns())});
}

void Term::text_area_size_pixels() {
  send_event(events::TextAreaSizeRequest{WindowSizeFormatter([](WindowSize size) {
    // Products in 16 bits, as the window size is.
    const auto height = static_cast<std::uint16_t>(size.num_lines * size.cell_height);
    const auto width = static_cast<std::uint16_t>(size.num_cols * size.cell_width);
    return fmt::format("\x1b[4;{};{}t", height, width);
  })});
}

}  // namespace vozizu::terminal
