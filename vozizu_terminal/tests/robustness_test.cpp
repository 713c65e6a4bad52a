// Random sequences of the printing, cursor, tab, region and erase operations with extreme arguments,
// on grids down to a single cell: nothing may touch memory outside the grid (the sanitizer build and
// the row bounds checks see to that), the cursor stays on the screen, the region inside it, and no
// damage reaches past the last column.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "support/term_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/term/execute.h"

namespace vozizu::terminal {
namespace {

using testing::TermFixture;

// Xorshift generator: each next() xors the state with shifted copies of itself, so a given seed
// always yields the same sequence, and a zero state would stay zero forever.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  template <typename T, std::size_t N>
  T pick(const T (&values)[N]) {
    // Indexes with next() % N, where N comes from the array type, so any entry can be chosen.
    return values[next() % N];
  }

 private:
  std::uint64_t state_;
};

using testing::kHuge;
// Counts from zero through values far beyond any grid, so that clamping and overflow paths run.
constexpr std::size_t kCounts[] = {0, 1, 2, 3, 7, 80, 65535, kHuge};
// Line arguments include the int32 extremes, to drive negative and overflowing line arithmetic.
constexpr std::int32_t kLines[] = {std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 2, 4, 23, 100,
                                   std::numeric_limits<std::int32_t>::max()};
constexpr std::uint16_t kTabCounts[] = {0, 1, 3, 65535};
// Plain ASCII, wide, combining (U+0301) and zero-width characters, controls, and values outside
// Unicode (0x110000) or a surrogate (0xD800).
constexpr char32_t kChars[] = {
    U'a',      U'~',      U' ',      U'q',      U'\u00e9',     U'\u4e2d',          U'\U0001F600',   U'\u0301',
    U'\u200b', U'\u007f', U'\u0085', U'\u0000', U'\U0010FFFF', char32_t{0x110000}, char32_t{0xD800}};
// Control bytes for execute, including ESC (0x1B) and 0x9B.
constexpr std::uint8_t kBytes[] = {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x18, 0x1A, 0x1B, 0x9B};

void random_operation(Term& term, Random& random) {
  // The count is drawn before the operation, so every step uses the same number of draws from the
  // generator before the switch.
  const std::size_t count = random.pick(kCounts);
  // Cases 0 to 6 all print, so printing takes 7 of every 34 draws and fills the grid between the
  // other operations.
  switch (random.next() % 34) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: term.input(random.pick(kChars)); break;
    case 7: execute(term, random.pick(kBytes)); break;
    case 8: term.move_forward(count); break;
    case 9: term.move_backward(count); break;
    case 10: term.move_up(count); break;
    case 11: term.move_down(count); break;
    case 12: term.move_up_and_cr(count); break;
    case 13: term.move_down_and_cr(count); break;
    case 14: term.goto_(Line(random.pick(kLines)), Column(random.pick(kCounts))); break;
    case 15: term.goto_col(Column(count)); break;
    case 16: term.goto_line(Line(random.pick(kLines))); break;
    case 17: term.clear_tabs(random.next() % 2 ? TabClearMode::All : TabClearMode::Current); break;
    case 18: term.move_forward_tabs(random.pick(kTabCounts)); break;
    case 19: term.move_backward_tabs(random.pick(kTabCounts)); break;
    case 20: {
      // Bottoms range from none through values past the largest grid, so the region setter sees
      // empty, inverted and oversized regions.
      const std::optional<std::size_t> bottoms[] = {std::nullopt, 0, 1, 2, 5, 30, kHuge};
      term.set_scrolling_region(random.pick(kCounts), random.pick(bottoms));
      break;
    }
    case 21: term.save_cursor_position(); break;
    case 22: term.restore_cursor_position(); break;
    case 23: term.clear_line(static_cast<LineEraseMode>(random.next() % 3)); break;
    case 24: term.clear_screen(static_cast<ScreenEraseMode>(random.next() % 4)); break;
    case 25: term.erase_chars(count); break;
    case 26: term.delete_chars(count); break;
    case 27: term.insert_blank(count); break;
    case 28: term.delete_lines(count); break;
    case 29: term.insert_blank_lines(count); break;
    case 30: term.decaln(); break;
    case 31: {
      const TermMode modes[] = {TermMode::INSERT, TermMode::ORIGIN, TermMode::LINE_WRAP};
      // Flips the mode bit directly through the test peer, so that modes change between any two
      // operations.
      TermTestPeer::mode(term) ^= random.pick(modes);
      break;
    }
    case 32: term.swap_alt(); break;
    case 33:
      // Reading the damage and then resetting it exercises the damage bookkeeping in the middle of
      // a sequence.
      term.damage();
      term.reset_damage();
      break;
  }
}

TEST(Robustness, RandomOperationsStayInsideTheGrid) {
  // Sizes include a single cell, one-row and one-column grids.
  const TermSize sizes[] = {{1, 1}, {2, 1}, {1, 3}, {3, 3}, {10, 5}, {80, 24}};
  for (const TermSize size : sizes) {
    // Each size gets its own fixed seed, so a failure reproduces. The size term is at most 10504
    // here, so the XOR never yields zero.
    Random random(0x9E3779B97F4A7C15ull ^ (size.columns * 131 + size.screen_lines));
    TermOptions options = TermFixture::default_options();
    // History is capped at 50 lines, which the check at the end of each step enforces.
    options.scrolling_history = 50;
    TermFixture f(size, options);
    for (int step = 0; step < 20000; ++step) {
      random_operation(f.term, random);
      const Grid& grid = f.term.grid();
      const Point cursor = grid.cursor.point;
      ASSERT_GE(cursor.line, Line(0)) << size.columns << "x" << size.screen_lines << " step " << step;
      ASSERT_LE(cursor.line, grid.bottommost_line()) << step;
      ASSERT_LE(cursor.column, grid.last_column()) << step;
      const LineRange region = f.term.scroll_region();
      // The region's end may equal the screen height but not exceed it, and it never precedes the
      // start.
      ASSERT_TRUE(Line(0) <= region.start && region.start <= region.end &&
                  region.end <= Line(static_cast<std::int32_t>(size.screen_lines)))
          << step;
      for (const LineDamageBounds& bounds : f.term.damage_state().lines()) {
        if (bounds.is_damaged()) {
          // Damage bounds are column indices, so a damaged line's right bound must stay below the
          // column count.
          ASSERT_LT(bounds.right, size.columns) << step;
        }
      }
      ASSERT_LE(grid.history_size(), 50u);
    }
  }
}

}  // namespace
}  // namespace vozizu::terminal
