#pragma once
// Key input: where one key press or release of a window goes.
//
// A press is routed, in this order, to: nothing while an input-method composition is shown; hint
// label typing; the character of a pending vi inline search; the key bindings and hint bindings
// (every match runs; a match swallows the text unless a `ReceiveChar` binding matched too); the
// search bar's text; and finally the peer, as the key's text (ESC-prefixed for Alt) or as the key
// encoder's escape sequence. Vi mode writes nothing to the peer. Releases reach the peer only when
// it asked for event types.
//
// AltGr: Windows reports AltGr as Control and Alt held. When both are held and the key's text is
// printable, the key is plain text: Control and Alt are dropped before encoding, so AltGr+q on a
// German layout types "@" (no ESC prefix, no modifier bits in protocol reports). With a control
// character as text (Control+Alt+c on a layout without AltGr characters) the key keeps its
// modifiers and is sent as ESC and the character.

#include <cstdint>
#include <string_view>

#include "vozizu/input/key_input_context.h"
#include "vozizu/platform/key_event.h"

namespace vozizu::input {

void key_input(KeyInputContext& context, platform::KeyEvent key);

// Cursor-blink restart, mouse cursor hidden while typing, selection cleared, viewport at the bottom:
// what happens before typed bytes go to the peer.
void on_terminal_input_start(KeyInputContext& context);

// The modifiers the encoder sees for a key: Control and Alt dropped for AltGr text, Alt dropped when
// it does not count for the key.
std::uint32_t encoding_modifiers(std::uint32_t mods, const platform::Key& logical_key, std::string_view text);

}  // namespace vozizu::input
