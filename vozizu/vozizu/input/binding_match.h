#pragma once
// Matching a key event against key bindings: the binding mode a window is in, the key and location
// that key-code triggers are compared with, and the test of one binding.

#include <cstdint>
#include <optional>

#include "vozizu/bindings/binding.h"
#include "vozizu/platform/key_event.h"
#include "vozizu/terminal/term/mode.h"

namespace vozizu::input {

// The binding mode from the terminal's mode and whether the search bar is active.
bindings::BindingMode binding_mode(terminal::TermMode mode, bool search_active);

// The key that key-code triggers are compared with: a character key lower-cased, unless Control and
// Alt are both held (AltGr), where it is the key without modifiers, so a binding for Control+Alt+2
// still matches when AltGr+2 types another character. Other keys as they are.
platform::Key lookup_key(const platform::KeyEvent& key, std::uint32_t mods);

// Standard and Numpad as they are; Left and Right match any binding location.
bindings::BindingLocation lookup_location(platform::KeyLocation location);

// What one key's bindings are compared with.
struct KeyLookup {
  platform::Key key;
  bindings::BindingLocation location = bindings::BindingLocation::Any;
  platform::PhysicalKey physical_key;
  bindings::BindingMode mode;
  std::uint32_t mods = 0;
};

KeyLookup make_lookup(const platform::KeyEvent& key, std::uint32_t mods, bindings::BindingMode mode);

// The binding's action when it matches. `suppress_chars` starts unset for each key; a match sets it,
// unless a `ReceiveChar` binding has matched, which clears it for the rest of the key.
std::optional<bindings::Action> match_key_binding(const bindings::KeyBinding& binding, const KeyLookup& lookup,
                                                  std::optional<bool>& suppress_chars);

}  // namespace vozizu::input
