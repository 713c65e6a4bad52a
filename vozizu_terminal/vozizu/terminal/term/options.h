#pragma once
// What the terminal takes from the configuration; replaced as a whole on every configuration change.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vozizu/terminal/term/cursor_style.h"

namespace vozizu::terminal {

// Clipboard access by the peer (OSC 52): storing is allowed with OnlyCopy and CopyPaste, loading with
// OnlyPaste and CopyPaste.
enum class Osc52 : std::uint8_t { Disabled = 0, OnlyCopy = 1, OnlyPaste = 2, CopyPaste = 3 };

// The characters that end a semantic word unless the configuration says otherwise: comma, U+2502
// BOX DRAWINGS LIGHT VERTICAL, backquote, vertical bar, colon, double quote, apostrophe, space,
// both parentheses, both square brackets, both curly brackets, less-than, greater-than and tab.
inline constexpr std::u32string_view kDefaultSemanticEscapeChars = U",\u2502`|:\"' ()[]{}<>\t";

struct TermOptions {
  // The characters that end a semantic word.
  std::u32string semantic_escape_chars{kDefaultSemanticEscapeChars};
  // The primary grid's history limit in lines.
  std::size_t scrolling_history = 10000;
  CursorStyle default_cursor_style;
  std::optional<CursorStyle> vi_mode_cursor_style;
  // The keyboard-protocol switch; the application always turns it on.
  bool kitty_keyboard = true;
  Osc52 osc52 = Osc52::OnlyCopy;

  friend bool operator==(const TermOptions&, const TermOptions&) = default;
};

}  // namespace vozizu::terminal
