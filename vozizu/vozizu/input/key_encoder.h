#pragma once
// The bytes a key sends to the terminal's peer when it is not plain text: the legacy CSI sequences
// (ESC "[" and a letter, or a number and "~", with a modifier parameter) and the forms of the
// progressive keyboard protocol (ESC "[" code ... "u" with modifiers, event type, alternate keys and
// associated text) that the peer switches on through the terminal's keyboard-mode flags.
//
// The encoder has no state. Key input asks `should_build_sequence` for every press that no binding
// consumed and, when it says yes, sends `build_sequence`; releases go to `build_sequence` directly.
// Modifiers are the window layer's state bits; on the wire they are Shift 1 + Alt 2 + Control 4 +
// Super 8, plus one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vozizu/platform/key_event.h"
#include "vozizu/terminal/term/mode.h"

namespace vozizu::input {

// Whether Alt counts for this key: Alt is held and the key is named or its text is one character.
// When it does not, key input drops Alt before encoding (no ESC prefix, no Alt bit).
bool alt_sends_esc(std::uint32_t mods, const platform::Key& logical_key, std::string_view text);

// The logical key is the named key Alt, Control, Shift or Super.
bool is_modifier_key(const platform::KeyEvent& key);

// Whether a press is sent as an escape sequence (true) or as its text (false). `text_length` is the
// length of the text with all modifiers (zero when absent).
bool should_build_sequence(const platform::KeyEvent& key, std::size_t text_length, terminal::TermMode mode,
                           std::uint32_t mods);

// The escape sequence of a key; empty when the key has none in this mode.
std::string build_sequence(platform::KeyEvent key, std::uint32_t mods, terminal::TermMode mode);

// The count of Unicode scalar values of `text` (each ill-formed byte sequence counts as one).
std::size_t scalar_count(std::string_view text);

}  // namespace vozizu::input
