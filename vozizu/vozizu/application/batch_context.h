/*
 * Most members are one-line forwards to the window context's state, its display and window, the
 * locked terminal or the services, and the rest are defined in batch_context.cpp. The object holds
 * only references, a scratch vector behind `hint_bindings` and two typing flags, so every change
 * it makes lands in the window context, terminal or services and outlives it. Some interfaces
 * share a signature, so one override, such as `mark_dirty` or `scroll`, serves them all.
 */
#pragma once
// The view of one window that a batch of its queued events works on: the window context's state, the
// locked terminal and the application's services. It implements every context interface of the
// window's input handling (window and terminal events and their routes, cursor blinking, the
// clipboard notice, actions and searches, keys, mouse and touch, the hint highlight), so the handlers
// reach the same state through one object while each sees only the operations it calls. It lives for
// one batch, with the terminal locked for all of it.

#include <vector>

#include "vozizu/actions/action_context.h"
#include "vozizu/application/window_context.h"
#include "vozizu/input/key_input_context.h"
#include "vozizu/mouse/hint_highlight.h"
#include "vozizu/mouse/mouse_context.h"
#include "vozizu/window/clipboard_notice.h"
#include "vozizu/window/cursor_blinking.h"
#include "vozizu/window/event_routes.h"
#include "vozizu/window/window_event_context.h"

namespace vozizu::application {

class BatchContext final : public window::WindowEventContext,
                           public window::EventRoutes,
                           public window::CursorBlinkContext,
                           public window::ClipboardNoticeContext,
                           public actions::ActionContext,
                           public input::KeyInputContext,
                           public mouse::TouchContext,
                           public mouse::HintHighlightContext {
 public:
  // Binds references only: the window context, terminal and services must outlive the batch
  // context.
  BatchContext(WindowContext& window, terminal::Term& term, AppServices& services)
      : w_(window), term_(term), services_(services) {}

  // Whether a key or paste of the batch was written to the child (its echo is on its way).
  bool wrote_typing() const { return wrote_typing_; }

  // --- Shared by several interfaces --------------------------------------------------------------
  terminal::Term& terminal() override { return term_; }
  // Members from here on read or write the window context, display or terminal directly, with no
  // logic of their own.
  terminal::TermMode terminal_mode() const override { return term_.mode(); }
  std::uint32_t modifiers() const override { return w_.modifiers; }
  void notify_pty(std::string bytes) override;
  void reply_to_pty(std::string bytes) override;
  window::ClipboardAnswerBudget& clipboard_answers() override { return w_.clipboard_answers; }
  // The scale factor is read from the platform window each time, not cached.
  double scale_factor() const override { return w_.display->window().scale_factor(); }
  config::FontSize font_size() const override { return w_.display->font_size; }
  void set_font_size(config::FontSize size) override;
  void set_mouse_visible(bool visible) override;
  bool mouse_visible() const override { return w_.display->window().mouse_visible(); }
  void set_mouse_cursor(platform::CursorIcon icon) override { w_.display->window().set_mouse_cursor(icon); }
  void set_ime_inhibitor_vi(bool inhibit) override;
  bool hide_mouse_when_typing() const override { return w_.config->mouse.hide_when_typing; }
  void scroll(terminal::ScrollRequest request) override;
  void minimize() override { w_.display->window().set_minimized(true); }
  void toggle_maximized() override { w_.display->window().toggle_maximized(); }
  // Only marks the frame dirty. Damage tracking is untouched, unlike `redraw_fully`.
  void mark_dirty() override { w_.frames.mark_dirty(); }
  void execute(const bindings::Action& action) override;
  void clear_selection() override;
  std::size_t display_offset() const override { return term_.grid().display_offset(); }
  bool selection_nonempty() const override;
  bool search_active() const override { return w_.searches.bar.active(); }
  void close_window() override;
  actions::Clipboard& clipboard() override { return *services_.clipboard; }
  actions::Launcher& launcher() override { return *services_.launcher; }

  // --- Window and terminal events ----------------------------------------------------------------
  platform::WindowId window_id() const override { return w_.id(); }
  const config::UiConfig& config() const override { return *w_.config; }
  // Uses the steady clock, so bell and blink timing are unaffected by changes to the wall clock.
  window::TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void set_occluded(bool occluded) override { w_.frames.set_occluded(occluded); }
  bool cursor_blink_timed_out() const override { return w_.cursor_blink_timed_out; }
  void set_cursor_blink_timed_out(bool timed_out) override { w_.cursor_blink_timed_out = timed_out; }
  std::optional<window::TimePoint> prev_bell_cmd() const override { return w_.prev_bell_cmd; }
  void set_prev_bell_cmd(window::TimePoint started) override { w_.prev_bell_cmd = started; }
  bool preserve_title() const override { return w_.preserve_title; }
  // Only records the new size in the pending display update. The layout changes when the batch
  // applies that update after its events.
  void resize_display(display::ClientSize size) override { w_.display->pending_update.set_dimensions(size); }
  const display::DisplaySize& size_info() const override { return w_.display->size_info; }
  const ColorList& colors() const override { return w_.display->colors; }
  // Returns the message queue's own answer to the push.
  bool push_message(const event::Message& message) override { return w_.events.push_message(message); }
  void ring_visual_bell(window::TimePoint now) override { w_.display->visual_bell.ring(now); }
  bool cursor_hidden() const override { return w_.display->cursor_hidden; }
  void set_cursor_hidden(bool hidden) override { w_.display->cursor_hidden = hidden; }
  // Replaces any toast already shown.
  void show_toast(display::Toast toast) override { w_.display->toast = std::move(toast); }
  void clear_toast() override { w_.display->toast.reset(); }
  void set_ime_enabled(bool enabled) override { w_.display->ime.enabled = enabled; }
  const std::optional<display::Preedit>& preedit() const override { return w_.display->ime.preedit; }
  void set_preedit(std::optional<display::Preedit> preedit) override { w_.display->ime.preedit = std::move(preedit); }
  void set_scale_factor(double scale_factor) override { w_.display->window().set_scale_factor(scale_factor); }
  void set_title(std::string_view title) override { w_.display->window().set_title(std::string(title)); }
  void set_urgent(bool on) override { w_.display->window().set_urgent(on); }
  void set_ime_inhibitor_focus(bool inhibit) override;
  event::Scheduler& scheduler() override { return *services_.scheduler; }
  void key_input(const platform::KeyEvent& key) override;
  void modifiers_input(std::uint32_t modifiers) override;
  void mouse_event(const platform::WindowEvent& event) override;
  void touch(const platform::window_events::Touch& touch) override;
  void report_focus(bool focused) override;
  void reset_mouse_cursor() override;
  void paste(std::string_view text, bool as_paste) override;
  void goto_match_unbounded() override;
  void update_cursor_blinking() override;

  // --- Actions and searches ----------------------------------------------------------------------
  void copy_feedback(std::string_view text) override;
  void on_typing_start() override;
  config::FontSize configured_font_size() const override { return w_.config->font.size; }
  bool save_to_clipboard() const override { return w_.config->selection.save_to_clipboard; }
  terminal::Point mouse_point() const override;
  terminal::Side mouse_side() const override { return w_.mouse.cell_side; }
  // Either the left or the right button counts as a selecting button.
  bool mouse_selecting_button_held() const override { return w_.mouse.left_button || w_.mouse.right_button; }
  std::optional<terminal::SelectionKind> click_selection_kind() const override;
  bool control_held() const override;
  void start_hint(const config::HintPtr& hint) override;
  void open_vi_highlighted_hint() override;
  void set_visible(bool visible) override { w_.display->window().system().set_visible(visible); }
  void toggle_fullscreen() override { w_.display->window().toggle_fullscreen(); }
  void clear_log_notice() override;
  void create_new_window() override;
  // Both return copies of the service's executable path and arguments.
  std::string own_executable() const override { return services_.own_executable; }
  std::vector<std::string> own_arguments() const override { return services_.own_arguments; }
  void redraw_fully() override;
  // Sets the pending update's dirty flag without changing font or dimensions, so the update runs
  // with whatever it already holds.
  void request_display_update() override { w_.display->pending_update.dirty = true; }
  bool delayed_search_scheduled() const override;
  void schedule_delayed_search() override;
  void cancel_delayed_search() override;
  void select_match(const terminal::Match& match) override;

  // --- Keys ----------------------------------------------------------------------------------------
  bool ime_preedit_shown() const override { return w_.display->ime.preedit.has_value(); }
  bool hint_selection_active() const override { return w_.hint_state.active(); }
  void hint_input(char32_t c) override;
  bool inline_search_pending() const override { return w_.searches.inline_search.awaiting_char; }
  void inline_search_char(char32_t c) override;
  void postpone_delayed_search() override;
  void search_input(char32_t c) override;
  std::span<const bindings::KeyBinding> key_bindings() const override;
  std::span<const bindings::KeyBinding> hint_bindings() override;
  void mark_hint_highlight_stale() override { w_.mouse.hint_highlight_stale = true; }
  // Goes through `scroll`, so scrolling to the bottom takes the same path, searches included, as
  // any other scroll.
  void scroll_to_bottom() override { scroll(terminal::ScrollRequest::bottom()); }

  // --- Mouse and touch -----------------------------------------------------------------------------
  mouse::MouseGeometry geometry() const override;
  double scroll_multiplier() const override { return w_.config->scrolling.multiplier; }
  void drag_window() override;
  void drag_resize_window(platform::ResizeDirection direction) override;
  void start_selection(terminal::SelectionKind kind, terminal::Point point, terminal::Side side) override;
  void update_selection(terminal::Point point, terminal::Side side) override;
  void copy_selection() override;
  void schedule_selection_scrolling(std::int32_t lines) override;
  void cancel_selection_scrolling() override;
  void move_vi_cursor(terminal::Point point) override;
  bool message_queued() const override { return !w_.events.messages().is_empty(); }
  std::size_t message_lines() const override;
  // Does the same as `clear_log_notice`: both call the window context's `dismiss_message`.
  void dismiss_message() override { w_.dismiss_message(); }
  bool hint_highlight_covers(terminal::Point point) const override;
  bool hint_highlighted() const override { return w_.hint_highlights.highlighted_hint.has_value(); }
  void launch_highlighted_hint() override;
  void refresh_hint_highlight(const mouse::Mouse& mouse) override;
  std::span<const bindings::MouseBinding> mouse_bindings() const override;
  bool terminal_focused() const override { return term_.is_focused; }
  void set_ime_inhibitor_touch(bool inhibit) override;
  void change_font_size(float step) override;

  // --- Hint highlight ------------------------------------------------------------------------------
  terminal::Point vi_cursor_point() const override { return term_.vi_mode_cursor().point; }
  terminal::Point mouse_point(const mouse::Mouse& mouse) const override;
  std::optional<hints::HintMatch> hint_match_at(terminal::Point point, std::uint32_t mods) const override;
  // Marks full damage without marking the frame dirty; `redraw_fully` does both.
  void damage_full_frame() override { w_.display->damage_tracker.frame().mark_fully_damaged(); }

 private:
  // Pairs a topic with this window's id, so each window has its own timer for each topic.
  event::TimerId timer(event::Topic topic) const { return event::TimerId{topic, w_.id()}; }
  void launch_hint(const hints::HintMatch& match);
  // The repeating `BlinkCursor` timer at the configured interval.
  void schedule_blinking();

  // Non-owning references taken at construction; the batch context is meant to live only as long
  // as one batch.
  WindowContext& w_;
  terminal::Term& term_;
  AppServices& services_;
  // Scratch storage that backs the span returned by `hint_bindings`; it is cleared and refilled on
  // every call.
  std::vector<bindings::KeyBinding> hint_bindings_;
  // Typing started in this batch (`on_typing_start`), and bytes went to the child after it.
  bool typing_ = false;
  // Set only after `typing_`, and never reset during the object's life, so it covers the whole
  // batch.
  bool wrote_typing_ = false;
};

}  // namespace vozizu::application
