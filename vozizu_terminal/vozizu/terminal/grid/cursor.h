#pragma once
// The writing cursor of a grid: its position, the template cell printed characters copy, the four
// character-set slots and the pending-wrap flag.

#include <array>
#include <cstdint>

#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/cell.h"

namespace vozizu::terminal {

// The character set a slot designates.
enum class Charset : std::uint8_t { Ascii = 0, SpecialCharacterAndLineDrawing = 1 };

// The four designation slots. Which one is active is terminal state, not cursor state.
enum class CharsetSlot : std::uint8_t { G0 = 0, G1 = 1, G2 = 2, G3 = 3 };

// One `Charset` per slot, all `Ascii` at first.
struct Charsets {
  std::array<Charset, 4> slots{};

  Charset& operator[](CharsetSlot slot) { return slots[static_cast<std::size_t>(slot)]; }
  Charset operator[](CharsetSlot slot) const { return slots[static_cast<std::size_t>(slot)]; }
  friend bool operator==(const Charsets&, const Charsets&) = default;
};

struct GridCursor {
  Point point;
  // The cell whose colours, flags and extra printed characters take; erasing uses only its background.
  // (Named with a trailing underscore because `template` is a keyword.)
  Cell template_;
  Charsets charsets;
  // A character was written in the last column: the next printable character wraps first.
  bool input_needs_wrap = false;

  friend bool operator==(const GridCursor&, const GridCursor&) = default;
};

}  // namespace vozizu::terminal
