// Public and private modes (CSI h / l, CSI ? h / l) and their reports (DECRQM).
//
// Most modes only flip a `TermMode` bit that other parts of the program read. The exceptions:
// column mode (3) blanks the screen and resets the region without changing the width; origin mode (6)
// homes the cursor when set; blinking cursor (12) edits the cursor style override; the mouse modes
// (1000/1002/1003) exclude each other on set, as do the mouse encodings 1005 and 1006; 1049 switches
// screens only when that changes something; 2026 is the synchronized update, which lives in the
// escape-sequence processor, so the terminal itself only logs it.

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/named_mode.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

// Mode report states.
constexpr int kNotRecognized = 0;
constexpr int kSet = 1;
constexpr int kReset = 2;

int state_of(bool set) { return set ? kSet : kReset; }

// The bit a plain bit-flipping public mode controls.
TermMode public_mode_bit(NamedMode mode) {
  switch (mode) {
    case NamedMode::Insert: return TermMode::INSERT;
    case NamedMode::LineFeedNewLine: return TermMode::LINE_FEED_NEW_LINE;
  }
  return TermMode::NONE;
}

// The bit a private mode controls; NONE for the modes without one (3, 12, 1049, 2026).
TermMode private_mode_bit(NamedPrivateMode mode) {
  switch (mode) {
    case NamedPrivateMode::CursorKeys: return TermMode::APP_CURSOR;
    case NamedPrivateMode::Origin: return TermMode::ORIGIN;
    case NamedPrivateMode::LineWrap: return TermMode::LINE_WRAP;
    case NamedPrivateMode::ShowCursor: return TermMode::SHOW_CURSOR;
    case NamedPrivateMode::ReportMouseClicks: return TermMode::MOUSE_REPORT_CLICK;
    case NamedPrivateMode::ReportCellMouseMotion: return TermMode::MOUSE_DRAG;
    case NamedPrivateMode::ReportAllMouseMotion: return TermMode::MOUSE_MOTION;
    case NamedPrivateMode::ReportFocusInOut: return TermMode::FOCUS_IN_OUT;
    case NamedPrivateMode::Utf8Mouse: return TermMode::UTF8_MOUSE;
    case NamedPrivateMode::SgrMouse: return TermMode::SGR_MOUSE;
    case NamedPrivateMode::AlternateScroll: return TermMode::ALTERNATE_SCROLL;
    case NamedPrivateMode::UrgencyHints: return TermMode::URGENCY_HINTS;
    case NamedPrivateMode::BracketedPaste: return TermMode::BRACKETED_PASTE;
    case NamedPrivateMode::ColumnMode:
    case NamedPrivateMode::BlinkingCursor:
    case NamedPrivateMode::SwapScreenAndSetRestoreCursor:
    case NamedPrivateMode::SyncUpdate: return TermMode::NONE;
  }
  return TermMode::NONE;
}

bool is_mouse_mode(NamedPrivateMode mode) {
  return mode == NamedPrivateMode::ReportMouseClicks || mode == NamedPrivateMode::ReportCellMouseMotion ||
         mode == NamedPrivateMode::ReportAllMouseMotion;
}

}  // namespace

void Term::set_mode(std::uint16_t number) {
  const auto mode = named_mode(number);
  if (!mode) {
    log::debug(kTermLogTarget, "Ignoring unknown mode {} in set_mode", number);
    return;
  }
  log::trace(kTermLogTarget, "Setting public mode: {}", *mode);
  mode_ |= public_mode_bit(*mode);
}

void Term::unset_mode(std::uint16_t number) {
  const auto mode = named_mode(number);
  if (!mode) {
    log::debug(kTermLogTarget, "Ignoring unknown mode {} in unset_mode", number);
    return;
  }
  mode_ &= ~public_mode_bit(*mode);
  // A frame drawn in insert mode is always a full one; leaving it must redraw everything once more.
  if (*mode == NamedMode::Insert) mark_fully_damaged();
}

void Term::set_private_mode(std::uint16_t number) {
  const auto mode = named_private_mode(number);
  if (!mode) {
    log::debug(kTermLogTarget, "Ignoring unknown mode {} in set_private_mode", number);
    return;
  }
  log::trace(kTermLogTarget, "Setting private mode: {}", *mode);

  switch (*mode) {
    case NamedPrivateMode::ColumnMode: column_mode_reset(); return;
    case NamedPrivateMode::Origin:
      mode_ |= TermMode::ORIGIN;
      goto_(Line(0), Column(0));
      return;
    case NamedPrivateMode::BlinkingCursor: set_cursor_blinking(true); return;
    case NamedPrivateMode::SwapScreenAndSetRestoreCursor:
      if (!contains(mode_, TermMode::ALT_SCREEN)) swap_alt();
      return;
    case NamedPrivateMode::SyncUpdate: return;
    case NamedPrivateMode::Utf8Mouse: mode_ = (mode_ & ~TermMode::SGR_MOUSE) | TermMode::UTF8_MOUSE; return;
    case NamedPrivateMode::SgrMouse: mode_ = (mode_ & ~TermMode::UTF8_MOUSE) | TermMode::SGR_MOUSE; return;
    default: break;
  }

  if (is_mouse_mode(*mode)) {
    mode_ = (mode_ & ~TermMode::MOUSE_MODE) | private_mode_bit(*mode);
    send_event(events::MouseCursorDirty{});
    return;
  }
  mode_ |= private_mode_bit(*mode);
}

void Term::unset_private_mode(std::uint16_t number) {
  const auto mode = named_private_mode(number);
  if (!mode) {
    log::debug(kTermLogTarget, "Ignoring unknown mode {} in unset_private_mode", number);
    return;
  }
  log::trace(kTermLogTarget, "Unsetting private mode: {}", *mode);

  switch (*mode) {
    case NamedPrivateMode::ColumnMode: column_mode_reset(); return;
    case NamedPrivateMode::BlinkingCursor: set_cursor_blinking(false); return;
    case NamedPrivateMode::SwapScreenAndSetRestoreCursor:
      if (contains(mode_, TermMode::ALT_SCREEN)) swap_alt();
      return;
    case NamedPrivateMode::SyncUpdate: return;
    default: break;
  }

  mode_ &= ~private_mode_bit(*mode);
  if (is_mouse_mode(*mode)) send_event(events::MouseCursorDirty{});
}

void Term::report_mode(std::uint16_t number) {
  log::trace(kTermLogTarget, "Reporting mode {}", describe_mode(number));
  const auto mode = named_mode(number);
  const int state = mode ? state_of(intersects(mode_, public_mode_bit(*mode))) : kNotRecognized;
  send_event(events::PtyWrite{fmt::format("\x1b[{};{}$y", number, state)});
}

void Term::report_private_mode(std::uint16_t number) {
  log::trace(kTermLogTarget, "Reporting private mode {}", describe_private_mode(number));
  const auto mode = named_private_mode(number);
  int state = kNotRecognized;
  if (mode) {
    switch (*mode) {
      case NamedPrivateMode::ColumnMode: state = kNotRecognized; break;
      case NamedPrivateMode::BlinkingCursor:
        // Reading the blinking pins the configured style as the override.
        if (!cursor_style_) cursor_style_ = options_.default_cursor_style;
        state = state_of(cursor_style_->blinking);
        break;
      case NamedPrivateMode::SwapScreenAndSetRestoreCursor:
        state = state_of(contains(mode_, TermMode::ALT_SCREEN));
        break;
      case NamedPrivateMode::SyncUpdate: state = kReset; break;
      default: state = state_of(intersects(mode_, private_mode_bit(*mode))); break;
    }
  }
  send_event(events::PtyWrite{fmt::format("\x1b[?{};{}$y", number, state)});
}

// Column mode (3), set or reset: the width stays; the region becomes the whole screen, the cursor goes
// home and the screen is blanked.
void Term::column_mode_reset() {
  set_scrolling_region(1, std::nullopt);
  grid_.reset_screen_lines();
  mark_fully_damaged();
}

// Blinking cursor (12): the override starts from the configured style's shape when there is none.
void Term::set_cursor_blinking(bool blinking) {
  if (!cursor_style_) cursor_style_ = CursorStyle{options_.default_cursor_style.shape, false};
  cursor_style_->blinking = blinking;
  send_event(events::CursorBlinkingChange{});
}

}  // namespace vozizu::terminal
