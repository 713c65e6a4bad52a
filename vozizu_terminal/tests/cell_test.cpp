/*
 * Checks the terminal cell value type: how colours compare, which cells count as empty, and how
 * reset, clear_wide and the underline-colour and hyperlink setters create, keep or drop the
 * optional extra record. It also checks that copies share that record until one of them is
 * written, that the zero-width mark list holds at most nine marks, how hyperlinks compare and how
 * flag sets print as text. Every test builds cells directly and compares their fields, so no
 * terminal is involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "vozizu/terminal/term/cell.h"

namespace vozizu::terminal {
namespace {

// The cell starts with no extra, and writable_extra creates one, so the result is a blank space
// whose extra holds exactly one mark. Several tests use it to get a cell that already has an
// extra.
Cell with_zerowidth(char32_t mark) {
  Cell cell;
  cell.writable_extra().zerowidth.push(mark);
  return cell;
}

// Colours of different kinds never compare equal, even where the payloads would read alike: spec
// {0, 0, 1} differs from indexed 1. A Color built from a slot equals Color::named of that slot.
TEST(Color, EqualityComparesKindAndPayload) {
  EXPECT_EQ(Color(ColorSlot::Red), Color::named(ColorSlot::Red));
  EXPECT_NE(Color::named(ColorSlot::Red), Color::indexed(1));
  EXPECT_NE(Color::spec({0, 0, 1}), Color::indexed(1));
  EXPECT_EQ(Color::spec({1, 2, 3}).rgb(), (Rgb{1, 2, 3}));
  EXPECT_EQ(Color::named(ColorSlot::DimForeground).slot(), ColorSlot::DimForeground);
  EXPECT_EQ(Color::indexed(255).index(), 255);
}

TEST(Cell, DefaultIsBlankSpaceWithDefaultColours) {
  const Cell cell;
  EXPECT_EQ(cell.c, U' ');
  EXPECT_EQ(cell.fg, Color(ColorSlot::Foreground));
  EXPECT_EQ(cell.bg, Color(ColorSlot::Background));
  EXPECT_EQ(cell.flags, CellFlags::None);
  EXPECT_FALSE(cell.extra);
  EXPECT_LE(sizeof(Cell), 24u);
}

TEST(Cell, IsEmpty) {
  struct Case {
    const char* name;
    Cell cell;
    bool empty;
  };
  // Only the character and the flags are set, so colours stay default and no extra is created.
  auto make = [](char32_t c, CellFlags flags) {
    Cell cell;
    cell.c = c;
    cell.flags = flags;
    return cell;
  };
  Cell hyperlinked;
  hyperlinked.set_hyperlink(CellHyperlink("1", "https://example.org"));
  Cell underlined;
  underlined.set_underline_color(Color::indexed(3));
  Cell red_fg;
  red_fg.fg = ColorSlot::Red;
  Cell red_bg;
  red_bg.bg = Color::indexed(1);
  // The extra record still exists but holds an empty list, so is_empty must look inside the extra
  // rather than test whether it exists.
  Cell emptied_extra = with_zerowidth(U'\u0301');
  emptied_extra.writable_extra().zerowidth.clear();

  // Empty here means blank for display. A tab counts like a space, and a hyperlink, an underline
  // colour, an emptied mark list, BOLD, ITALIC, DIM, HIDDEN and WIDE_CHAR leave the cell empty. A
  // mark, a letter, a non-default colour, INVERSE, any underline style, STRIKEOUT, WRAPLINE or
  // either spacer flag makes it non-empty.
  const Case cases[] = {
      {"default", Cell{}, true},
      {"tab with BOLD", make(U'\t', CellFlags::BOLD), true},
      {"space with INVERSE", make(U' ', CellFlags::INVERSE), false},
      {"space with one zero-width character", with_zerowidth(U'\u0301'), false},
      {"space with only a hyperlink", hyperlinked, true},
      {"space with only an underline colour", underlined, true},
      {"extra with an emptied zero-width list", emptied_extra, true},
      {"letter", make(U'a', CellFlags::None), false},
      {"non-default foreground", red_fg, false},
      {"non-default background", red_bg, false},
      {"ITALIC DIM HIDDEN WIDE_CHAR",
       make(U' ', CellFlags::ITALIC | CellFlags::DIM | CellFlags::HIDDEN | CellFlags::WIDE_CHAR), true},
      {"UNDERLINE", make(U' ', CellFlags::UNDERLINE), false},
      {"WRAPLINE", make(U' ', CellFlags::WRAPLINE), false},
      {"WIDE_CHAR_SPACER", make(U' ', CellFlags::WIDE_CHAR_SPACER), false},
      {"STRIKEOUT", make(U' ', CellFlags::STRIKEOUT), false},
      {"LEADING_WIDE_CHAR_SPACER", make(U' ', CellFlags::LEADING_WIDE_CHAR_SPACER), false},
      {"DOUBLE_UNDERLINE", make(U' ', CellFlags::DOUBLE_UNDERLINE), false},
      {"UNDERCURL", make(U' ', CellFlags::UNDERCURL), false},
      {"DOTTED_UNDERLINE", make(U' ', CellFlags::DOTTED_UNDERLINE), false},
      {"DASHED_UNDERLINE", make(U' ', CellFlags::DASHED_UNDERLINE), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cell.is_empty(), c.empty) << c.name;

  // Exactly the bits of 0x7e59 make a blank cell non-empty.
  for (unsigned bit = 0; bit < 16; ++bit) {
    // Each of the sixteen single-bit values is tried on a blank space, including the top bit,
    // which has no name.
    const auto flag = static_cast<CellFlags>(1u << bit);
    EXPECT_EQ(make(U' ', flag).is_empty(), ((0x7e59u >> bit) & 1u) == 0) << "bit " << bit;
  }
}

// The reset cell equals a default cell except that its background is copied from the template. The
// template's foreground, flags and hyperlink are not copied, and the cell's own character, flags
// and mark are gone, along with its extra.
TEST(Cell, ResetKeepsOnlyTheTemplateBackground) {
  Cell tmpl;
  tmpl.fg = ColorSlot::Red;
  tmpl.bg = Color::spec({1, 2, 3});
  tmpl.flags = CellFlags::BOLD;
  tmpl.set_hyperlink(CellHyperlink("id", "uri"));

  Cell cell = with_zerowidth(U'\u0301');
  cell.c = U'x';
  cell.flags = CellFlags::INVERSE;
  cell.reset(tmpl);

  Cell expected;
  expected.bg = Color::spec({1, 2, 3});
  EXPECT_EQ(cell, expected);
  EXPECT_FALSE(cell.extra);
}

// Clearing the underline colour drops the extra only when the extra holds nothing else. A
// zero-width mark or a hyperlink keeps the extra alive, and a cell without an extra does not gain
// one.
TEST(Cell, SetUnderlineColorNoneDropsAnExtraThatHoldsNothingElse) {
  Cell only_underline;
  only_underline.set_underline_color(Color::indexed(4));
  ASSERT_TRUE(only_underline.extra);
  only_underline.set_underline_color(std::nullopt);
  EXPECT_FALSE(only_underline.extra);

  Cell with_mark = with_zerowidth(U'\u0301');
  with_mark.set_underline_color(Color::indexed(4));
  with_mark.set_underline_color(std::nullopt);
  ASSERT_TRUE(with_mark.extra);
  EXPECT_FALSE(with_mark.extra->underline_color);
  EXPECT_EQ(with_mark.zerowidth().size(), 1u);

  Cell with_link;
  with_link.set_hyperlink(CellHyperlink("a", "b"));
  with_link.set_underline_color(std::nullopt);
  ASSERT_TRUE(with_link.extra);
  EXPECT_TRUE(with_link.extra->hyperlink);

  Cell plain;
  plain.set_underline_color(std::nullopt);
  EXPECT_FALSE(plain.extra);
}

// The hyperlink setter follows the same rule. Clearing the link frees the extra only when no
// underline colour and no mark remain, and the other contents survive.
TEST(Cell, SetHyperlinkNone) {
  Cell plain;
  plain.set_hyperlink(std::nullopt);
  EXPECT_FALSE(plain.extra);

  Cell only_link;
  only_link.set_hyperlink(CellHyperlink("a", "b"));
  only_link.set_hyperlink(std::nullopt);
  EXPECT_FALSE(only_link.extra);

  Cell link_and_underline;
  link_and_underline.set_underline_color(Color::indexed(2));
  link_and_underline.set_hyperlink(CellHyperlink("a", "b"));
  link_and_underline.set_hyperlink(std::nullopt);
  ASSERT_TRUE(link_and_underline.extra);
  EXPECT_FALSE(link_and_underline.extra->hyperlink);
  EXPECT_EQ(link_and_underline.extra->underline_color, Color::indexed(2));

  Cell link_and_mark = with_zerowidth(U'\u0301');
  link_and_mark.set_hyperlink(CellHyperlink("a", "b"));
  link_and_mark.set_hyperlink(std::nullopt);
  ASSERT_TRUE(link_and_mark.extra);
  EXPECT_FALSE(link_and_mark.extra->hyperlink);
}

// Copies share one extra record, which is why use_count is 2. Writing through the copy gives it a
// private record and drops the original's count back to 1. The hyperlink inside the new record
// still points to the same shared link data.
TEST(Cell, CopiesShareTheExtraUntilOneIsWritten) {
  Cell original;
  original.set_underline_color(Color::indexed(1));
  original.set_hyperlink(CellHyperlink("id", "uri"));
  Cell copy = original;
  EXPECT_TRUE(copy.extra.same_instance(original.extra));
  EXPECT_EQ(original.extra.use_count(), 2u);

  copy.set_underline_color(Color::indexed(9));
  EXPECT_FALSE(copy.extra.same_instance(original.extra));
  EXPECT_EQ(original.extra->underline_color, Color::indexed(1));
  EXPECT_EQ(copy.extra->underline_color, Color::indexed(9));
  EXPECT_EQ(original.extra.use_count(), 1u);
  // The private copy still refers to the same hyperlink record.
  EXPECT_TRUE(copy.extra->hyperlink->shares_data_with(*original.extra->hyperlink));

  // A sole owner is written in place.
  const CellExtra* before = copy.extra.get();
  // With use_count at 1 nothing needs copying, so the write lands in the existing record and the
  // pointer stays the same.
  copy.writable_extra().zerowidth.push(U'\u0302');
  EXPECT_EQ(copy.extra.get(), before);
}

// clear_wide sets the character to a space, removes WIDE_CHAR while keeping the other flags, and
// empties the marks. The sharer still has its mark, so the clearing goes through the copy-on-write
// path rather than writing into the shared record.
TEST(Cell, ClearWide) {
  Cell wide = with_zerowidth(U'\u0301');
  wide.c = U'\u4e00';
  wide.flags = CellFlags::WIDE_CHAR | CellFlags::BOLD;
  Cell sharer = wide;
  wide.clear_wide();
  EXPECT_EQ(wide.c, U' ');
  EXPECT_EQ(wide.flags, CellFlags::BOLD);
  EXPECT_TRUE(wide.zerowidth().empty());
  EXPECT_EQ(sharer.zerowidth().size(), 1u);

  // A cell without an extra stays without one after clear_wide.
  Cell no_extra;
  no_extra.flags = CellFlags::WIDE_CHAR;
  no_extra.clear_wide();
  EXPECT_FALSE(no_extra.extra);
}

// push returns true for each of the first nine marks and false for the tenth, which is not stored.
// The marks keep their push order, so index 8 holds the ninth mark pushed.
TEST(Cell, ZeroWidthListHoldsNine) {
  Cell cell;
  for (char32_t i = 0; i < 9; ++i) EXPECT_TRUE(cell.writable_extra().zerowidth.push(U'\u0300' + i));
  EXPECT_FALSE(cell.writable_extra().zerowidth.push(U'\u0310'));
  ASSERT_EQ(cell.zerowidth().size(), 9u);
  EXPECT_EQ(cell.zerowidth()[8], U'\u0308');
}

// Two hyperlinks are equal when they share one record or when both their ids and their URIs match.
// A difference in either text makes them unequal.
TEST(CellHyperlink, EqualBySharedRecordOrEqualTexts) {
  const CellHyperlink a("id", "uri");
  const CellHyperlink b = a;
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a.shares_data_with(b));
  EXPECT_EQ(a, CellHyperlink("id", "uri"));
  EXPECT_NE(a, CellHyperlink("id", "other"));
  EXPECT_NE(a, CellHyperlink("other", "uri"));
}

// Each set flag is listed by name, joined by " | ", in the fixed order shown for 0xffff. For
// example, WRAPLINE comes before WIDE_CHAR whatever order the operands were written in. Combined
// constants such as BOLD_ITALIC expand to their parts, an unnamed bit prints in hex (0x8001 gives
// "INVERSE | 0x8000"), and an empty set prints as an empty string.
TEST(CellFlags, TextForm) {
  struct Case {
    CellFlags flags;
    std::string text;
  };
  const Case cases[] = {
      {CellFlags::None, ""},
      {CellFlags::BOLD | CellFlags::ITALIC, "BOLD | ITALIC"},
      {CellFlags::BOLD_ITALIC, "BOLD | ITALIC"},
      {CellFlags::DIM_BOLD, "BOLD | DIM"},
      {CellFlags::ALL_UNDERLINES, "UNDERLINE | DOUBLE_UNDERLINE | UNDERCURL | DOTTED_UNDERLINE | DASHED_UNDERLINE"},
      {static_cast<CellFlags>(0x8000), "0x8000"},
      {static_cast<CellFlags>(0x8001), "INVERSE | 0x8000"},
      {CellFlags::WIDE_CHAR | CellFlags::WRAPLINE, "WRAPLINE | WIDE_CHAR"},
      {static_cast<CellFlags>(0xffff),
       "INVERSE | BOLD | ITALIC | UNDERLINE | WRAPLINE | WIDE_CHAR | WIDE_CHAR_SPACER | DIM | HIDDEN | "
       "STRIKEOUT | LEADING_WIDE_CHAR_SPACER | DOUBLE_UNDERLINE | UNDERCURL | DOTTED_UNDERLINE | "
       "DASHED_UNDERLINE | 0x8000"},
  };
  // bits shows the raw value of the case that failed.
  for (const Case& c : cases) EXPECT_EQ(flags_text(c.flags), c.text) << bits(c.flags);
}

}  // namespace
}  // namespace vozizu::terminal
