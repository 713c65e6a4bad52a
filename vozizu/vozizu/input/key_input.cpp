/*
 * Routes one window key event: key_input drops it while a composition is shown, then sends presses
 * through the modal consumers, the bindings and finally the encoder, while releases only ever
 * produce protocol release reports. Both paths read mode and modifiers from the context at call
 * time and filter the modifiers through encoding_modifiers before encoding. Only a press that
 * sends bytes and is not a modifier key triggers on_terminal_input_start.
 */
#include "vozizu/input/key_input.h"

#include <optional>
#include <string>
#include <vector>

#include "vozizu/input/binding_match.h"
#include "vozizu/input/key_encoder.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::input {
namespace {

using platform::KeyEvent;
using platform::KeyState;
using platform::NamedKey;
using terminal::TermMode;

constexpr std::uint32_t kControlAlt = platform::modifiers::kControl | platform::modifiers::kAlt;

// C0 controls below 0x20, DEL, and the C1 range 0x80 to 0x9F.
bool is_control_character(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Text that AltGr typed: not empty and free of control characters.
bool is_printable_text(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (const char32_t c : unicode::utf32_lossy(text)) {
    if (is_control_character(c)) {
      return false;
    }
  }
  return true;
}

// Runs every binding of `list` that matches, in order.
void run_bindings(KeyInputContext& context, std::span<const bindings::KeyBinding> list, const KeyLookup& lookup,
                  std::optional<bool>& suppress_chars) {
  // A match does not stop the loop; each matching binding executes before the next one is checked.
  for (const bindings::KeyBinding& binding : list) {
    if (std::optional<bindings::Action> action = match_key_binding(binding, lookup, suppress_chars)) {
      context.execute(*action);
    }
  }
}

void key_press(KeyInputContext& context, const KeyEvent& key) {
  const std::string text = key.text.value_or(std::string());

  if (context.hint_selection_active()) {
    for (const char32_t c : unicode::utf32_lossy(text)) {
      context.hint_input(c);
    }
    return;
  }

  if (context.inline_search_pending()) {
    if (!text.empty()) {
      // Only the first scalar of the text is used; a key with no text leaves the search pending.
      context.inline_search_char(unicode::utf32_lossy(text).front());
    }
    return;
  }

  if (context.search_active()) {
    context.postpone_delayed_search();
  }
  // Read after the search step: a binding of an earlier key may have changed them.
  const TermMode mode = context.terminal_mode();
  const std::uint32_t mods = context.modifiers();
  const bool search_active = context.search_active();

  const KeyLookup lookup = make_lookup(key, mods, binding_mode(mode, search_active));
  std::optional<bool> suppress_chars;
  run_bindings(context, context.key_bindings(), lookup, suppress_chars);
  run_bindings(context, context.hint_bindings(), lookup, suppress_chars);
  // When nothing matched, suppress_chars stays empty, which counts as false, so the key falls
  // through to its text.
  if (suppress_chars.value_or(false)) {
    return;
  }

  if (search_active) {
    for (const char32_t c : unicode::utf32_lossy(text)) {
      context.search_input(c);
    }
    return;
  }
  if (terminal::contains(mode, TermMode::VI)) {
    return;
  }

  const std::uint32_t encoding_mods = encoding_modifiers(mods, key.logical_key, text);
  std::string bytes;
  if (should_build_sequence(key, text.size(), mode, encoding_mods)) {
    bytes = build_sequence(key, encoding_mods, mode);
  } else if (platform::alt_held(encoding_mods)) {
    bytes = "\x1b" + text;
  } else {
    bytes = text;
  }
  // An empty result, such as a key with no sequence in this mode, sends nothing and skips the
  // input-start effects.
  if (bytes.empty()) {
    return;
  }
  // A bare modifier press in all-keys mode still reaches the peer but leaves selection, viewport
  // and mouse cursor alone.
  if (!is_modifier_key(key)) {
    on_terminal_input_start(context);
  }
  context.notify_pty(std::move(bytes));
}

void key_release(KeyInputContext& context, const KeyEvent& key) {
  // A release during a pending inline search clears the vi inhibitor even when the release itself
  // is then dropped.
  if (context.inline_search_pending()) {
    context.set_ime_inhibitor_vi(false);
  }
  const TermMode mode = context.terminal_mode();
  if (!terminal::contains(mode, TermMode::REPORT_EVENT_TYPES) || terminal::contains(mode, TermMode::VI) ||
      context.search_active() || context.hint_selection_active()) {
    return;
  }
  const std::uint32_t mods = encoding_modifiers(context.modifiers(), key.logical_key, key.text.value_or(""));
  const auto* named = std::get_if<NamedKey>(&key.logical_key);
  // Enter, Tab and Backspace releases go out only when all keys are reported as escapes.
  const bool text_like =
      named != nullptr && (*named == NamedKey::Enter || *named == NamedKey::Tab || *named == NamedKey::Backspace);
  if (text_like && !terminal::contains(mode, TermMode::REPORT_ALL_KEYS_AS_ESC)) {
    return;
  }
  std::string bytes = build_sequence(key, mods, mode);
  if (!bytes.empty()) {
    context.notify_pty(std::move(bytes));
  }
}

}  // namespace

std::uint32_t encoding_modifiers(std::uint32_t mods, const platform::Key& logical_key, std::string_view text) {
  // Example: AltGr+q arrives as Control|Alt with text "@", so both bits are cleared. Control+Alt+c
  // with text "\x03" fails the printable test and keeps both bits, because alt_sends_esc accepts a
  // one-scalar text.
  if ((mods & kControlAlt) == kControlAlt && is_printable_text(text)) {
    return mods & ~kControlAlt;
  }
  if (!alt_sends_esc(mods, logical_key, text)) {
    return mods & ~platform::modifiers::kAlt;
  }
  return mods;
}

void on_terminal_input_start(KeyInputContext& context) {
  context.on_typing_start();
  // The cursor is hidden and the hint highlight marked stale only when the option is on and the
  // cursor is currently shown.
  if (context.hide_mouse_when_typing() && context.mouse_visible()) {
    context.set_mouse_visible(false);
    context.mark_hint_highlight_stale();
  }
  context.clear_selection();
  if (context.display_offset() != 0) {
    context.scroll_to_bottom();
  }
}

void key_input(KeyInputContext& context, KeyEvent key) {
  if (context.ime_preedit_shown()) {
    return;
  }
  if (key.state == KeyState::Released) {
    key_release(context, key);
  } else {
    // Anything but a release, including a repeat, takes the press path.
    key_press(context, key);
  }
}

}  // namespace vozizu::input
