// Hyperlink floods through a real terminal: a peer that starts a link before every cell it prints,
// with 4 KiB URIs, without ids or switching between two. The link data the terminal holds stays within
// its store's budget, every byte the store counts is held by the terminal's cells and cursors, a
// flood is reported once, and the budget comes back as the cells holding links are freed.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "escape/escape_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/terminal/term/hyperlink_store.h"

namespace vozizu::terminal {
namespace {

using testing::EscapeFixture;

constexpr std::size_t kColumns = 20;
constexpr std::size_t kLines = 5;
constexpr std::size_t kHistory = 50;
// Room for 150 links without an id that share one URI, or for 7 with URIs of their own.
constexpr std::size_t kBudget = 32 << 10;
// Cells printed per flood: 20 lines, all of them kept in the history.
constexpr std::size_t kFloodCells = 400;

// A URI of 4 KiB; `n` makes it differ from the URIs of other numbers.
std::string uri(std::size_t n) {
  std::string text = "https://example.org/" + std::to_string(n) + "/";
  text.resize(4096, 'u');
  return text;
}

std::string link(const std::string& params, const std::string& uri_text) {
  return "\x1b]8;" + params + ";" + uri_text + "\x1b\\";
}

// What the terminal holds of its links, found by walking everything that can carry one: the cells of
// both screens and the cursors' templates, each record and each URI text counted once, at the cost
// the store gives them.
struct LinkCensus {
  std::unordered_set<const std::string*> records;  // by the address of the record's id
  std::unordered_set<const char*> texts;
  std::size_t bytes = 0;
  std::size_t linked_cells = 0;  // cells of the screens, not cursor templates

  // Counts the cell's link; true when it has one.
  bool add(const Cell& cell) {
    if (!cell.extra || !cell.extra->hyperlink) return false;
    const CellHyperlink& hyperlink = *cell.extra->hyperlink;
    if (records.insert(&hyperlink.id()).second) {
      bytes += kHyperlinkEntryBytes + hyperlink.id().size();
    }
    if (texts.insert(hyperlink.uri().data()).second) bytes += kHyperlinkEntryBytes + hyperlink.uri().size();
    return true;
  }
  void add(const Grid& grid) {
    for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) {
      for (std::size_t column = 0; column < grid.columns(); ++column) {
        if (add(grid[Point(line, Column(column))])) ++linked_cells;
      }
    }
    add(grid.cursor.template_);
    add(grid.saved_cursor.template_);
  }
};

LinkCensus census(const Term& term) {
  LinkCensus result;
  result.add(term.grid());
  result.add(term.inactive_grid());
  return result;
}

struct Flood {
  const char* name;
  // The bytes printing cell `i`: a link, then one character.
  std::function<std::string(std::size_t)> cell;
  bool reaches_budget;
};

const std::vector<Flood>& floods() {
  static const std::string shared_uri = uri(0);
  static const std::vector<Flood> all = {
      {"no id, one URI", [](std::size_t) { return link("", shared_uri) + "x"; }, true},
      {"no id, a URI per cell", [](std::size_t i) { return link("", uri(i)) + "x"; }, true},
      {"ids a and b in turn, one URI",
       [](std::size_t i) { return link(i % 2 == 0 ? "id=a" : "id=b", shared_uri) + "x"; }, false},
      {"ids a and b in turn, a URI per cell",
       [](std::size_t i) { return link(i % 2 == 0 ? "id=a" : "id=b", uri(i)) + "x"; }, true},
  };
  return all;
}

struct FloodFixture : EscapeFixture {
  FloodFixture() : EscapeFixture(TermSize{kColumns, kLines}, options()) {
    TermTestPeer::hyperlinks(term) = HyperlinkStore(kBudget);
  }
  static TermOptions options() {
    TermOptions result;
    result.scrolling_history = kHistory;
    return result;
  }

  // Prints `kFloodCells` cells of `flood` and ends the link.
  void flood(const Flood& flood) {
    for (std::size_t i = 0; i < kFloodCells; ++i) feed(flood.cell(i));
    feed("\x1b]8;;\x1b\\");
  }
  std::size_t held() const { return TermTestPeer::hyperlinks(term).held_bytes(); }
  std::size_t flood_records() const {
    std::size_t count = 0;
    for (const auto& record : capture.records()) {
      if (record.level == log::Level::Debug && record.target == kHyperlinkStoreLogTarget) ++count;
    }
    return count;
  }

  log::ScopedCapture capture{log::Level::Debug};
};

TEST(HyperlinkFlood, TheLinkDataHeldStaysWithinTheBudget) {
  for (const Flood& flood : floods()) {
    SCOPED_TRACE(flood.name);
    FloodFixture f;
    f.flood(flood);
    const LinkCensus held = census(f.term);
    EXPECT_LE(held.bytes, kBudget);
    EXPECT_EQ(f.held(), held.bytes);
    // The links kept are those of the first cells, up to the budget.
    const Cell& first = f.term.grid()[Point(f.term.grid().topmost_line(), Column(0))];
    EXPECT_EQ(first.c, U'x');
    EXPECT_TRUE(first.extra && first.extra->hyperlink);
    if (flood.reaches_budget) {
      EXPECT_GT(held.linked_cells, 0u);
      EXPECT_LT(held.linked_cells, kFloodCells);
    } else {
      EXPECT_EQ(held.linked_cells, kFloodCells);
      EXPECT_EQ(held.records.size(), 2u);
      EXPECT_EQ(held.texts.size(), 1u);
    }
    EXPECT_EQ(f.flood_records(), flood.reaches_budget ? 1u : 0u);
  }
}

// Whatever frees the cells that hold links gives their bytes back: the next link is kept, and the
// next flood is reported again.
TEST(HyperlinkFlood, TheBudgetComesBackAsCellsAreFreed) {
  struct Freeing {
    const char* name;
    std::function<void(FloodFixture&)> free;
  };
  const Freeing freeings[] = {
      {"screen and history erased", [](FloodFixture& f) { f.feed("\x1b[2J\x1b[3J"); }},
      {"full reset",
       [](FloodFixture& f) {
         f.feed(
             "\x1b"
             "c");
       }},
      {"scrolled out of the history",
       [](FloodFixture& f) {
         for (std::size_t i = 0; i < kHistory + kLines; ++i) f.feed("\r\n");
       }},
      // One column: the oldest lines, which hold the links, are reflowed past the history's end.
      {"resized away",
       [](FloodFixture& f) {
         f.term.resize(TermSize{1, kLines});
       }},
  };
  for (const Flood& flood : floods()) {
    if (!flood.reaches_budget) continue;
    for (const Freeing& freeing : freeings) {
      SCOPED_TRACE(std::string(flood.name) + ", " + freeing.name);
      FloodFixture f;
      f.flood(flood);
      ASSERT_GT(f.held(), kBudget / 2);
      freeing.free(f);
      EXPECT_EQ(f.held(), 0u);
      EXPECT_EQ(census(f.term).bytes, 0u);

      // The same screen as the first flood had, cleared.
      f.term.resize(TermSize{kColumns, kLines});
      f.feed("\x1b[H\x1b[2J");
      f.flood(flood);
      const LinkCensus held = census(f.term);
      EXPECT_GT(held.linked_cells, 0u);
      EXPECT_LE(held.bytes, kBudget);
      EXPECT_EQ(f.held(), held.bytes);
      EXPECT_EQ(f.flood_records(), 2u);
    }
  }
}

// The alternate screen keeps no history: lines scrolled off its bottom are dropped, also when a taller
// window left the screen's ring with spare rows that such lines rotate into.
TEST(HyperlinkFlood, LinesScrolledOffTheAlternateScreenGiveTheirBytesBack) {
  FloodFixture f;
  f.feed("\x1b[?1049h");
  f.term.resize(TermSize{kColumns, kLines + 1});
  f.term.resize(TermSize{kColumns, kLines});
  for (std::size_t line = 0; line < kLines; ++line) {
    f.feed(link("", uri(line)) + "x" + (line + 1 < kLines ? "\r\n" : ""));
  }
  f.feed("\x1b]8;;\x1b\\");
  ASSERT_GT(f.held(), 0u);
  f.feed("\x1b[H");
  for (std::size_t line = 0; line < kLines; ++line) f.feed("\x1bM");  // reverse index at the top
  EXPECT_EQ(f.held(), 0u);
}

}  // namespace
}  // namespace vozizu::terminal
