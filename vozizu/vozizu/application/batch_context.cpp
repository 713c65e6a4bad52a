/*
 * Implements the batch context by passing `*this` as the context to the action, input, mouse, hint
 * and window modules, or by writing directly into the window context, its display and window, and
 * the shared scheduler. Each timer is identified by a topic paired with the window's id. Typing is
 * tracked in two steps: `on_typing_start` sets `typing_`, and any later `notify_pty` that reaches
 * a notifier sets `wrote_typing_`, which `wrote_typing` reports once the batch's events are
 * handled.
 */
#include "vozizu/application/batch_context.h"

#include <algorithm>

#include "vozizu/actions/execute.h"
#include "vozizu/actions/search.h"
#include "vozizu/base/log.h"
#include "vozizu/hints/hint_match.h"
#include "vozizu/input/key_input.h"
#include "vozizu/mouse/mouse_geometry.h"
#include "vozizu/mouse/mouse_input.h"
#include "vozizu/mouse/touch.h"
#include "vozizu/platform/key.h"
#include "vozizu/window/clipboard_notice.h"
#include "vozizu/window/cursor_blinking.h"

namespace vozizu::application {

using event::Topic;

// Without a notifier the bytes are dropped and no typing write is recorded. Only writes that come
// after `on_typing_start` in this batch set `wrote_typing_`.
void BatchContext::notify_pty(std::string bytes) {
  if (!w_.notifier) return;
  w_.notifier->notify(std::move(bytes));
  if (typing_) wrote_typing_ = true;
}

// Replies go through `reply` rather than `notify` and leave the typing flags alone, so they never
// make the frame wait for an echo.
void BatchContext::reply_to_pty(std::string bytes) {
  if (w_.notifier) w_.notifier->reply(std::move(bytes));
}

// The displayed size changes at once, but the font change goes through the pending display update.
// The configured font is copied so that only its size differs, and the re-layout waits until the
// batch applies the update.
void BatchContext::set_font_size(config::FontSize size) {
  w_.display->font_size = size;
  config::FontConfig font = w_.config->font;
  font.size = size;
  w_.display->pending_update.set_font(std::move(font));
}

void BatchContext::set_mouse_visible(bool visible) { w_.display->window().set_mouse_visible(visible); }

void BatchContext::set_ime_inhibitor_vi(bool inhibit) {
  w_.display->window().set_ime_inhibitor(display::ImeInhibitor::Vi, inhibit);
}

void BatchContext::set_ime_inhibitor_focus(bool inhibit) {
  w_.display->window().set_ime_inhibitor(display::ImeInhibitor::Focus, inhibit);
}

void BatchContext::set_ime_inhibitor_touch(bool inhibit) {
  w_.display->window().set_ime_inhibitor(display::ImeInhibitor::Touch, inhibit);
}

// The window's searches are passed along because scrolling and actions can move or end a search.
void BatchContext::scroll(terminal::ScrollRequest request) { actions::scroll(*this, w_.searches, request); }

void BatchContext::execute(const bindings::Action& action) { actions::execute(action, *this, w_.searches); }

void BatchContext::clear_selection() { actions::clear_selection(*this); }

// A selection that exists but is empty counts as no selection.
bool BatchContext::selection_nonempty() const { return term_.selection() && !term_.selection()->is_empty(); }

void BatchContext::close_window() { w_.close_by_user(); }

void BatchContext::key_input(const platform::KeyEvent& key) { input::key_input(*this, key); }

// A change of modifiers can change which hint applies under the mouse and which cursor icon fits.
// The highlight is therefore marked stale and the icon recomputed at once.
void BatchContext::modifiers_input(std::uint32_t modifiers) {
  w_.modifiers = modifiers;
  w_.mouse.hint_highlight_stale = true;
  reset_mouse_cursor();
}

void BatchContext::mouse_event(const platform::WindowEvent& event) {
  mouse::handle_mouse_event(*this, w_.mouse, event);
}

void BatchContext::touch(const platform::window_events::Touch& touch) {
  mouse::touch(*this, w_.mouse, w_.touch, touch);
}

void BatchContext::report_focus(bool focused) { mouse::on_focus_change(*this, focused); }

void BatchContext::reset_mouse_cursor() { set_mouse_cursor(mouse::cursor_icon(*this, w_.mouse)); }

void BatchContext::paste(std::string_view text, bool as_paste) { actions::paste(*this, w_.searches, text, as_paste); }

void BatchContext::goto_match_unbounded() { actions::goto_match(term_, w_.searches.bar, *this, false); }

void BatchContext::update_cursor_blinking() { window::update_cursor_blinking(*this); }

// The `true` argument makes the timer repeat. It is keyed to this window's `BlinkCursor` topic so
// it can be found and unscheduled later.
void BatchContext::schedule_blinking() {
  services_.scheduler->schedule(event::Event{w_.id(), event::payloads::BlinkCursor{}},
                                event::cursor_blink_interval(w_.config->cursor.blink_interval), true,
                                timer(Topic::BlinkCursor));
}

// Only the exact text "PASTED" selects the pasted toast; any other text shows the copied toast.
void BatchContext::copy_feedback(std::string_view text) {
  window::show_clipboard_notice(*this, text == "PASTED" ? display::Toast::Pasted : display::Toast::Copied);
}

// Sets `typing_` before anything is written, so that a `notify_pty` later in the batch counts as a
// typing write.
void BatchContext::on_typing_start() {
  typing_ = true;
  event::Scheduler& scheduler = *services_.scheduler;
  // A running blink timer is restarted, so the cursor stays steady for a full interval after the
  // keystroke. A blinked-off cursor is shown again. Once blinking has timed out,
  // `update_cursor_blinking` decides whether to restart it.
  if (scheduler.scheduled(timer(Topic::BlinkCursor))) {
    scheduler.unschedule(timer(Topic::BlinkCursor));
    schedule_blinking();
    // Drawn with the child's echo when the typing goes to the child (frame_pacing.h).
    if (std::exchange(w_.display->cursor_hidden, false)) w_.frames.mark_typing_dirty();
  } else if (w_.cursor_blink_timed_out) {
    update_cursor_blinking();
  }
  // The pointer is hidden only when the config asks for it and it is still visible. Hiding it also
  // makes the hint highlight stale, because a hidden pointer may no longer highlight.
  if (w_.config->mouse.hide_when_typing && mouse_visible()) {
    set_mouse_visible(false);
    w_.mouse.hint_highlight_stale = true;
  }
}

// Copies the display size into the mouse module's geometry. Pixel sizes, line count and column
// count are cast to `uint32_t`, and cell sizes and padding are copied as they are.
mouse::MouseGeometry BatchContext::geometry() const {
  const display::DisplaySize& size = w_.display->size_info;
  mouse::MouseGeometry geometry;
  geometry.width = static_cast<std::uint32_t>(size.width);
  geometry.height = static_cast<std::uint32_t>(size.height);
  geometry.cell_width = size.cell_width;
  geometry.cell_height = size.cell_height;
  geometry.padding_x = size.padding_x;
  geometry.padding_y = size.padding_y;
  geometry.screen_lines = static_cast<std::uint32_t>(size.screen_lines);
  geometry.columns = static_cast<std::uint32_t>(size.columns);
  return geometry;
}

terminal::Point BatchContext::mouse_point() const { return mouse_point(w_.mouse); }

// Converts the mouse's pixel position into a grid point, adding the display offset so that a click
// while scrolled up lands in the scrollback.
terminal::Point BatchContext::mouse_point(const mouse::Mouse& mouse) const {
  return mouse::grid_point(geometry(), mouse.x, mouse.y, display_offset());
}

// One click gives a simple selection, two give a semantic one and three give a line selection.
// With no click state there is no selection kind.
std::optional<terminal::SelectionKind> BatchContext::click_selection_kind() const {
  switch (w_.mouse.click_state) {
    case mouse::ClickState::Click: return terminal::SelectionKind::Simple;
    case mouse::ClickState::DoubleClick: return terminal::SelectionKind::Semantic;
    case mouse::ClickState::TripleClick: return terminal::SelectionKind::Lines;
    case mouse::ClickState::None: break;
  }
  return std::nullopt;
}

bool BatchContext::control_held() const { return (w_.modifiers & platform::modifiers::kControl) != 0; }

// Matches are computed right away on the locked terminal. The whole frame is redrawn because hint
// labels can appear anywhere on screen.
void BatchContext::start_hint(const config::HintPtr& hint) {
  w_.hint_state.start(hint);
  w_.hint_state.update_matches(term_);
  redraw_fully();
}

// If no text can be read at the match, nothing is launched. A match that carries a hyperlink acts
// on the link's target instead of the screen text.
void BatchContext::launch_hint(const hints::HintMatch& match) {
  if (const std::optional<std::string> text = hints::hint_match_at_point(match, term_)) {
    const auto source = match.hyperlink ? actions::HintTextSource::HyperlinkTarget : actions::HintTextSource::Screen;
    actions::trigger_hint_action(*this, w_.searches, *match.hint, match.bounds, *text, source);
  }
}

void BatchContext::open_vi_highlighted_hint() {
  if (const auto hint = w_.hint_highlights.vi_highlighted_hint) launch_hint(*hint);
}

void BatchContext::launch_highlighted_hint() {
  if (const auto hint = w_.hint_highlights.highlighted_hint) launch_hint(*hint);
}

// The frame is marked dirty only when the highlight update reports a change.
void BatchContext::refresh_hint_highlight(const mouse::Mouse& mouse) {
  if (mouse::update_hint_highlight(*this, w_.hint_highlights, mouse, w_.modifiers)) mark_dirty();
}

void BatchContext::clear_log_notice() { w_.dismiss_message(); }

// With no message queued the bar takes zero lines. Otherwise the line count depends on the message
// and the current display size.
std::size_t BatchContext::message_lines() const {
  const event::Message* message = w_.events.messages().message();
  return message != nullptr ? display::message_bar_lines(*message, w_.display->size_info) : 0;
}

// The event carries no window id, so `route_app_event` sends it to `CreateWindow` at once. Whether
// the send succeeded is ignored.
void BatchContext::create_new_window() {
  (void)services_.sender->send(event::Event{std::nullopt, event::payloads::CreateWindow{}});
}

// Marks the whole frame damaged and dirty. `mark_dirty` alone leaves damage tracking unchanged.
void BatchContext::redraw_fully() {
  w_.display->damage_tracker.frame().mark_fully_damaged();
  w_.frames.mark_dirty();
}

bool BatchContext::delayed_search_scheduled() const {
  return services_.scheduler->scheduled(timer(Topic::DelayedSearch));
}

// Unscheduling first means repeated calls push the one pending search later by
// `kDelayedSearchDelay` instead of adding more timers. The timer does not repeat.
void BatchContext::schedule_delayed_search() {
  services_.scheduler->unschedule(timer(Topic::DelayedSearch));
  services_.scheduler->schedule(event::Event{w_.id(), event::payloads::SearchNext{}}, event::kDelayedSearchDelay, false,
                                timer(Topic::DelayedSearch));
}

void BatchContext::cancel_delayed_search() { services_.scheduler->unschedule(timer(Topic::DelayedSearch)); }

// Only a search that is already pending is pushed back; if none is pending, nothing is started.
void BatchContext::postpone_delayed_search() {
  if (delayed_search_scheduled()) schedule_delayed_search();
}

// Selects from the left side of the start cell to the right side of the end cell, so both end
// cells are included. The result goes to the selection clipboard rather than the regular one.
void BatchContext::select_match(const terminal::Match& match) {
  actions::start_selection(*this, terminal::SelectionKind::Simple, match.start, terminal::Side::Left);
  actions::update_selection(*this, w_.searches, match.end, terminal::Side::Right);
  actions::copy_selection(*this, terminal::ClipboardType::Selection);
}

// A key that completes a hint label launches that hint. The whole frame is redrawn either way,
// since the labels shown narrow or disappear.
void BatchContext::hint_input(char32_t c) {
  if (const std::optional<hints::HintMatch> match = w_.hint_state.keyboard_input(term_, c)) {
    launch_hint(*match);
  }
  redraw_fully();
}

void BatchContext::inline_search_char(char32_t c) {
  actions::receive_inline_search_char(term_, w_.searches.inline_search, *this, c);
}

void BatchContext::search_input(char32_t c) { actions::search_input(term_, w_.searches.bar, *this, c); }

std::span<const bindings::KeyBinding> BatchContext::key_bindings() const {
  return w_.config->keyboard.bindings.bindings;
}

// Rebuilt on every call from the enabled hints, skipping hints that have no key binding. The
// returned span points into `hint_bindings_` and stays valid only until the next call.
std::span<const bindings::KeyBinding> BatchContext::hint_bindings() {
  hint_bindings_.clear();
  for (const config::HintPtr& hint : w_.config->hints.enabled) {
    if (const bindings::KeyBinding* binding = config::hint_key_binding(*hint)) hint_bindings_.push_back(*binding);
  }
  return hint_bindings_;
}

void BatchContext::drag_window() { (void)w_.display->window().system().drag_window(); }

void BatchContext::drag_resize_window(platform::ResizeDirection direction) {
  (void)w_.display->window().system().drag_resize_window(direction);
}

void BatchContext::start_selection(terminal::SelectionKind kind, terminal::Point point, terminal::Side side) {
  actions::start_selection(*this, kind, point, side);
}

void BatchContext::update_selection(terminal::Point point, terminal::Side side) {
  actions::update_selection(*this, w_.searches, point, side);
}

void BatchContext::copy_selection() { actions::copy_selection(*this, terminal::ClipboardType::Selection); }

// Replaces any running selection-scrolling timer with a repeating one. Each tick scrolls by
// `lines`, so a negative count scrolls the other way.
void BatchContext::schedule_selection_scrolling(std::int32_t lines) {
  cancel_selection_scrolling();
  services_.scheduler->schedule(event::Event{w_.id(), terminal::ScrollRequest::delta(lines)},
                                event::kSelectionScrollingInterval, true, timer(Topic::SelectionScrolling));
}

void BatchContext::cancel_selection_scrolling() { services_.scheduler->unschedule(timer(Topic::SelectionScrolling)); }

// The vi selection is updated after the cursor moves so that it follows the new point.
void BatchContext::move_vi_cursor(terminal::Point point) {
  term_.set_vi_mode_cursor(terminal::ViModeCursor{point});
  actions::update_vi_selection(term_);
  w_.frames.mark_dirty();
}

// Without a highlighted hint nothing is covered. The cell's hyperlink, if the cell has extra data,
// is passed along so the match can be checked against it.
bool BatchContext::hint_highlight_covers(terminal::Point point) const {
  const auto& hint = w_.hint_highlights.highlighted_hint;
  if (!hint) return false;
  const terminal::CellExtra* extra = term_.grid()[point].extra.get();
  return hint->covers(point, extra != nullptr ? extra->hyperlink : std::nullopt);
}

std::span<const bindings::MouseBinding> BatchContext::mouse_bindings() const {
  return w_.config->mouse.bindings.bindings;
}

void BatchContext::change_font_size(float step) { actions::change_font_size(*this, step); }

// The raw modifier bits are wrapped in `ModsWrapper` for the hint lookup against the configured
// hints.
std::optional<hints::HintMatch> BatchContext::hint_match_at(terminal::Point point, std::uint32_t mods) const {
  return hints::mouse_hint_match(term_, w_.config->hints, point, bindings::ModsWrapper{mods});
}

}  // namespace vozizu::application
