#pragma once
// What key input reads and drives in its window: the terminal's mode, the modifiers held, the
// display (input-method composition, hint selection, mouse cursor), the search bar, the bindings,
// the actions and the PTY. The window context implements it; tests use a fake.

#include <cstdint>
#include <span>
#include <string>

#include "vozizu/bindings/action.h"
#include "vozizu/bindings/binding.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/mode.h"

namespace vozizu::input {

class KeyInputContext {
 public:
  virtual ~KeyInputContext() = default;

  virtual terminal::TermMode terminal_mode() const = 0;
  // The modifier state of the window layer (see vozizu/platform/key.h).
  virtual std::uint32_t modifiers() const = 0;

  // The display shows an input-method composition (preedit text).
  virtual bool ime_preedit_shown() const = 0;
  // Input methods are off while the vi reason is set (a pending inline search wants plain keys).
  virtual void set_ime_inhibitor_vi(bool inhibit) = 0;

  // Hint selection: a hint is active and typed characters pick its label.
  virtual bool hint_selection_active() const = 0;
  virtual void hint_input(char32_t c) = 0;

  // A vi inline search (f, F, t, T) waits for its character; handing it one ends the wait and runs
  // the search (actions::receive_inline_search_char).
  virtual bool inline_search_pending() const = 0;
  virtual void inline_search_char(char32_t c) = 0;

  // The search bar is active.
  virtual bool search_active() const = 0;
  // Pushes the pending delayed search (if any) back to 500 ms from now.
  virtual void postpone_delayed_search() = 0;
  // A typed character for the search bar (8 and 127 delete).
  virtual void search_input(char32_t c) = 0;

  // The configured key bindings, then the key bindings of the enabled hints, in order.
  virtual std::span<const bindings::KeyBinding> key_bindings() const = 0;
  virtual std::span<const bindings::KeyBinding> hint_bindings() = 0;
  virtual void execute(const bindings::Action& action) = 0;

  // Typing start (as ActionContext's): the cursor-blink restart; the mouse cursor is hidden while
  // typing when the configuration asks for it.
  virtual void on_typing_start() = 0;
  virtual bool hide_mouse_when_typing() const = 0;
  virtual bool mouse_visible() const = 0;
  virtual void set_mouse_visible(bool visible) = 0;
  virtual void mark_hint_highlight_stale() = 0;
  // Terminal input start: the selection goes, the viewport returns to the bottom.
  virtual void clear_selection() = 0;
  virtual std::size_t display_offset() const = 0;
  virtual void scroll_to_bottom() = 0;

  // Bytes for the peer, sent to the PTY thread.
  virtual void notify_pty(std::string bytes) = 0;
};

}  // namespace vozizu::input
