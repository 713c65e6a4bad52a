#include "vozizu/window/window_events.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "vozizu/display/layout.h"
#include "vozizu/terminal/term/mode.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::window {

namespace {

namespace we = platform::window_events;
namespace te = terminal::events;

// Whether an input-method commit is a paste (bracketed when the peer asks) rather than a typed
// character: two Unicode scalar values or more.
bool commit_is_paste(std::string_view text) { return unicode::utf32_lossy(text).size() >= 2; }

void handle_ime(WindowEventContext& context, EventRoutes& routes, const we::Ime& ime) {
  switch (ime.kind) {
    case we::Ime::Kind::Enabled:
      context.set_ime_enabled(true);
      context.mark_dirty();
      return;
    case we::Ime::Kind::Preedit: {
      std::optional<display::Preedit> preedit;
      if (!ime.text.empty()) {
        preedit = display::Preedit::make(ime.text, ime.cursor);
      }
      // Input methods repeat their composition on many key presses; an unchanged one draws nothing.
      if (context.preedit() == preedit) return;
      context.set_preedit(std::move(preedit));
      routes.update_cursor_blinking();
      context.mark_dirty();
      return;
    }
    case we::Ime::Kind::Commit:
      context.mark_dirty();
      routes.paste(ime.text, commit_is_paste(ime.text));
      routes.update_cursor_blinking();
      return;
    case we::Ime::Kind::Disabled:
      context.set_preedit(std::nullopt);
      context.set_ime_enabled(false);
      context.mark_dirty();
      return;
  }
}

void handle_focus(WindowEventContext& context, EventRoutes& routes, bool focused) {
  context.terminal().is_focused = focused;
  // The cursor is drawn hollow in an unfocused window.
  if (context.config().cursor.unfocused_hollow) {
    context.mark_dirty();
  }
  if (focused) {
    context.set_urgent(false);
  }
  routes.update_cursor_blinking();
  routes.report_focus(focused);
  context.set_ime_inhibitor_focus(!focused);
}

void handle_scale_factor(WindowEventContext& context, double scale_factor) {
  const double ratio = scale_factor / context.scale_factor();
  context.set_scale_factor(scale_factor);
  context.set_font_size(config::scaled_font_size(context.font_size(), ratio));
}

struct WindowEventHandler {
  WindowEventContext& context;
  EventRoutes& routes;
  const platform::WindowEvent& event;

  void operator()(const we::Resized& e) const { context.resize_display({e.width, e.height}); }
  void operator()(const we::CloseRequested&) const { context.close_window(); }
  void operator()(const we::DroppedFile& e) const { routes.paste(e.path + " ", true); }
  void operator()(const we::Focused& e) const { handle_focus(context, routes, e.focused); }
  void operator()(const we::KeyboardInput& e) const {
    // Keys already held when the window gained the focus.
    if (e.is_synthetic) return;
    routes.key_input(e.event);
  }
  void operator()(const we::ModifiersChanged& e) const { routes.modifiers_input(e.state); }
  void operator()(const we::Ime& e) const { handle_ime(context, routes, e); }
  void operator()(const we::CursorMoved&) const { routes.mouse_event(event); }
  void operator()(const we::CursorLeft&) const { routes.mouse_event(event); }
  void operator()(const we::MouseWheel&) const { routes.mouse_event(event); }
  void operator()(const we::MouseInput&) const { routes.mouse_event(event); }
  void operator()(const we::Touch& e) const { routes.touch(e); }
  void operator()(const we::ScaleFactorChanged& e) const { handle_scale_factor(context, e.scale_factor); }
  void operator()(const we::Occluded& e) const { context.set_occluded(e.occluded); }
  // Drawing is the window context's own business.
  void operator()(const we::RedrawRequested&) const {}
};

void ring_bell(WindowEventContext& context) {
  terminal::Term& term = context.terminal();
  if (!term.is_focused && terminal::contains(term.mode(), terminal::TermMode::URGENCY_HINTS)) {
    context.set_urgent(true);
  }
  const TimePoint now = context.now();
  context.ring_visual_bell(now);

  const std::optional<config::Program>& command = context.config().bell.command;
  if (!command || !bell_command_due(context.prev_bell_cmd(), now)) return;
  actions::spawn_logged(context.launcher(), command->program(), command->args());
  // Stored even when the start failed, so a failing command is not retried on every bell. The time
  // the start returned, not `now`: starting a process can take longer than the pause itself, and the
  // next bell of the same burst would then start the command again.
  context.set_prev_bell_cmd(context.now());
}

void answer_color_request(WindowEventContext& context, const te::ColorRequest& request) {
  if (request.index >= ColorList::kCount || !request.formatter) return;
  std::optional<Rgb> color = context.terminal().colors()[request.index];
  if (!color) {
    // The colour list's cursor entry is only a placeholder (the cursor takes its cell's colours
    // unless the peer set a colour), so there is nothing to report.
    if (request.index == static_cast<std::size_t>(terminal::ColorSlot::Cursor)) return;
    color = context.colors()[request.index];
  }
  context.reply_to_pty(request.formatter(*color));
}

struct TermEventHandler {
  WindowEventContext& context;
  EventRoutes& routes;

  void operator()(const te::MouseCursorDirty&) const { routes.reset_mouse_cursor(); }
  void operator()(const te::Title& e) const {
    if (peer_sets_title(context.preserve_title(), context.config().window.dynamic_title)) {
      context.set_title(e.title);
    }
  }
  void operator()(const te::ResetTitle&) const {
    if (peer_sets_title(context.preserve_title(), context.config().window.dynamic_title)) {
      context.set_title(context.config().window.identity.title);
    }
  }
  // The peer reaches the clipboard only while the user is looking at its window.
  void operator()(const te::ClipboardStore& e) const {
    if (!context.terminal().is_focused) return;
    context.clipboard().store(e.type, e.text);
  }
  void operator()(const te::ClipboardLoad& e) const {
    if (!context.terminal().is_focused || !e.formatter) return;
    ClipboardAnswerBudget& answers = context.clipboard_answers();
    if (!answers.allows_answer()) return;
    std::string reply = e.formatter(context.clipboard().load(e.type));
    answers.spend(reply.size());
    context.reply_to_pty(std::move(reply));
  }
  void operator()(const te::ColorRequest& e) const { answer_color_request(context, e); }
  void operator()(const te::PtyWrite& e) const { context.reply_to_pty(e.text); }
  void operator()(const te::TextAreaSizeRequest& e) const {
    if (!e.formatter) return;
    context.reply_to_pty(e.formatter(display::pty_window_size(context.size_info())));
  }
  void operator()(const te::CursorBlinkingChange&) const { routes.update_cursor_blinking(); }
  void operator()(const te::Bell&) const { ring_bell(context); }
  // The application handler deals with these.
  void operator()(const te::Wakeup&) const {}
  void operator()(const te::Exit&) const {}
  void operator()(const te::ChildExit&) const {}
};

struct UserEventHandler {
  WindowEventContext& context;
  EventRoutes& routes;

  void operator()(const terminal::TermEvent& e) const { handle_terminal_event(context, routes, e); }
  void operator()(const event::Message& e) const {
    // A new message changes the bar's height and with it the terminal's lines.
    if (context.push_message(e)) context.request_display_update();
  }
  void operator()(const terminal::ScrollRequest& e) const { routes.scroll(e); }
  void operator()(const event::payloads::BlinkCursor&) const {
    if (context.cursor_blink_timed_out()) return;
    context.set_cursor_hidden(!context.cursor_hidden());
    context.mark_dirty();
  }
  void operator()(const event::payloads::BlinkCursorTimeout&) const {
    (void)context.scheduler().unschedule(event::TimerId{event::Topic::BlinkCursor, context.window_id()});
    context.set_cursor_blink_timed_out(true);
    context.set_cursor_hidden(false);
    context.mark_dirty();
  }
  void operator()(const event::payloads::ClipboardFeedbackTimeout&) const {
    context.clear_toast();
    context.mark_dirty();
  }
  void operator()(const event::payloads::SearchNext&) const { routes.goto_match_unbounded(); }
  // The application handler deals with these.
  void operator()(const event::payloads::ConfigReload&) const {}
  void operator()(const event::payloads::CreateWindow&) const {}
  void operator()(const event::payloads::Frame&) const {}
};

}  // namespace

void handle_event(WindowEventContext& context, EventRoutes& routes, const platform::WindowEvent& event) {
  std::visit(WindowEventHandler{context, routes, event}, event);
}

void handle_event(WindowEventContext& context, EventRoutes& routes, const event::EventType& event) {
  std::visit(UserEventHandler{context, routes}, event);
}

void handle_terminal_event(WindowEventContext& context, EventRoutes& routes, const terminal::TermEvent& event) {
  std::visit(TermEventHandler{context, routes}, event);
}

bool bell_command_due(std::optional<TimePoint> previous, TimePoint now) {
  return !previous || now - *previous >= kBellCommandPause;
}

bool peer_sets_title(bool preserve_title, bool dynamic_title) { return !preserve_title && dynamic_title; }

}  // namespace vozizu::window
