// The overlays as a recording renderer sees them.

#include "vozizu/display/overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recording_renderer.h"

namespace vozizu::display {
namespace {

using testing::RecordingRenderer;

// Builds a display with 10 x 20 pixel cells, 5 pixels of side padding and 40 of top and bottom
// padding, sized so the grid fits exactly. For example, 80 columns and 24 lines give 10·80 + 2·5 =
// 810 by 20·24 + 2·40 = 560 pixels.
DisplaySize size_of(std::size_t columns, std::size_t lines) {
  DisplaySize size;
  size.cell_width = 10;
  size.cell_height = 20;
  size.padding_x = 5;
  size.padding_y = 40;
  size.width = 10.0f * static_cast<float>(columns) + 10;
  size.height = 20.0f * static_cast<float>(lines) + 80;
  size.columns = columns;
  size.screen_lines = lines;
  return size;
}

// Only ever lengthens the text: "abc" padded to 5 becomes "abc  ", and a text already wider than
// columns comes back unchanged, matching a bar that fills the full width.
std::u32string pad(std::u32string text, std::size_t columns) {
  text.resize(std::max(text.size(), columns), U' ');
  return text;
}

// Fixed, distinct colours let an expectation tell which slot an overlay picked: red is the render
// timer's text and yellow the warning bar's background.
config::Colors test_colors() {
  config::Colors colors;
  colors.primary.foreground = Rgb{200, 200, 200};
  colors.primary.background = Rgb{10, 10, 10};
  colors.normal.red = Rgb{255, 0, 0};
  colors.normal.yellow = Rgb{255, 255, 0};
  return colors;
}

TEST(DamageOverlay, MagentaRectsFromTheTop) {
  DamageTracker damage(24, 80);
  // The tracker is swapped before the line is damaged, so the frame under test holds only the
  // damage added below.
  damage.swap_damage();
  damage.frame().damage_line(0, 0, 0);
  DisplaySize size{800, 600, 8, 16, 5, 5, 24, 80};
  // The line's rectangle (0, 571, 24, 29) from the bottom is (0, 0, 24, 29) from the top.
  EXPECT_EQ(damage_highlight_rects(damage, size), (std::vector<OverlayRect>{{0, 0, 24, 29, Rgb{255, 0, 255}, 0.5f}}));
  // A fully damaged frame collapses to one rectangle over the whole 800 x 600 window, in the same
  // magenta at half opacity, instead of one rectangle per line.
  damage.frame().mark_fully_damaged();
  EXPECT_EQ(damage_highlight_rects(damage, size), (std::vector<OverlayRect>{{0, 0, 800, 600, Rgb{255, 0, 255}, 0.5f}}));
}

TEST(SearchBar, LabelTextAndCursor) {
  struct Case {
    const char* name;
    std::u32string search;
    bool forward;
    std::size_t columns;
    std::u32string expected;
  };
  // "Search: " takes 8 columns and the cursor's trailing space takes 1. So 10 columns leave a
  // single cell, where "foo" becomes an ellipsis, and 16 columns leave 7, an ellipsis plus the
  // last six characters. Below the label's width only the start of the label survives, with no
  // space.
  const Case cases[] = {
      {"forward", U"foo", true, 80, U"Search: foo "},
      {"backward", U"foo", false, 80, U"Backward Search: foo "},
      {"ten columns leave one for the text", U"foo", true, 10, U"Search: \u2026 "},
      {"narrower than the label", U"foo", true, 5, U"Searc"},
      {"long text keeps its end", U"0123456789abcdef", true, 16, U"Search: \u2026abcdef "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(search_bar_text(c.search, c.forward, c.columns), c.expected) << c.name;
  }

  RecordingRenderer renderer;
  const config::Colors colors = test_colors();
  const DisplaySize size = size_of(80, 24);
  const std::u32string text = search_bar_text(U"foo", false, 80);
  const std::optional<RenderableCursor> cursor = draw_search_bar(renderer, text, size, colors, false);
  ASSERT_EQ(renderer.strings.size(), 1u);
  EXPECT_EQ(renderer.strings[0], (TextRun{24, 0, colors.primary.background, colors.primary.foreground, pad(text, 80)}));
  ASSERT_TRUE(cursor.has_value());
  // The cursor sits on column 20, the trailing space after the 17-column label and the 3
  // characters of "foo".
  EXPECT_EQ(cursor->point, (ViewportPoint{24, 20}));
  EXPECT_EQ(cursor->shape, CursorShape::Underline);
  EXPECT_EQ(cursor->cursor_color, colors.primary.background);
  // With the last argument true the bar yields no cursor.
  EXPECT_FALSE(draw_search_bar(renderer, text, size, colors, true).has_value());
}

TEST(LineIndicator, TopRightUnlessTheViCursorIsUnderIt) {
  const config::Colors colors = test_colors();
  const DisplaySize size = size_of(80, 24);
  {
    RecordingRenderer renderer;
    DamageTracker damage(24, 80);
    damage.swap_damage();
    // The indicator shows 12 and one less than the 11000 passed in. Its 10 characters end at the
    // right edge, so they start at column 80 − 10 = 70.
    draw_line_indicator(renderer, damage, 11000, std::nullopt, 12, size, colors);
    ASSERT_EQ(renderer.strings.size(), 1u);
    EXPECT_EQ(renderer.strings[0],
              (TextRun{0, 70, colors.primary.background, colors.primary.foreground, U"[12/10999]"}));
    // The same span is damaged in the current and the next frame, so those cells are repainted in
    // the following frame as well.
    EXPECT_EQ(damage.frame().lines[0], (LineDamageBounds{0, 70, 79}));
    EXPECT_EQ(damage.next_frame().lines[0], (LineDamageBounds{0, 70, 79}));
  }
  // A vi cursor anywhere in columns 70 to 79, the indicator's span, suppresses the indicator;
  // column 69, just left of it, does not.
  for (const std::size_t vi_column : {70u, 75u}) {
    RecordingRenderer renderer;
    DamageTracker damage(24, 80);
    draw_line_indicator(renderer, damage, 11000, vi_column, 12, size, colors);
    EXPECT_TRUE(renderer.strings.empty()) << vi_column;
  }
  RecordingRenderer renderer;
  DamageTracker damage(24, 80);
  draw_line_indicator(renderer, damage, 11000, 69, 12, size, colors);
  EXPECT_EQ(renderer.strings.size(), 1u);
}

TEST(RenderTimer, ThreeDecimalsNearTheBottom) {
  RecordingRenderer renderer;
  DamageTracker damage(24, 80);
  damage.swap_damage();
  const config::Colors colors = test_colors();
  draw_render_timer(renderer, damage, 812.5, size_of(80, 24), colors);
  EXPECT_EQ(renderer.strings.at(0), (TextRun{22, 0, colors.primary.background, colors.normal.red, U"812.500 usec"}));
  EXPECT_EQ(damage.frame().lines[22], (LineDamageBounds{22, 0, 12}));
}

TEST(TitleBar, HoverAndButtons) {
  const float w = 800;
  struct Case {
    std::optional<std::pair<double, double>> mouse;
    std::optional<TitleButton> expected;
  };
  // At an 800-pixel width the buttons are 44 pixels wide and 36 high; from right to left, close
  // starts at x 756, maximize at 712 and minimize at 668. Each left edge belongs to its button
  // (756 is close, 755 maximize, 668 minimize, 667 nothing), and y 40 lies below the bar.
  const Case cases[] = {
      {std::pair(770.0, 10.0), TitleButton::Close},
      {std::pair(770.0, 40.0), std::nullopt},
      {std::pair(756.0, 35.9), TitleButton::Close},
      {std::pair(755.0, 0.0), TitleButton::Maximize},
      {std::pair(668.0, 0.0), TitleButton::Minimize},
      {std::pair(667.0, 0.0), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(hovered_title_button(w, c.mouse), c.expected);

  // With no mouse, the first rect is the bar's full-width background and the close button shares
  // its grey.
  const std::vector<OverlayRect> plain = title_bar_rects(w, std::nullopt);
  EXPECT_EQ(plain.front(), (OverlayRect{0, 0, 800, 36, Rgb{0x21, 0x21, 0x21}}));
  const auto close_button = OverlayRect{756, 0, 44, 36, Rgb{0x21, 0x21, 0x21}};
  EXPECT_NE(std::find(plain.begin(), plain.end(), close_button), plain.end());
  // The close icon: two diagonals of seven dots.
  EXPECT_NE(std::find(plain.begin(), plain.end(), OverlayRect{775, 14, 1, 1, Rgb{180, 180, 180}}), plain.end());
  EXPECT_NE(std::find(plain.begin(), plain.end(), OverlayRect{775, 20, 1, 1, Rgb{180, 180, 180}}), plain.end());

  const std::vector<OverlayRect> hovered = title_bar_rects(w, std::pair(770.0, 10.0));
  // Hovering turns the close button red and its icon dots lighter. The equal counts show that
  // hovering only changes colours and adds or removes no rect.
  EXPECT_NE(std::find(hovered.begin(), hovered.end(), OverlayRect{756, 0, 44, 36, Rgb{150, 45, 40}}), hovered.end());
  EXPECT_NE(std::find(hovered.begin(), hovered.end(), OverlayRect{775, 14, 1, 1, Rgb{248, 248, 242}}), hovered.end());
  EXPECT_EQ(hovered.size(), plain.size());
}

TEST(BitmapWord, DotsOnTheLetterGrid) {
  std::vector<OverlayRect> rects;
  append_bitmap_word(rects, "IT", 100, 50, Rgb{1, 2, 3});
  // I: 5 + 5 + 5 dots on the rows 0 and 6 and the middle column; T: 5 + 6.
  EXPECT_EQ(rects.size(), 5u + 5u + 5u + 5u + 6u);
  // The first dot is the I's top-left at the given origin; each dot is a 2 x 2 square.
  EXPECT_EQ(rects.front(), (OverlayRect{100, 50, 2, 2, Rgb{1, 2, 3}}));
  // The T starts on the 12-pixel pitch.
  EXPECT_NE(std::find(rects.begin(), rects.end(), OverlayRect{112, 50, 2, 2, Rgb{1, 2, 3}}), rects.end());
  // Every letter of the product word and the notices exists.
  for (const char letter : std::string("VOZIUCPEDAST")) {
    // A letter drawn on its own must produce at least 10 dots, so a letter missing from the glyph
    // table fails here.
    std::vector<OverlayRect> one;
    append_bitmap_word(one, std::string(1, letter), 0, 0, Rgb{});
    EXPECT_GE(one.size(), 10u) << letter;
  }
}

TEST(MessageBar, BackgroundDamageAndLines) {
  const config::Colors colors = test_colors();
  for (const bool searching : {false, true}) {
    RecordingRenderer renderer;
    DamageTracker damage(10, 20);
    damage.swap_damage();
    const DisplaySize size = size_of(20, 10);  // 210 x 280, cells 10 x 20, padding 40
    // The rect already in frame_rects must be consumed by the call: the vector ends up empty and a
    // single batch is drawn, with the bar as its last rect.
    std::vector<OverlayRect> frame_rects{OverlayRect{1, 1, 1, 1, Rgb{}}};
    const event::Message message{"0123456789", event::MessageType::Warning, std::nullopt};
    draw_message_bar(renderer, frame_rects, damage, message, size, searching, colors);

    // The bar starts on the line below the 10-line grid. While searching it moves one line further
    // down, past the line the search bar is drawn on in the SearchBar test.
    const std::size_t start = searching ? 11 : 10;
    const float y = 20.0f * static_cast<float>(start) + 40;
    EXPECT_TRUE(frame_rects.empty());
    ASSERT_EQ(renderer.rect_batches.size(), 1u);
    EXPECT_EQ(renderer.rect_batches[0].back(), (OverlayRect{0, y, 210, 280 - y, colors.normal.yellow}));
    // The damage rectangle has y 0 and the bar's height, so it is counted from the window's bottom
    // edge, like the rects in the damage overlay test.
    EXPECT_EQ(damage.frame().rects, (std::vector<DamageRect>{{0, 0, 210, static_cast<std::int32_t>(280 - y)}}));
    // The 10-character message is followed by spaces and a "[X]" marker that ends at column 20,
    // the grid's last column.
    EXPECT_EQ(renderer.texts(), std::vector<std::string>{"0123456789       [X]"});
    EXPECT_EQ(renderer.strings[0].line, start);
    // Warning text is drawn in the primary background colour over the yellow bar.
    EXPECT_EQ(renderer.strings[0].fg, colors.primary.background);
    EXPECT_EQ(renderer.strings[0].bg, colors.normal.yellow);
  }
}

TEST(ClipboardNotice, BoxAccentAndWord) {
  const std::vector<OverlayRect> rects = clipboard_notice_rects(Toast::Copied, 300, 200);
  ASSERT_GE(rects.size(), 3u);
  // On a 300 x 200 window the box is made of two overlapping rects, 104 x 32 and 108 x 28, which
  // leave its corners cut. The wider rect is centred: (300 − 108) / 2 = 96.
  EXPECT_EQ(rects[0], (OverlayRect{98, 152, 104, 32, Rgb{0x2A, 0x2A, 0x32}}));
  EXPECT_EQ(rects[1], (OverlayRect{96, 154, 108, 28, Rgb{0x2A, 0x2A, 0x32}}));
  // The accent is a 28 x 2 bar centred on the box, at 96 + (108 − 28) / 2 = 136, one pixel below
  // the wider rect's top.
  EXPECT_EQ(rects[2], (OverlayRect{136, 155, 28, 2, Rgb{0xBD, 0x93, 0xF9}}));
  // The C's top row starts one dot in: (x0 + 18 + 2, y0 + 10).
  EXPECT_EQ(rects[3], (OverlayRect{116, 162, 2, 2, Rgb{0xF8, 0xF8, 0xF2}}));
  // Copied and pasted notices draw different words. On a 50 x 20 window, centring would give a
  // negative x, and the box instead starts at x 0.
  EXPECT_NE(clipboard_notice_rects(Toast::Pasted, 300, 200), rects);
  // A tiny window keeps the box at the corner.
  EXPECT_EQ(clipboard_notice_rects(Toast::Pasted, 50, 20)[1], (OverlayRect{0, 2, 108, 28, Rgb{0x2A, 0x2A, 0x32}}));
}

TEST(ImePreview, PlacesShortensAndPutsTheCursor) {
  const DisplaySize size = size_of(10, 5);
  const Rgb fg{1, 1, 1};
  const Rgb bg{2, 2, 2};
  {
    RecordingRenderer renderer;
    DamageTracker damage(5, 10);
    // Without a preedit nothing is drawn, and the IME position is the point passed in.
    const ImePreview preview = draw_ime_preview(renderer, damage, nullptr, ViewportPoint{2, 3}, fg, bg, size);
    EXPECT_TRUE(renderer.strings.empty());
    EXPECT_EQ(preview.ime_position, (ViewportPoint{2, 3}));
  }
  {
    // Near the right edge the text moves left; the cursor sits after "ab" (a beam).
    RecordingRenderer renderer;
    DamageTracker damage(5, 10);
    damage.swap_damage();
    // The pair is a byte range in the UTF-8 text; equal ends mean an insertion point rather than a
    // selected span, which gives the beam below.
    const Preedit preedit = Preedit::make("abcd", std::pair<std::size_t, std::size_t>(2, 2));
    EXPECT_EQ(preedit.cursor_end_offset, (std::pair<std::size_t, std::size_t>(2, 2)));
    // Four characters from column 8 would pass the 10-column edge, so the text starts at column 10
    // − 4 = 6.
    const ImePreview preview = draw_ime_preview(renderer, damage, &preedit, ViewportPoint{1, 8}, fg, bg, size);
    EXPECT_EQ(renderer.strings.at(0), (TextRun{1, 6, fg, bg, U"abcd"}));
    // The underline runs from column 6 to column 9, the last cell of the text.
    EXPECT_EQ(preview.underline, (std::pair(ViewportPoint{1, 6}, std::size_t{9})));
    ASSERT_TRUE(preview.cursor.has_value());
    // Byte offset 2 is two characters in, so the beam sits at column 6 + 2 = 8, and the IME
    // position follows the cursor.
    EXPECT_EQ(preview.cursor->point, (ViewportPoint{1, 8}));
    EXPECT_EQ(preview.cursor->shape, CursorShape::Beam);
    EXPECT_EQ(preview.ime_position, (ViewportPoint{1, 8}));
    // The whole line is damaged, from column 0 to 10, not just the text's cells.
    EXPECT_EQ(damage.frame().lines[1], (LineDamageBounds{1, 0, 10}));
  }
  {
    // A selected wide character: a hollow block two cells wide.
    RecordingRenderer renderer;
    DamageTracker damage(5, 10);
    // Bytes 1 to 4 cover exactly the three-byte wide character, so the cursor becomes a hollow
    // block two cells wide on column 1.
    const Preedit preedit = Preedit::make("x\xe4\xb8\xad", std::pair<std::size_t, std::size_t>(1, 4));
    const ImePreview preview = draw_ime_preview(renderer, damage, &preedit, ViewportPoint{0, 0}, fg, bg, size);
    EXPECT_EQ(renderer.strings.at(0).text, U"x\u4e2d ");
    EXPECT_EQ(preview.cursor->shape, CursorShape::HollowBlock);
    EXPECT_EQ(preview.cursor->width, 2u);
    EXPECT_EQ(preview.cursor->point, (ViewportPoint{0, 1}));
  }
  {
    // Too long: without a cursor the end is kept; an offset inside a character is clamped.
    RecordingRenderer renderer;
    DamageTracker damage(5, 10);
    const Preedit plain = Preedit::make("0123456789abc", std::nullopt);
    draw_ime_preview(renderer, damage, &plain, ViewportPoint{0, 0}, fg, bg, size);
    // 13 characters do not fit in 10 columns. With no cursor to keep in view, the start is cut,
    // leaving an ellipsis and the last nine characters.
    EXPECT_EQ(renderer.strings.at(0).text, U"\u2026456789abc");
    const Preedit clamped = Preedit::make("\xe4\xb8\xad", std::pair<std::size_t, std::size_t>(1, 99));
    // A start offset inside a multibyte character moves back to that character's start (1 becomes
    // 0). An end past the text is clamped to its length (99 becomes 3).
    EXPECT_EQ(clamped.cursor_byte_offset, (std::pair<std::size_t, std::size_t>(0, 3)));
  }
}

TEST(HyperlinkPreviews, BottomLinesAvoidingTheCursorAndMouse) {
  const config::Colors colors = test_colors();
  const std::vector<std::string> two{"https://a.example/1", "https://b.example/2"};
  {
    // Ten lines: the cursor's line 9 and the mouse's line 8 are skipped.
    RecordingRenderer renderer;
    DamageTracker damage(10, 30);
    draw_hyperlink_previews(renderer, damage, two, terminal::Line(8), terminal::Line(9), 0, size_of(30, 10), colors);
    ASSERT_EQ(renderer.strings.size(), 2u);
    EXPECT_EQ(renderer.strings[0].line, 7u);
    EXPECT_EQ(renderer.strings[1].line, 6u);
    EXPECT_EQ(renderer.texts()[0], "https://a.example/1");
    EXPECT_EQ(renderer.strings[0].fg, colors.primary.background);
  }
  {
    // Three lines: no room to protect anything.
    RecordingRenderer renderer;
    DamageTracker damage(3, 10);
    draw_hyperlink_previews(renderer, damage, two, terminal::Line(2), terminal::Line(1), 0, size_of(10, 3), colors);
    ASSERT_EQ(renderer.strings.size(), 2u);
    EXPECT_EQ(renderer.strings[0].line, 2u);
    EXPECT_EQ(renderer.strings[1].line, 1u);
    EXPECT_EQ(renderer.texts()[0], "https://a\u2026");
  }
  {
    // Scrolled back by 5: grid lines are shifted into the viewport.
    RecordingRenderer renderer;
    DamageTracker damage(10, 30);
    draw_hyperlink_previews(renderer, damage, std::span(two).first(1), std::nullopt, terminal::Line(4), 5,
                            size_of(30, 10), colors);
    ASSERT_EQ(renderer.strings.size(), 1u);
    EXPECT_EQ(renderer.strings[0].line, 8u);  // the bottom line is the cursor's (grid line 4)
  }
}

}  // namespace
}  // namespace vozizu::display
