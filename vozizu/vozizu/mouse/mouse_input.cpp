/*
 * Turns window mouse events into terminal actions. handle_mouse_event dispatches moves, leaves,
 * wheel events and button events. Each path uses the terminal mode and Shift to choose between
 * acting locally (selection, hint launch, viewport scroll, arrow keys) and reporting to the PTY
 * through mouse_report; mouse bindings run on presses and on wheel steps. The Mouse record carries
 * state between events: button flags, click counting, the cell side, the wheel accumulators, and
 * the hint flags that mouse_moved sets and mouse_input reads.
 */
#include "vozizu/mouse/mouse_input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "vozizu/display/title_bar.h"
#include "vozizu/input/binding_match.h"
#include "vozizu/mouse/mouse_report.h"
#include "vozizu/platform/key.h"

namespace vozizu::mouse {

namespace {

using platform::CursorIcon;
using platform::KeyState;
using platform::window_events::MouseButton;
using terminal::TermMode;
using Kind = MouseButton::Kind;

// Presses of one button spaced closer than this count up from a single to a double to a triple
// click.
constexpr auto kClickThreshold = std::chrono::milliseconds(400);
// One wheel event never scrolls more than this many lines or columns (a bound on the reports and
// arrow keys a single absurd delta could write).
constexpr std::int64_t kMaxCellsPerEvent = 100'000;

bool shift_held(const MouseContext& context) { return (context.modifiers() & platform::modifiers::kShift) != 0; }

// Truncates into 0..size-1; negative values, NaN and size 0 give 0, and 812.6 in a width of 800
// gives 799.
std::uint32_t clamp_to(double value, std::uint32_t size) {
  if (!(value > 0.0)) {  // also NaN
    return 0;
  }
  const double last = size == 0 ? 0.0 : static_cast<double>(size - 1);
  return static_cast<std::uint32_t>(std::min(value, last));
}

bindings::MouseTrigger trigger_of(MouseButton button) {
  using T = bindings::MouseTrigger::Kind;
  switch (button.kind) {
    case Kind::Left: return {T::Left, 0};
    case Kind::Right: return {T::Right, 0};
    case Kind::Middle: return {T::Middle, 0};
    case Kind::Back: return {T::Back, 0};
    case Kind::Forward: return {T::Forward, 0};
    case Kind::Other: break;
  }
  // Buttons outside the named kinds keep their number in the trigger.
  return bindings::MouseTrigger::other(button.other);
}

// Only left, middle and right are reported to the PTY; back, forward and other buttons reach only
// the bindings.
std::optional<std::uint8_t> report_code(MouseButton button) {
  switch (button.kind) {
    case Kind::Left: return report_codes::kLeft;
    case Kind::Middle: return report_codes::kMiddle;
    case Kind::Right: return report_codes::kRight;
    default: return std::nullopt;
  }
}

terminal::Point point_under(const MouseContext& context, const Mouse& mouse) {
  return grid_point(context.geometry(), mouse.x, mouse.y, context.display_offset());
}

// The top of the message bar: below the screen lines and the search bar.
double message_bar_top(const MouseContext& context) {
  const MouseGeometry g = context.geometry();
  const std::uint32_t lines_above = g.screen_lines + (context.search_active() ? 1 : 0);
  // Example: 24 screen lines of 18 pixels, padding_y 2 and an active search give 2 + 18 × 25 =
  // 452.
  return g.padding_y + static_cast<double>(g.cell_height) * lines_above;
}

bool on_message_close_button(const MouseContext& context, const Mouse& mouse) {
  const MouseGeometry g = context.geometry();
  const double top = message_bar_top(context);
  const double y = mouse.y;
  const std::uint32_t column = viewport_cell(g, mouse.x, mouse.y).column;
  // The close button covers the last three columns of the bar's first line: with 80 columns,
  // columns 77 to 79.
  return top < y && y <= top + g.cell_height && column + 3 >= g.columns;
}

// The icon over the close button of a dismissed message of `dismissed_lines` lines. The bar's new
// height applies only at the display's next update, so the icon follows from the line counts: the
// next message's close button lies under the mouse when it has as many lines; with more lines the bar
// grows over the mouse; with fewer, or with no message left, the mouse is over the grid.
CursorIcon icon_after_dismissal(const MouseContext& context, std::size_t dismissed_lines) {
  if (context.message_queued()) {
    const std::size_t lines = context.message_lines();
    if (lines == dismissed_lines) return CursorIcon::Pointer;
    if (lines > dismissed_lines) return CursorIcon::Default;
  }
  return mouse_mode(context.terminal_mode()) ? CursorIcon::Default : CursorIcon::Text;
}

void count_click(MouseContext& context, Mouse& mouse, MouseButton button) {
  const auto now = context.now();
  // A press of a different button restarts the count at a single click.
  if (mouse.last_click_button != button) {
    mouse.click_state = ClickState::Click;
    mouse.last_click_button = button;
  } else {
    // A press stamped earlier than the last click also counts as inside the threshold.
    const bool within = now < mouse.last_click_time || now - mouse.last_click_time < kClickThreshold;
    switch (mouse.click_state) {
      case ClickState::Click: mouse.click_state = within ? ClickState::DoubleClick : ClickState::Click; break;
      case ClickState::DoubleClick: mouse.click_state = within ? ClickState::TripleClick : ClickState::Click; break;
      case ClickState::None:
      // After a triple click, and after a reported press set None, the count starts over at a
      // single click.
      case ClickState::TripleClick: mouse.click_state = ClickState::Click; break;
    }
  }
  mouse.last_click_time = now;
}

void local_press(MouseContext& context, Mouse& mouse, MouseButton button) {
  count_click(context, mouse, button);
  if (button.kind != Kind::Left) {
    return;
  }
  const terminal::Point point = point_under(context, mouse);
  const bool control = (context.modifiers() & platform::modifiers::kControl) != 0;
  switch (mouse.click_state) {
    case ClickState::Click:
      // A click that clears an existing selection blocks the hint launch at its release.
      mouse.hint_launch_blocked = context.selection_nonempty();
      context.clear_selection();
      // Control starts a block selection, and its double and triple clicks below keep it rather
      // than switching to word or line selection.
      context.start_selection(control ? terminal::SelectionKind::Block : terminal::SelectionKind::Simple, point,
                              mouse.cell_side);
      break;
    case ClickState::DoubleClick:
    case ClickState::TripleClick:
      if (!control) {
        mouse.hint_launch_blocked = true;
        context.start_selection(mouse.click_state == ClickState::DoubleClick ? terminal::SelectionKind::Semantic
                                                                             : terminal::SelectionKind::Lines,
                                point, mouse.cell_side);
      }
      break;
    case ClickState::None: break;
  }
  // Only a left press gets here, so in vi mode outside a search only the left button moves the vi
  // cursor.
  if (terminal::contains(context.terminal_mode(), TermMode::VI) && !context.search_active()) {
    context.move_vi_cursor(point);
    context.mark_dirty();
  }
}

// The drawn title bar and resize borders take a left press before anything else.
bool press_on_window_chrome(MouseContext& context, const Mouse& mouse) {
  const MouseGeometry g = context.geometry();
  const ChromeHit hit = chrome_hit(mouse.x, mouse.y, g.width, g.height);
  // Only Content lets the press go on to the message bar, the selection or the report.
  if (std::holds_alternative<chrome::Content>(hit)) {
    return false;
  }
  if (std::holds_alternative<chrome::Close>(hit)) {
    context.close_window();
  } else if (std::holds_alternative<chrome::ToggleMaximized>(hit)) {
    context.toggle_maximized();
  } else if (std::holds_alternative<chrome::Minimize>(hit)) {
    context.minimize();
  } else if (std::holds_alternative<chrome::DragWindow>(hit)) {
    context.drag_window();
  } else {
    context.drag_resize_window(std::get<chrome::Resize>(hit).direction);
  }
  return true;
}

void update_selection_scrolling(MouseContext& context, double y) {
  const MouseGeometry g = context.geometry();
  const double scale = context.scale_factor();
  const auto scaled = [scale](double value) { return static_cast<std::int64_t>(value * scale); };
  const std::int64_t padding_y = static_cast<std::int64_t>(g.padding_y);
  const std::int64_t cell_height = static_cast<std::int64_t>(g.cell_height);
  const std::int64_t margin = std::max(scaled(5.0), padding_y);
  const std::int64_t step = std::max<std::int64_t>(scaled(20.0), 1);
  // The lower edge is the grid's bottom, or five scaled pixels above the window's bottom when that
  // is higher.
  const std::int64_t bottom =
      std::min<std::int64_t>(static_cast<std::int64_t>(g.screen_lines) * cell_height + padding_y,
                             static_cast<std::int64_t>(g.height) - scaled(5.0));
  // Example at scale 1 with padding_y 10: margin 10 and step 20. y = 0 schedules (20 - 0 + 10) /
  // 20 = 1, and y = -50 schedules 80 / 20 = 4. At y = bottom it schedules -20 / 20 = -1. Farther
  // past the edge scrolls faster, and anywhere between the edges cancels the timer.
  const auto whole_y = static_cast<std::int64_t>(std::floor(y));
  std::int64_t delta = 0;
  if (whole_y < margin) {
    delta = step - whole_y + margin;
  } else if (whole_y >= bottom) {
    delta = bottom - step - whole_y;
  } else {
    context.cancel_selection_scrolling();
    return;
  }
  context.schedule_selection_scrolling(static_cast<std::int32_t>(delta / step));
}

}  // namespace

// Needs at least one mouse-reporting mode bit; vi mode turns mouse mode off.
bool mouse_mode(TermMode mode) {
  return terminal::intersects(mode, TermMode::MOUSE_MODE) && !terminal::contains(mode, TermMode::VI);
}

void mouse_input(MouseContext& context, Mouse& mouse, KeyState state, MouseButton button) {
  const bool pressed = state == KeyState::Pressed;
  switch (button.kind) {
    case Kind::Right: mouse.right_button = pressed; break;
    case Kind::Middle: mouse.middle_button = pressed; break;
    case Kind::Left:
      // A press on the chrome returns before left_button is set, so it neither selects, reports
      // nor runs bindings.
      if (pressed && press_on_window_chrome(context, mouse)) {
        return;
      }
      mouse.left_button = pressed;
      break;
    default: break;
  }

  // The line count is read before the dismissal because icon_after_dismissal compares the next
  // message against the one being popped.
  if (pressed && context.message_queued() && on_message_close_button(context, mouse)) {
    const std::size_t lines = context.message_lines();
    context.clear_selection();
    context.dismiss_message();
    context.set_mouse_cursor(icon_after_dismissal(context, lines));
    return;
  }

  const TermMode mode = context.terminal_mode();
  // Shift overrides mouse mode, so Shift-clicks select even while the program asks for mouse
  // reports.
  const bool local = shift_held(context) || terminal::contains(mode, TermMode::VI) || !mouse_mode(mode);
  if (pressed) {
    if (local) {
      local_press(context, mouse, button);
    } else {
      // A reported press resets the click count, so the next local press is a single click.
      mouse.click_state = ClickState::None;
      if (const auto code = report_code(button)) {
        mouse_report(context, mouse, *code, KeyState::Pressed);
      }
    }
    // Bindings run on every press that neither the chrome nor the message close button took,
    // whether it was local or reported.
    process_mouse_bindings(context, trigger_of(button));
    return;
  }

  // In mouse mode without Shift a release is only reported, with no hint launch and no copy.
  if (!local) {
    if (const auto code = report_code(button)) {
      mouse_report(context, mouse, *code, KeyState::Released);
    }
    return;
  }
  // hint_launch_blocked is set by double and triple clicks, by a click that cleared a selection,
  // and by any move to another cell, half-cell or text-area state, so a drag does not launch a
  // hint at its release.
  if (button.kind == Kind::Left && !mouse.hint_launch_blocked) {
    // The highlight may still be the one under where the pointer was when the last batch ended (a
    // move and a click can arrive together): a click launches only what is under the pointer now.
    context.refresh_hint_highlight(mouse);
    if (context.hint_highlighted()) {
      context.launch_highlighted_hint();
    }
  }
  context.cancel_selection_scrolling();
  // Left and right releases copy the selection that the press and drag may have made.
  if (button.kind == Kind::Left || button.kind == Kind::Right) {
    context.copy_selection();
  }
}

void mouse_moved(MouseContext& context, Mouse& mouse, double x, double y) {
  const MouseGeometry g = context.geometry();
  // In the title bar the position is stored and the cursor set to the arrow. The method returns
  // before any selection scrolling, selection update or report, and in_text_area keeps its earlier
  // value.
  if (y >= 0.0 && y < display::kTitleBarHeight) {
    const std::uint32_t new_x = clamp_to(x, g.width);
    const std::uint32_t new_y = clamp_to(y, g.height);
    context.set_mouse_cursor(CursorIcon::Default);
    if (new_x != mouse.x || new_y != mouse.y) {
      mouse.x = new_x;
      mouse.y = new_y;
      context.mark_dirty();
    }
    return;
  }

  // The unclamped y is used, so a drag above the window, or below it, scrolls the selection faster
  // the farther it goes.
  if ((mouse.left_button || mouse.right_button) && context.selection_nonempty()) {
    update_selection_scrolling(context, y);
  }

  // old_point is read before mouse.x and mouse.y change, so cell_changed compares the previous
  // cell with the new one.
  const terminal::Point old_point = point_under(context, mouse);
  mouse.x = clamp_to(x, g.width);
  mouse.y = clamp_to(y, g.height);
  const terminal::Point point = point_under(context, mouse);
  const bool inside = in_text_area(g, mouse.x, mouse.y);
  const terminal::Side side = cell_side(g, mouse.x);
  const bool cell_changed = point != old_point;
  // Nothing is done unless the cell, the half-cell or the text-area flag changed.
  if (!cell_changed && side == mouse.cell_side && inside == mouse.in_text_area) {
    return;
  }
  mouse.in_text_area = inside;
  mouse.cell_side = side;
  context.set_mouse_cursor(cursor_icon(context, mouse));
  mouse.hint_highlight_stale = true;
  mouse.hint_launch_blocked = true;

  const TermMode mode = context.terminal_mode();
  // A held button drags the selection when input is local; otherwise motion is reported only when
  // the cell changed.
  if ((mouse.left_button || mouse.right_button) && (shift_held(context) || !mouse_mode(mode))) {
    context.update_selection(point, side);
  } else if (cell_changed && terminal::intersects(mode, TermMode::MOUSE_MOTION | TermMode::MOUSE_DRAG)) {
    using report_codes::kMotion;
    // The left button takes precedence over middle, and middle over right, in the motion code.
    if (mouse.left_button) {
      mouse_report(context, mouse, kMotion + report_codes::kLeft, KeyState::Pressed);
    } else if (mouse.middle_button) {
      mouse_report(context, mouse, kMotion + report_codes::kMiddle, KeyState::Pressed);
    } else if (mouse.right_button) {
      mouse_report(context, mouse, kMotion + report_codes::kRight, KeyState::Pressed);
    } else if (terminal::contains(mode, TermMode::MOUSE_MOTION)) {
      // With no button held, motion is reported only under MOUSE_MOTION, using the release code as
      // the button.
      mouse_report(context, mouse, kMotion + report_codes::kRelease, KeyState::Pressed);
    }
  }
}

void mouse_report(MouseContext& context, const Mouse& mouse, std::uint8_t code, KeyState state) {
  const terminal::Point point = point_under(context, mouse);
  // A point in the lines above the screen (negative line) has no screen coordinates and is not
  // reported.
  if (point.line < terminal::Line(0)) {
    return;
  }
  const auto line = static_cast<std::uint32_t>(point.line.value);
  const auto column = static_cast<std::uint32_t>(point.column.value);
  const std::uint8_t mods = report_modifier_bits(context.modifiers());
  const TermMode mode = context.terminal_mode();
  const bool pressed = state == KeyState::Pressed;
  // SGR reports carry the button code and the press or release flag separately; the normal
  // encoding replaces the code with kRelease on release and sends nothing when normal_mouse_report
  // yields nothing.
  if (terminal::contains(mode, TermMode::SGR_MOUSE)) {
    context.notify_pty(sgr_mouse_report(static_cast<std::uint32_t>(code) + mods, column, line, pressed));
    return;
  }
  const auto normal_code = static_cast<std::uint8_t>(mods + (pressed ? code : report_codes::kRelease));
  if (auto report = normal_mouse_report(mode, column, line, normal_code)) {
    context.notify_pty(std::move(*report));
  }
}

bool process_mouse_bindings(MouseContext& context, bindings::MouseTrigger trigger) {
  const TermMode mode = context.terminal_mode();
  const bindings::BindingMode binding_mode = input::binding_mode(mode, context.search_active());
  const std::uint32_t mods = context.modifiers();
  const bool in_mouse_mode = mouse_mode(mode);
  const bool shift = (mods & platform::modifiers::kShift) != 0;
  // A copy: an action may change the configuration and with it the list.
  const std::vector<bindings::MouseBinding> list(context.mouse_bindings().begin(), context.mouse_bindings().end());
  // A binding matches on its trigger and on exactly the held modifiers; all of its mode bits must
  // be set in the current mode and none of its notmode bits.
  const auto matches = [&](const bindings::MouseBinding& binding, std::uint32_t held) {
    return binding.trigger == trigger && binding.mods.state == held &&
           (binding.mode.bits & binding_mode.bits) == binding.mode.bits && !binding.notmode.intersects(binding_mode);
  };
  bool ran = false;
  // Example: in mouse mode Shift+Left first tries the Shift+Left bindings and, if none runs, the
  // plain Left ones. Outside mouse mode only the exact modifiers are tried, and in mouse mode
  // without Shift no binding runs.
  if (!in_mouse_mode || shift) {
    for (const bindings::MouseBinding& binding : list) {
      if (matches(binding, mods)) {
        context.execute(binding.action);
        ran = true;
      }
    }
  }
  if (in_mouse_mode && shift && !ran) {
    for (const bindings::MouseBinding& binding : list) {
      if (matches(binding, mods & ~platform::modifiers::kShift)) {
        context.execute(binding.action);
        ran = true;
      }
    }
  }
  return ran;
}

void mouse_wheel_input(MouseContext& context, Mouse& mouse, const platform::window_events::MouseWheel& wheel) {
  using platform::window_events::LineDelta;
  using platform::window_events::PixelDelta;
  using platform::window_events::TouchPhase;
  double x = 0.0;
  double y = 0.0;
  // Line deltas become pixels through the cell size, so both kinds share the accumulator below.
  if (const auto* lines = std::get_if<LineDelta>(&wheel.delta)) {
    const MouseGeometry g = context.geometry();
    x = static_cast<double>(lines->columns) * g.cell_width;
    y = static_cast<double>(lines->lines) * g.cell_height;
  } else {
    const auto& pixels = std::get<PixelDelta>(wheel.delta);
    switch (wheel.phase) {
      // A new touch gesture drops the remainder of the last one; the end of a gesture scrolls
      // nothing.
      case TouchPhase::Started:
        mouse.wheel_accumulator_x = 0.0;
        mouse.wheel_accumulator_y = 0.0;
        return;
      case TouchPhase::Ended:
      case TouchPhase::Cancelled: return;
      case TouchPhase::Moved: break;
    }
    // A mostly sideways gesture scrolls only sideways, any other only vertically.
    const double length = std::hypot(pixels.x, pixels.y);
    // Example: a move of (10, 3) has length about 10.44 and ratio 0.96, so it scrolls only
    // sideways.
    if (length > 0.0 && std::abs(pixels.x) / length > 0.9) {
      x = pixels.x;
    } else {
      y = pixels.y;
    }
  }
  scroll_terminal(context, mouse, x, y, context.scroll_multiplier());
}

void scroll_terminal(MouseContext& context, Mouse& mouse, double x, double y, double multiplier) {
  const TermMode mode = context.terminal_mode();
  const MouseGeometry g = context.geometry();
  const bool in_mouse_mode = mouse_mode(mode);
  // Mouse mode ignores the configured multiplier, so the program receives one report per cell
  // scrolled.
  if (in_mouse_mode) {
    multiplier = 1.0;
  }
  // Without cells, or with a delta that is no number, nothing scrolls and the accumulator stays usable.
  if (!(g.cell_width > 0.0F && g.cell_height > 0.0F) || !std::isfinite(multiplier * x) ||
      !std::isfinite(multiplier * y)) {
    return;
  }
  mouse.wheel_accumulator_x += multiplier * x;
  mouse.wheel_accumulator_y += multiplier * y;
  const double accumulated_x = mouse.wheel_accumulator_x;
  const double accumulated_y = mouse.wheel_accumulator_y;
  // Converts to a whole number of cells, truncated toward zero and capped at kMaxCellsPerEvent, as
  // a magnitude; the sign comes from the accumulator.
  const auto whole_cells = [](double cells) {
    return static_cast<std::int64_t>(std::min(std::abs(cells), static_cast<double>(kMaxCellsPerEvent)));
  };
  const std::int64_t lines = whole_cells(accumulated_y / g.cell_height);
  const std::int64_t columns = whole_cells(accumulated_x / g.cell_width);

  bool bound = false;
  if (lines > 0) {
    const bindings::MouseTrigger trigger{
        accumulated_y > 0 ? bindings::MouseTrigger::Kind::WheelUp : bindings::MouseTrigger::Kind::WheelDown, 0};
    bound = process_mouse_bindings(context, trigger);
    // The first call decides whether bindings take the wheel; only then do they repeat once for
    // each further line.
    for (std::int64_t i = 1; bound && i < lines; ++i) {
      process_mouse_bindings(context, trigger);
    }
  }

  if (!bound) {
    // Each line and column becomes its own wheel report.
    if (in_mouse_mode) {
      for (std::int64_t i = 0; i < lines; ++i) {
        mouse_report(context, mouse, accumulated_y > 0 ? report_codes::kWheelUp : report_codes::kWheelDown,
                     KeyState::Pressed);
      }
      for (std::int64_t i = 0; i < columns; ++i) {
        mouse_report(context, mouse, accumulated_x > 0 ? report_codes::kWheelLeft : report_codes::kWheelRight,
                     KeyState::Pressed);
      }
    } else if (terminal::contains(mode, TermMode::ALT_SCREEN | TermMode::ALTERNATE_SCROLL) && !shift_held(context)) {
      // With Shift not held, the alternate screen gets one arrow-key sequence per line and column,
      // all sent in a single write.
      std::string keys;
      for (std::int64_t i = 0; i < lines; ++i) {
        keys += accumulated_y > 0 ? "\x1bOA" : "\x1bOB";
      }
      for (std::int64_t i = 0; i < columns; ++i) {
        keys += accumulated_x > 0 ? "\x1bOD" : "\x1bOC";
      }
      if (!keys.empty()) {
        context.notify_pty(std::move(keys));
      }
    } else if (lines > 0) {
      // Scrolling the viewport uses lines only, so sideways deltas are dropped here; the count is
      // capped to fit a 32-bit request.
      const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(lines, INT32_MAX));
      context.scroll(terminal::ScrollRequest::delta(accumulated_y > 0 ? count : -count));
    }
  }

  // The whole cells are dropped whether bindings, reports or scrolling used them, and the sign is
  // kept: with cell_height 20 an accumulator of 45 gave 2 lines and keeps 5, and -45 keeps -5.
  mouse.wheel_accumulator_x = std::fmod(mouse.wheel_accumulator_x, static_cast<double>(g.cell_width));
  mouse.wheel_accumulator_y = std::fmod(mouse.wheel_accumulator_y, static_cast<double>(g.cell_height));
}

void on_focus_change(MouseContext& context, bool focused) {
  // Focus is reported only when the program has enabled focus reporting.
  if (terminal::contains(context.terminal_mode(), TermMode::FOCUS_IN_OUT)) {
    context.notify_pty(focused ? "\x1b[I" : "\x1b[O");
  }
}

// Precedence: the message bar area first, then a hint under the pointer, then the text beam
// wherever input is local, and otherwise the arrow.
CursorIcon cursor_icon(const MouseContext& context, const Mouse& mouse) {
  const terminal::Point point = point_under(context, mouse);
  if (context.message_queued() && static_cast<double>(mouse.y) > message_bar_top(context)) {
    return on_message_close_button(context, mouse) ? CursorIcon::Pointer : CursorIcon::Default;
  }
  if (context.hint_highlight_covers(point)) {
    return CursorIcon::Pointer;
  }
  if (shift_held(context) || !mouse_mode(context.terminal_mode())) {
    return CursorIcon::Text;
  }
  return CursorIcon::Default;
}

bool handle_mouse_event(MouseContext& context, Mouse& mouse, const platform::WindowEvent& event) {
  namespace events = platform::window_events;
  if (const auto* moved = std::get_if<events::CursorMoved>(&event)) {
    context.set_mouse_visible(true);
    mouse_moved(context, mouse, moved->x, moved->y);
  } else if (std::holds_alternative<events::CursorLeft>(event)) {
    // Leaving clears in_text_area. A redraw is requested when a hint is highlighted, because
    // update_hint_highlight finds no mouse hint outside the text area.
    mouse.in_text_area = false;
    if (context.hint_highlighted()) {
      context.mark_dirty();
    }
  } else if (const auto* wheel = std::get_if<events::MouseWheel>(&event)) {
    context.set_mouse_visible(true);
    mouse_wheel_input(context, mouse, *wheel);
  } else if (const auto* input = std::get_if<events::MouseInput>(&event)) {
    context.set_mouse_visible(true);
    mouse_input(context, mouse, input->state, input->button);
  } else {
    // Events other than mouse events return false, so the caller handles them.
    return false;
  }
  return true;
}

}  // namespace vozizu::mouse
