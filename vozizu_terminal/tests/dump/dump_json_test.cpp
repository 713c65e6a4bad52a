// The grid dump's fast writer against the reference writer (dump/reference_json.cpp), byte for byte:
// the recorded sessions of the reference tests, terminals driven by random output (wide characters,
// combining marks, colours, hyperlinks, wrapped lines, cleared history, resizes, a scrolled viewport),
// and rows of arbitrary cells, including ones no terminal writes (control characters, invalid scalar
// values, unnamed colour slots, unknown flag bits).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "dump/reference_json.h"
#include "support/null_listener.h"
#include "vozizu/terminal/dump/json.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

namespace fs = std::filesystem;
using testing::NullListener;
using testing::reference_json;

// Opens the file in binary mode so that the recording's bytes, carriage returns included, reach
// the caller unchanged.
std::string read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reinterprets the string's chars as the unsigned bytes the processor takes. The tests reuse one
// processor per terminal across calls.
void feed(Term& term, EscapeProcessor& processor, const std::string& bytes) {
  processor.advance(term, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Both dumps of a grid: the normalised one of the reference test, and the grid as it is.
void expect_dumps_match_reference(const Grid& grid) {
  // The two writers are checked on different inputs: dump_json against the reference applied to
  // the normalised grid, and to_json against the reference applied to the grid exactly as it
  // stands.
  EXPECT_EQ(dump::dump_json(grid), reference_json(dump::normalized_for_dump(grid)));
  EXPECT_EQ(dump::to_json(grid), reference_json(grid));
}

TEST(DumpJson, RecordedSessionsDumpAsTheReferenceWriterDoes) {
  std::size_t sessions = 0;
  // Looks at each entry under the reference directory. Entries without a vozizu.recording are
  // skipped and not counted, so only complete sessions add to the total.
  for (const auto& entry : fs::directory_iterator(fs::path(VOZIZU_REF_DIR))) {
    if (!fs::exists(entry.path() / "vozizu.recording")) continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++sessions;
    // size.json supplies the columns and screen lines, and config.json the history size. The
    // terminal therefore replays each recording at the size it was made with.
    const auto size = nlohmann::json::parse(read(entry.path() / "size.json"));
    const auto config = nlohmann::json::parse(read(entry.path() / "config.json"));
    TermOptions options;
    options.scrolling_history = config.at("history_size").get<std::uint32_t>();
    Term term(TermSize{size.at("columns").get<std::size_t>(), size.at("screen_lines").get<std::size_t>()}, options,
              std::make_shared<NullListener>());
    EscapeProcessor processor;
    feed(term, processor, read(entry.path() / "vozizu.recording"));

    // Checks the inactive grid as well as the active one, so the alternate screen and the primary
    // screen are both compared.
    expect_dumps_match_reference(term.grid());
    expect_dumps_match_reference(term.inactive_grid());
  }
  // Requiring at least four sessions makes a wrong or empty reference directory fail the test
  // instead of passing with nothing checked.
  EXPECT_GE(sessions, 4u) << "sessions found under " << VOZIZU_REF_DIR;
}

// Random output of the kinds that give cells something to write.
class OutputGenerator {
 public:
  explicit OutputGenerator(std::uint32_t seed) : random_(seed) {}

  std::string next_piece() {
    // pick(14) yields 0 to 13. Cases 0 to 10 are fixed kinds, so 11, 12 and 13 all fall to the
    // plain-text default, which is chosen three times in fourteen.
    switch (pick(14)) {
      case 0: return sgr();
      case 1: return "\xe6\xbc\xa2\xe5\xad\x97";  // two wide characters
      case 2: return "e\xcc\x81\xcc\xa3";         // two combining marks
      case 3: return "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbb";
      case 4: return "\r\n";
      case 5: return "\n";
      case 6: return hyperlink();
      case 7: return "\"q\\b/";
      // One pick in eight takes the first sequence, the other seven the second.
      case 8: return pick(8) == 0 ? "\x1b[3J" : "\x1b[2K";
      // Only one pick in ten takes the sequence ending in 'h'. The rest take the 'l' form, so the
      // terminal mostly stays on the screen it is on.
      case 9: return pick(10) == 0 ? "\x1b[?1049h" : "\x1b[?1049l";
      case 10: return "\x1b[" + std::to_string(pick(6) + 1) + ";" + std::to_string(pick(30) + 1) + "H";
      default: {
        std::string text;
        const std::size_t length = pick(40);
        // 0x20 + pick(95) spans 0x20 to 0x7e, printable ASCII only. Lengths run from 0 to 39, so
        // an empty piece can occur.
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(0x20 + pick(95));
        return text;
      }
    }
  }

  // Returns a value uniform over 0 to bound - 1, so bound must be at least 1. Every call advances
  // the shared engine, so adding or moving a pick changes everything generated after it for the
  // same seed.
  std::uint32_t pick(std::uint32_t bound) {
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random_);
  }

 private:
  std::string sgr() {
    static const char* const kParams[] = {"0",  "1",  "2",   "3",   "4",   "4:3", "5",  "7",  "8",
                                          "9",  "21", "31",  "44",  "92",  "39",  "49", "53", "22",
                                          "24", "27", "4:4", "4:5", "2;1", "1;3", "59"};
    // Each of the three colour forms is chosen one time in four. The fourth quarter takes a
    // parameter string from the table.
    switch (pick(4)) {
      case 0: return "\x1b[38;5;" + std::to_string(pick(256)) + "m";
      case 1: return "\x1b[48;2;" + std::to_string(pick(256)) + ";" + std::to_string(pick(256)) + ";7m";
      case 2: return "\x1b[58;2;1;" + std::to_string(pick(256)) + ";3m";
      default: return std::string("\x1b[") + kParams[pick(std::size(kParams))] + "m";
    }
  }

  std::string hyperlink() {
    // One time in three the link is closed. Otherwise a link with id 0 to 4 is opened whose URI
    // contains a quote and a backslash, so the writers' escaping of hyperlink text is exercised.
    if (pick(3) == 0) return "\x1b]8;;\x1b\\";
    return "\x1b]8;id=" + std::to_string(pick(5)) + ";https://example.org/\"" + std::to_string(pick(50)) + "\\x\x1b\\";
  }

  // Seeded in the constructor, so a given seed always reproduces the same pieces and picks.
  std::mt19937 random_;
};

TEST(DumpJson, RandomTerminalsDumpAsTheReferenceWriterDoes) {
  // Indexed by seed % 5: seed 1 gets a limit of 1, seed 5 gets 0, and seed 12 (12 % 5 = 2) gets 7.
  const std::uint32_t kLimits[] = {0, 1, 7, 40, 300};
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    OutputGenerator output(seed);
    TermOptions options;
    options.scrolling_history = kLimits[seed % std::size(kLimits)];
    // The sizes come from the generator's own engine, 1 to 30 columns and 1 to 8 lines, so they
    // too are fixed by the seed.
    Term term(TermSize{1 + output.pick(30), 1 + output.pick(8)}, options, std::make_shared<NullListener>());
    EscapeProcessor processor;
    for (int stage = 0; stage < 6; ++stage) {
      std::string bytes;
      for (int piece = 0; piece < 300; ++piece) bytes += output.next_piece();
      feed(term, processor, bytes);
      // About one stage in three resizes, and about one in two scrolls the viewport by 0 to 19
      // lines. The dump therefore also sees reflowed grids and a non-zero display offset.
      if (output.pick(3) == 0) term.resize(TermSize{1 + output.pick(30), 1 + output.pick(8)});
      if (output.pick(2) == 0) term.scroll_viewport(ScrollRequest::delta(static_cast<std::int32_t>(output.pick(20))));
      expect_dumps_match_reference(term.grid());
      expect_dumps_match_reference(term.inactive_grid());
      // Stops at the first stage that failed, so one bad seed reports one mismatch instead of a
      // cascade.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(DumpJson, PiecesJoinToTheWholeDocumentAndAFailedWriteStopsTheWriting) {
  TermOptions options;
  options.scrolling_history = 300;
  Term term(TermSize{100, 20}, options, std::make_shared<NullListener>());
  EscapeProcessor processor;
  OutputGenerator output(99);
  std::string bytes;
  for (int piece = 0; piece < 2000; ++piece) bytes += output.next_piece();
  feed(term, processor, bytes);
  const std::string whole = dump::dump_json(term.grid());
  // 2u << 20 is 2,097,152 bytes. Anything smaller might come out in a single piece, and then the
  // joining check would prove nothing.
  ASSERT_GT(whole.size(), 2u << 20) << "the document must take several pieces";

  std::vector<std::string> pieces;
  // The callback returns true to ask for more. Joining the pieces in order must reproduce
  // dump_json's single string exactly.
  EXPECT_TRUE(dump::write_dump_json(term.grid(), [&pieces](std::string_view piece) {
    pieces.emplace_back(piece);
    return true;
  }));
  ASSERT_GE(pieces.size(), 2u);
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, whole);

  int calls = 0;
  // The first call returns true (1 < 2) and the second returns false (2 < 2). The writer must then
  // report failure and make no third call, so calls ends at 2.
  EXPECT_FALSE(dump::write_dump_json(term.grid(), [&calls](std::string_view) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

// Cells no terminal writes as well as ones it does, in runs where neighbours differ in one field only.
TEST(DumpJson, RandomRowsWriteAsTheReferenceWriterDoes) {
  // Besides real characters, the list holds C0 controls, DEL, lone surrogates, 0x110000 and
  // 0xffffffff, which are not Unicode scalar values.
  const char32_t kChars[] = {U' ', U'a', U'"',      U'\\',     0x00,          0x08,   0x0a,   0x1b,     0x1f,
                             0x7f, 0x80, U'\u00e9', U'\u4e00', U'\U0001F44D', 0xd800, 0xdfff, 0x110000, 0xffffffff};
  // The slots cast from 16 and 300 exercise the writers' handling of slots that may lack a name,
  // next to named, indexed and RGB colours.
  const Color kColors[] = {ColorSlot::Foreground,     ColorSlot::Background,      ColorSlot::Black,
                           ColorSlot::DimForeground,  static_cast<ColorSlot>(16), static_cast<ColorSlot>(300),
                           Color::indexed(0),         Color::indexed(255),        Color::spec({0, 0, 0}),
                           Color::spec({255, 9, 100})};
  const char* const kTexts[] = {"", "a", "\"", "\\", "\x01\x1f\n\t", "caf\xc3\xa9", "https://example.org/?a=\"b\"\\"};
  std::mt19937 random(7);
  auto pick = [&random](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };

  for (int round = 0; round < 300; ++round) {
    // One cell is carried across the columns and changed in a single field per step. With three
    // steps in four storing it, neighbours differ by one field, and untouched default cells fall
    // in between.
    Row row(1 + pick(40));
    Cell cell;
    for (std::size_t column = 0; column < row.len(); ++column) {
      switch (pick(7)) {
        case 0: cell.c = kChars[pick(std::size(kChars))]; break;
        case 1: cell.fg = kColors[pick(std::size(kColors))]; break;
        case 2: cell.bg = kColors[pick(std::size(kColors))]; break;
        // Any 16-bit flag value, including bits that no named flag uses.
        case 3: cell.flags = static_cast<CellFlags>(pick(0x10000)); break;
        case 4:
          if (pick(2) == 0) {
            // Pushes onto the cell's zero-width list, which can hold invalid scalar values too.
            // writable_extra creates the extra if the cell has none.
            cell.writable_extra().zerowidth.push(kChars[pick(std::size(kChars))]);
          } else {
            cell.set_underline_color(kColors[pick(std::size(kColors))]);
          }
          break;
        case 5:
          cell.set_hyperlink(CellHyperlink(kTexts[pick(std::size(kTexts))], kTexts[pick(std::size(kTexts))]));
          break;
        // Drops the zero-width list, underline colour and hyperlink all at once, so later cells
        // can again have a null extra.
        default: cell.extra.reset(); break;
      }
      if (pick(4) != 0) row.cell_mut(Column(column)) = cell;
    }
    // ASSERT ends the test at the first mismatching round, and the message names the round.
    ASSERT_EQ(dump::to_json(row), reference_json(row)) << "round " << round;
  }
}

}  // namespace
}  // namespace vozizu::terminal
