/*
 * Checks the exact JSON text that dump::to_json writes for colors, cells, rows, terminal sizes and
 * whole grids, so key order, escapes and spacing are all fixed by the tests. Expected strings are
 * assembled from small helpers: kDefaultCell is one blank cell, default_row repeats it across a
 * row, and cell_with_char puts one character into an otherwise default cell. One test also parses
 * the output with nlohmann's ordered reader and dumps it again, to show the text is standard JSON
 * that round-trips byte for byte.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "vozizu/terminal/dump/json.h"
#include "vozizu/terminal/grid/grid.h"
#include "vozizu/terminal/term/size.h"

namespace vozizu::terminal {
namespace {

using dump::to_json;

// A default-constructed Cell: a space, the named Foreground and Background slots, no flags and a
// null extra.
constexpr const char* kDefaultCell =
    R"({"c":" ","fg":{"Named":"Foreground"},"bg":{"Named":"Background"},"flags":"","extra":null})";

// Builds a row of `columns` blank cells with the given occ; default_row(2, 0) gives
// {"inner":[cell,cell],"occ":0}.
std::string default_row(std::size_t columns, std::size_t occ) {
  std::string out = R"({"inner":[)";
  for (std::size_t i = 0; i < columns; ++i) {
    if (i > 0) out += ',';
    out += kDefaultCell;
  }
  return out + R"(],"occ":)" + std::to_string(occ) + "}";
}

// The character is inserted as given, so callers pass it already in its escaped JSON form.
std::string cell_with_char(const std::string& c) {
  return R"({"c":")" + c + R"(","fg":{"Named":"Foreground"},"bg":{"Named":"Background"},"flags":"","extra":null})";
}

// Named slots write their name, Spec its three components and Indexed its number, each wrapped in
// an object keyed by the kind.
TEST(Json, Colors) {
  struct Case {
    Color color;
    std::string json;
  };
  const Case cases[] = {
      {ColorSlot::Black, R"({"Named":"Black"})"},
      {ColorSlot::BrightWhite, R"({"Named":"BrightWhite"})"},
      {ColorSlot::Cursor, R"({"Named":"Cursor"})"},
      {ColorSlot::DimForeground, R"({"Named":"DimForeground"})"},
      {Color::spec({0, 128, 255}), R"({"Spec":{"r":0,"g":128,"b":255}})"},
      {Color::indexed(0), R"({"Indexed":0})"},
      {Color::indexed(255), R"({"Indexed":255})"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_json(c.color), c.json);
}

TEST(Json, Cells) {
  EXPECT_EQ(to_json(Cell{}), kDefaultCell);

  Cell styled;
  styled.c = U'\u00e9';
  styled.fg = Color::indexed(3);
  styled.bg = Color::spec({1, 2, 3});
  // 0x8000 has no name, so the flags text lists the named flags and then the leftover bits in hex.
  styled.flags = CellFlags::BOLD | CellFlags::ITALIC | static_cast<CellFlags>(0x8000);
  // Writing through writable_extra makes extra non-null; zero-width marks are written in the order
  // they were pushed.
  styled.writable_extra().zerowidth.push(U'\u0301');
  styled.writable_extra().zerowidth.push(U'\U0001F3FB');
  styled.set_underline_color(Color(ColorSlot::Red));
  // The uri holds a double quote and a backslash, which must each come out escaped in the JSON
  // string.
  styled.set_hyperlink(CellHyperlink("7-a", "https://example.org/a\"b\\c"));
  EXPECT_EQ(to_json(styled),
            "{\"c\":\"\u00e9\",\"fg\":{\"Indexed\":3},\"bg\":{\"Spec\":{\"r\":1,\"g\":2,\"b\":3}},"
            "\"flags\":\"BOLD | ITALIC | 0x8000\",\"extra\":{\"zerowidth\":[\"\u0301\",\"\U0001F3FB\"],"
            "\"underline_color\":{\"Named\":\"Red\"},\"hyperlink\":{\"inner\":{\"id\":\"7-a\","
            "\"uri\":\"https://example.org/a\\\"b\\\\c\"}}}}");

  Cell link_only;
  // Even an empty hyperlink makes extra present, written with an empty zerowidth list and a null
  // underline_color.
  link_only.set_hyperlink(CellHyperlink("", ""));
  EXPECT_EQ(to_json(link_only),
            R"({"c":" ","fg":{"Named":"Foreground"},"bg":{"Named":"Background"},"flags":"","extra":)"
            R"({"zerowidth":[],"underline_color":null,"hyperlink":{"inner":{"id":"","uri":""}}}})");
}

TEST(Json, CharactersUseStandardEscapes) {
  struct Case {
    char32_t c;
    std::string json;
  };
  const Case cases[] = {
      {U'"', R"(\")"},     {U'\\', R"(\\)"}, {U'\t', R"(\t)"}, {U'\n', R"(\n)"},
      {U'\r', R"(\r)"},    {U'\b', R"(\b)"}, {U'\f', R"(\f)"}, {0x01, R"(\u0001)"},
      {0x1f, R"(\u001f)"}, {0x7f, "\x7f"},   {U'/', "/"},      {U'\u4e00', "\u4e00"},
  };
  for (const Case& c : cases) {
    Cell cell;
    cell.c = c.c;
    const std::string json = to_json(cell);
    EXPECT_EQ(json, cell_with_char(c.json)) << static_cast<std::uint32_t>(c.c);
    // The standard reader takes it back unchanged, and writes it back byte for byte.
    const auto parsed = nlohmann::ordered_json::parse(json);
    EXPECT_EQ(parsed.dump(), json) << static_cast<std::uint32_t>(c.c);
  }
}

TEST(Json, RowAndSize) {
  Row row(2);
  row.cell_mut(Column(0)).c = U'a';
  // Writing column 0 of this two-cell row makes occ 1, while the untouched second cell stays
  // default.
  EXPECT_EQ(to_json(row), R"({"inner":[)" + cell_with_char("a") + "," + kDefaultCell + R"(],"occ":1})");
  EXPECT_EQ(to_json(TermSize{80, 24}), R"({"columns":80,"screen_lines":24})");
}

TEST(Json, GridWritesTheRingInPhysicalOrderWithItsSpareRows) {
  // Two screen lines, one column and a history limit of 10: before any scrolling the ring holds
  // just the two screen rows and zero is 0.
  Grid grid(2, 1, 10);
  EXPECT_EQ(to_json(grid), R"({"raw":{"inner":[)" + default_row(1, 0) + "," + default_row(1, 0) +
                               R"(],"zero":0,"visible_lines":2,"len":2},"columns":1,"lines":2,)"
                               R"("display_offset":0,"max_scroll_limit":10})");

  grid.cell_mut(Point(Line(0), Column(0))).c = U'A';
  grid.cell_mut(Point(Line(1), Column(0))).c = U'B';
  grid.scroll_up(LineRange{Line(0), Line(2)}, 1);
  // The first history line grows the ring by 1000 rows; the ring then starts at its last row, so the
  // physical order is: old bottom line (now line 0), old top line (now history), spare rows, new
  // bottom line.
  std::string expected = R"({"raw":{"inner":[{"inner":[)" + cell_with_char("B") + R"(],"occ":1},{"inner":[)" +
                         cell_with_char("A") + R"(],"occ":1})";
  // Each of the 1000 spare rows is written as a blank one-cell row with occ 0.
  for (int i = 0; i < 1000; ++i) expected += "," + default_row(1, 0);
  // The inner list has 1002 rows, so zero 1001 is its last index; len 3 counts the two visible
  // lines plus the one history line.
  expected += R"(],"zero":1001,"visible_lines":2,"len":3},"columns":1,"lines":2,"display_offset":0,)"
              R"("max_scroll_limit":10})";
  EXPECT_EQ(to_json(grid), expected);
}

}  // namespace
}  // namespace vozizu::terminal
