#pragma once
// Feeding text into a terminal and reading its screen back, for the terminal operation tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/terminal/term/execute.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::terminal::testing {

// Feeds text as the parser would deliver it: C0 controls to `execute`, everything else to
// `Term::input`.
inline void feed(Term& term, std::u32string_view text) {
  for (const char32_t c : text) {
    if (c < 0x20) {
      execute(term, static_cast<std::uint8_t>(c));
    } else {
      term.input(c);
    }
  }
}

using unicode::append_utf8;

inline std::string utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) append_utf8(out, c);
  return out;
}

// The text of a line as UTF-8: each cell's character followed by its zero-width characters; the
// spacer after a wide character is left out; trailing spaces are trimmed.
inline std::string line_text(const Grid& grid, Line line) {
  std::string text;
  for (const Cell& cell : grid[line].cells()) {
    if (intersects(cell.flags, CellFlags::WIDE_CHAR_SPACER)) continue;
    append_utf8(text, cell.c);
    for (const char32_t mark : cell.zerowidth()) append_utf8(text, mark);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

inline std::string line_text(const Term& term, std::int32_t line) { return line_text(term.grid(), Line(line)); }

// Every screen line, top first.
inline std::vector<std::string> screen_lines(const Term& term) {
  std::vector<std::string> lines;
  for (Line line(0); line <= term.grid().bottommost_line(); ++line) lines.push_back(line_text(term.grid(), line));
  return lines;
}

}  // namespace vozizu::terminal::testing
