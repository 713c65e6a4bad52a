/*
 * Implements every context call as either a plain read of a public field or an append to journal,
 * so a test sets the fields, calls key_input and compares journal and pty with the expected
 * sequence. Three calls also change state the way the window would: inline_search_char clears
 * inline_pending, set_mouse_visible updates mouse_shown and scroll_to_bottom zeroes offset. Later
 * key events therefore see the effect of earlier ones.
 */
#pragma once
// A key-input context for tests: settable state, and a journal of every call that key input makes,
// with the PTY bytes recorded as "pty:" entries (the spy notifier).

#include <string>
#include <vector>

#include <fmt/format.h>

#include "vozizu/input/key_input_context.h"

namespace vozizu::input::testing {

class FakeKeyInputContext : public KeyInputContext {
 public:
  terminal::TermMode mode = terminal::TermMode::NONE;
  std::uint32_t mods = 0;
  bool preedit = false;
  bool hint_active = false;
  bool search = false;
  // With both defaults true, a plain typed key journals blink, hide_mouse and hint_stale before
  // clear_selection.
  bool hide_when_typing = true;
  bool mouse_shown = true;
  // A zero offset means no scroll_bottom entry unless a test sets one.
  std::size_t offset = 0;
  bool inline_pending = false;
  // key_bindings and hint_bindings return spans over these two vectors, and key input reads them
  // in that order.
  std::vector<bindings::KeyBinding> bindings;
  std::vector<bindings::KeyBinding> hints;

  // Every call, in order: "execute:Copy", "hint:a", "search:x", "inline:x", "ime_vi:on",
  // "postpone", "blink", "hide_mouse", "clear_selection", "scroll_bottom", "pty:<bytes>".
  std::vector<std::string> journal;
  // The bytes sent to the PTY, one entry per notification.
  std::vector<std::string> pty;

  terminal::TermMode terminal_mode() const override { return mode; }
  std::uint32_t modifiers() const override { return mods; }
  bool ime_preedit_shown() const override { return preedit; }
  void set_ime_inhibitor_vi(bool inhibit) override { journal.push_back(inhibit ? "ime_vi:on" : "ime_vi:off"); }
  bool hint_selection_active() const override { return hint_active; }
  // The code point is written in lowercase hex without a prefix, so 'a' journals as hint:61.
  void hint_input(char32_t c) override { journal.push_back(fmt::format("hint:{:x}", static_cast<std::uint32_t>(c))); }
  bool inline_search_pending() const override { return inline_pending; }
  void inline_search_char(char32_t c) override {
    inline_pending = false;
    journal.push_back(fmt::format("inline:{:x}", static_cast<std::uint32_t>(c)));
  }
  bool search_active() const override { return search; }
  void postpone_delayed_search() override { journal.push_back("postpone"); }
  void search_input(char32_t c) override {
    journal.push_back(fmt::format("search:{:x}", static_cast<std::uint32_t>(c)));
  }
  std::span<const bindings::KeyBinding> key_bindings() const override { return bindings; }
  std::span<const bindings::KeyBinding> hint_bindings() override { return hints; }
  void execute(const bindings::Action& action) override { journal.push_back("execute:" + action.to_string()); }
  void on_typing_start() override { journal.push_back("blink"); }
  bool hide_mouse_when_typing() const override { return hide_when_typing; }
  bool mouse_visible() const override { return mouse_shown; }
  void set_mouse_visible(bool visible) override {
    mouse_shown = visible;
    journal.push_back(visible ? "show_mouse" : "hide_mouse");
  }
  void mark_hint_highlight_stale() override { journal.push_back("hint_stale"); }
  void clear_selection() override { journal.push_back("clear_selection"); }
  std::size_t display_offset() const override { return offset; }
  void scroll_to_bottom() override {
    offset = 0;
    journal.push_back("scroll_bottom");
  }
  void notify_pty(std::string bytes) override {
    // Each notification is recorded twice: prefixed in the journal for ordering checks, and raw in
    // pty.
    journal.push_back("pty:" + bytes);
    pty.push_back(std::move(bytes));
  }
};

}  // namespace vozizu::input::testing
