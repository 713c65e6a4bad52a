#pragma once
// A window for mouse and touch input tests: an 80x24 grid of 10x20 pixel cells under the 36-pixel title bar
// (padding 5 pixels at the sides, 36 at the top and bottom), recording what mouse input does.

#include <chrono>
#include <string>
#include <vector>

#include "vozizu/mouse/mouse_context.h"
#include "vozizu/terminal/search/match.h"

namespace vozizu::mouse::testing {

// Window pixels in the left half of cell (column, line) of the viewport (past the 9-pixel resize
// border for column 0).
inline double cell_x(std::uint32_t column) { return 5.0 + 10.0 * column + 5.0; }
inline double cell_y(std::uint32_t line) { return 36.0 + 20.0 * line + 10.0; }

struct StartedSelection {
  terminal::SelectionKind kind;
  terminal::Point point;
  terminal::Side side;
  bool operator==(const StartedSelection&) const = default;
};

class FakeMouseContext : public TouchContext {
 public:
  terminal::TermMode mode = terminal::TermMode::NONE;
  std::uint32_t mods = 0;
  std::chrono::steady_clock::time_point clock{std::chrono::seconds(100)};
  MouseGeometry window{810, 552, 10.0F, 20.0F, 5.0F, 36.0F, 24, 80};
  double scale = 1.0;
  std::size_t offset = 0;
  bool search = false;
  double multiplier = 3.0;
  bool selection = false;
  // The queued messages by the lines each takes in the bar, the front one shown.
  std::vector<std::size_t> messages;
  std::optional<terminal::Point> hint_point;  // the highlighted hint covers this cell
  // The hint matches on the screen. Looking the highlight up finds the one under the mouse's cell,
  // none outside the text area or while a selection has content, as the window does.
  std::vector<terminal::Match> screen_hints;
  std::vector<terminal::Match> launched;  // the screen hints launched, in order
  std::vector<bindings::MouseBinding> bindings;

  // What happened, in order, as short texts ("close", "resize South", "scroll Delta(3)", ...).
  std::vector<std::string> calls;
  std::vector<StartedSelection> selections;
  std::vector<terminal::Point> selection_updates;
  std::vector<bindings::Action> executed;
  std::string pty;
  std::optional<std::int32_t> selection_scrolling;
  platform::CursorIcon cursor = platform::CursorIcon::Text;

  terminal::TermMode terminal_mode() const override { return mode; }
  std::uint32_t modifiers() const override { return mods; }
  std::chrono::steady_clock::time_point now() const override { return clock; }
  MouseGeometry geometry() const override { return window; }
  double scale_factor() const override { return scale; }
  std::size_t display_offset() const override { return offset; }
  bool search_active() const override { return search; }
  double scroll_multiplier() const override { return multiplier; }

  void close_window() override { calls.push_back("close"); }
  void toggle_maximized() override { calls.push_back("toggle maximized"); }
  void minimize() override { calls.push_back("minimize"); }
  void drag_window() override { calls.push_back("drag"); }
  void drag_resize_window(platform::ResizeDirection direction) override {
    calls.push_back("resize " + std::to_string(static_cast<int>(direction)));
  }
  void set_mouse_cursor(platform::CursorIcon icon) override { cursor = icon; }
  void set_mouse_visible(bool visible) override { calls.push_back(visible ? "show pointer" : "hide pointer"); }

  bool selection_nonempty() const override { return selection; }
  void clear_selection() override {
    selection = false;
    calls.push_back("clear selection");
  }
  void start_selection(terminal::SelectionKind kind, terminal::Point point, terminal::Side side) override {
    selections.push_back({kind, point, side});
  }
  void update_selection(terminal::Point point, terminal::Side /*side*/) override {
    selection = true;
    selection_updates.push_back(point);
  }
  void copy_selection() override { calls.push_back("copy"); }
  void schedule_selection_scrolling(std::int32_t lines) override { selection_scrolling = lines; }
  void cancel_selection_scrolling() override { selection_scrolling.reset(); }

  void move_vi_cursor(terminal::Point point) override {
    calls.push_back("vi cursor " + std::to_string(point.line.value) + "," + std::to_string(point.column.value));
  }
  void scroll(terminal::ScrollRequest request) override { calls.push_back("scroll " + terminal::to_string(request)); }

  bool message_queued() const override { return !messages.empty(); }
  std::size_t message_lines() const override { return messages.empty() ? 0 : messages.front(); }
  void dismiss_message() override {
    if (!messages.empty()) messages.erase(messages.begin());
    calls.push_back("dismiss message");
  }

  bool hint_highlight_covers(terminal::Point point) const override { return hint_point == point; }
  bool hint_highlighted() const override { return hint_point.has_value(); }
  void launch_highlighted_hint() override {
    calls.push_back("launch hint");
    if (const terminal::Match* hint = screen_hint_at(hint_point)) launched.push_back(*hint);
  }
  void refresh_hint_highlight(const Mouse& mouse) override {
    hint_point.reset();
    const terminal::Point point = grid_point(window, mouse.x, mouse.y, offset);
    if (mouse.in_text_area && !selection && screen_hint_at(point) != nullptr) hint_point = point;
  }
  const terminal::Match* screen_hint_at(std::optional<terminal::Point> point) const {
    for (const terminal::Match& hint : screen_hints) {
      if (point && hint.start <= *point && *point <= hint.end) return &hint;
    }
    return nullptr;
  }

  std::span<const bindings::MouseBinding> mouse_bindings() const override { return bindings; }
  void execute(const bindings::Action& action) override { executed.push_back(action); }

  bool focused = true;
  std::vector<float> font_steps;
  bool terminal_focused() const override { return focused; }
  void set_ime_inhibitor_touch(bool inhibit) override { calls.push_back(inhibit ? "inhibit ime" : "allow ime"); }
  void change_font_size(float step) override { font_steps.push_back(step); }

  void mark_dirty() override {}
  void notify_pty(std::string bytes) override { pty += bytes; }
};

}  // namespace vozizu::mouse::testing
