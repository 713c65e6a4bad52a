#pragma once
// The bindings the program ships with. Each call builds a new list its caller owns. Order matters:
// input handling runs every matching entry in list order, so several entries on one key (Control+l,
// vi-mode "y") run one after the other.

#include <vector>

#include "vozizu/bindings/binding.h"

namespace vozizu::bindings {

// The 114 default key bindings: the clipboard, scrollback, cursor-key, vi-mode and search-bar keys,
// then `default_shortcut_bindings`.
std::vector<KeyBinding> default_key_bindings();
// Alt+Enter (full screen), then `default_clipboard_font_bindings`.
std::vector<KeyBinding> default_shortcut_bindings();
// Shift+Control clipboard and search keys, Shift+Insert, and the font-size keys.
std::vector<KeyBinding> default_clipboard_font_bindings();
// The 3 default mouse bindings.
std::vector<MouseBinding> default_mouse_bindings();

}  // namespace vozizu::bindings
