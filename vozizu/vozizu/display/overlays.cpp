/*
 * Builds everything a frame draws beside the grid cells. Each function turns plain inputs into
 * rectangles or text runs, which it either hands to an OverlayRenderer or returns. It also adds
 * the grid lines it covers to the damage of both the tracker's current frame and its next frame.
 * The title bar and the clipboard notice are made only of rectangles, with their words drawn dot
 * by dot from a small bitmap font. The search bar, line indicator, render timer, message bar,
 * input-method preview and hyperlink previews are text runs placed on grid lines. Their colours
 * come from the configuration, with the primary colours inverted as the fallback.
 */
#include "vozizu/display/overlays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "vozizu/display/message_bar.h"
#include "vozizu/display/truncate.h"

namespace vozizu::display {
namespace {

// Splits a 0xRRGGBB value into its three bytes; each cast keeps only the low eight bits of its
// shift, so 0x123456 gives {0x12, 0x34, 0x56}.
constexpr Rgb rgb(std::uint32_t hex) {
  return Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex)};
}

constexpr Rgb kTitleBarColor = rgb(0x212121);
constexpr Rgb kTitleHoverColor = rgb(0x373737);
constexpr Rgb kCloseHoverColor{150, 45, 40};
constexpr Rgb kIconHoverColor{248, 248, 242};
constexpr Rgb kIconColor{180, 180, 180};
constexpr Rgb kAccentColor = rgb(0xBD93F9);
constexpr Rgb kNoticeBoxColor = rgb(0x2A2A32);
constexpr Rgb kNoticeTextColor = rgb(0xF8F8F2);

// The title bar's drawing, in pixels: the product word from the bar's top-left corner, the icons from
// their button's.
constexpr float kProductWordX = 18;
constexpr float kProductWordY = 11;
constexpr float kIconLeft = 18;
constexpr float kIconTop = 14;
constexpr float kIconSize = 8;

// Damages a line over the whole width in both frames.
void damage_whole_line(DamageTracker& damage, std::size_t line, std::size_t columns) {
  damage.frame().damage_line(line, 0, columns);
  damage.next_frame().damage_line(line, 0, columns);
}

// Text already as long as `columns`, or longer, is returned unchanged rather than cut.
std::u32string padded(std::u32string text, std::size_t columns) {
  if (text.size() < columns) text.append(columns - text.size(), U' ');
  return text;
}

// 5 x 7 capitals: one row a value, bit 16 the leftmost column.
struct Letter {
  char letter;
  std::array<std::uint8_t, 7> rows;
};
// Only these capitals exist: find_letter returns null for any other character, including lower
// case, digits and space.
constexpr Letter kLetters[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'I', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x1F}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

// A linear scan that returns the first entry whose letter matches.
const Letter* find_letter(char letter) {
  for (const Letter& l : kLetters) {
    if (l.letter == letter) return &l;
  }
  return nullptr;
}

}  // namespace

Rgb footer_foreground(const config::Colors& colors) {
  return colors.footer_bar.foreground.value_or(colors.primary.background);
}
Rgb footer_background(const config::Colors& colors) {
  return colors.footer_bar.background.value_or(colors.primary.foreground);
}
Rgb indicator_foreground(const config::Colors& colors) {
  return colors.line_indicator.foreground.value_or(colors.primary.background);
}
Rgb indicator_background(const config::Colors& colors) {
  return colors.line_indicator.background.value_or(colors.primary.foreground);
}

// Damage rectangles have their origin at the bottom-left, so y is flipped. For example, a
// rectangle at y 10 with height 20 in a 600-pixel-tall window starts 600 - 10 - 20 = 570 pixels
// from the top.
std::vector<OverlayRect> damage_highlight_rects(const DamageTracker& damage, const DisplaySize& size) {
  std::vector<OverlayRect> rects;
  for (const DamageRect& rect : damage.shape_frame_damage(size)) {
    const float y = size.height - static_cast<float>(rect.y + rect.height);
    rects.push_back(OverlayRect{static_cast<float>(rect.x), y, static_cast<float>(rect.width),
                                static_cast<float>(rect.height), Rgb{255, 0, 255}, 0.5f});
  }
  return rects;
}

std::u32string search_bar_text(std::u32string_view search_text, bool forward, std::size_t columns) {
  const std::u32string_view label = forward ? U"Search: " : U"Backward Search: ";
  // A window narrower than the label gets only the label's first `columns` characters, with no
  // search text and no trailing space.
  if (columns < label.size()) return std::u32string(label.substr(0, columns));
  std::u32string text(label);
  // The search text gets the columns left after the label and the trailing space. With 20 columns,
  // "Search: " takes 8 and the space takes 1, which leaves 11 for the text; longer text loses its
  // beginning behind an ellipsis.
  text += truncate_with_ellipsis(search_text, columns - label.size() - 1, ShortenDirection::Left, kEllipsis);
  text += U' ';
  return text;
}

std::optional<RenderableCursor> draw_search_bar(OverlayRenderer& renderer, std::u32string_view text,
                                                const DisplaySize& size, const config::Colors& colors,
                                                bool preedit_shown) {
  const Rgb fg = footer_foreground(colors);
  renderer.draw_string(
      TextRun{size.screen_lines, 0, fg, footer_background(colors), padded(std::u32string(text), size.columns)});
  // While a preedit is shown, the text is still drawn but no cursor is returned.
  if (preedit_shown) return std::nullopt;
  RenderableCursor cursor;
  // The cursor sits on the last character of `text`, which search_bar_text makes the trailing
  // space. Empty text puts it at column 0 of the line below the grid.
  cursor.point = ViewportPoint{size.screen_lines, text.empty() ? 0 : text.size() - 1};
  cursor.shape = CursorShape::Underline;
  cursor.width = 1;
  cursor.cursor_color = fg;
  cursor.text_color = fg;
  return cursor;
}

void draw_line_indicator(OverlayRenderer& renderer, DamageTracker& damage, std::size_t total_lines,
                         std::optional<std::size_t> obstructed_column, std::size_t line, const DisplaySize& size,
                         const config::Colors& colors) {
  const std::string text = fmt::format("[{}/{}]", line, total_lines > 0 ? total_lines - 1 : 0);
  // The text is right-aligned. With 80 columns, the 6-character "[5/99]" starts at column 74; text
  // as wide as the window, or wider, starts at column 0.
  const std::size_t column = text.size() < size.columns ? size.columns - text.size() : 0;
  const std::size_t right = size.columns > 0 ? size.columns - 1 : 0;
  // The damage is added before the obstruction check, so the indicator's area is redrawn whether
  // or not the indicator is drawn this frame.
  damage.frame().damage_line(0, column, right);
  damage.next_frame().damage_line(0, column, right);
  if (obstructed_column && *obstructed_column >= column) return;
  renderer.draw_string(TextRun{0, column, indicator_foreground(colors), indicator_background(colors), to_u32(text)});
}

void draw_render_timer(OverlayRenderer& renderer, DamageTracker& damage, double average_usec, const DisplaySize& size,
                       const config::Colors& colors) {
  const std::string text = fmt::format("{:.3f} usec", average_usec);
  const std::size_t line = size.screen_lines >= 2 ? size.screen_lines - 2 : 0;
  damage.frame().damage_line(line, 0, text.size());
  damage.next_frame().damage_line(line, 0, text.size());
  renderer.draw_string(TextRun{line, 0, colors.primary.background, colors.normal.red, to_u32(text)});
}

std::optional<TitleButton> hovered_title_button(float window_width, std::optional<std::pair<double, double>> mouse) {
  if (!mouse) return std::nullopt;
  return title_button_at(mouse->first, mouse->second, window_width);
}

// Each set bit becomes a 2 x 2 rectangle, and letter i starts 12 pixels (six dots) after the
// previous one, which leaves one blank dot column between letters. For example, column 3 of the
// second letter (i = 1) lands at x0 + 2 * (6 + 3) = x0 + 18. An unknown letter still keeps its
// slot, so it leaves a gap.
void append_bitmap_word(std::vector<OverlayRect>& rects, std::string_view word, float x0, float y0, Rgb color) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const Letter* letter = find_letter(word[i]);
    if (letter == nullptr) continue;
    for (std::size_t row = 0; row < 7; ++row) {
      for (std::size_t column = 0; column < 5; ++column) {
        // The mask 0x10 >> column reads bit 0x10 for column 0 down to bit 0x01 for column 4.
        if ((letter->rows[row] & (0x10 >> column)) == 0) continue;
        rects.push_back(OverlayRect{x0 + 2.0f * static_cast<float>(6 * i + column), y0 + 2.0f * static_cast<float>(row),
                                    2, 2, color});
      }
    }
  }
}

std::vector<OverlayRect> title_bar_rects(float window_width, std::optional<std::pair<double, double>> mouse) {
  const float w = window_width;
  const std::optional<TitleButton> hovered = hovered_title_button(w, mouse);
  std::vector<OverlayRect> rects;
  // The bar goes first, so the buttons and icons appended after it sit on top of it in drawing
  // order.
  rects.push_back(OverlayRect{0, 0, w, kTitleBarHeight, kTitleBarColor});
  append_bitmap_word(rects, "VOZIZU", kProductWordX, kProductWordY, kAccentColor);

  const auto button_color = [&](TitleButton button) {
    // A button that isn't hovered has the bar's own colour and so blends in. A hovered close
    // button takes its own colour; the other two share the title hover colour.
    if (hovered != button) return kTitleBarColor;
    return button == TitleButton::Close ? kCloseHoverColor : kTitleHoverColor;
  };
  const auto icon_color = [&](TitleButton button) { return hovered == button ? kIconHoverColor : kIconColor; };
  for (const TitleButton button : {TitleButton::Minimize, TitleButton::Maximize, TitleButton::Close}) {
    rects.push_back(
        OverlayRect{title_button_left(button, w), 0, kTitleButtonWidth, kTitleBarHeight, button_color(button)});
  }

  // Each icon lies in a square of kIconSize pixels, kIconLeft and kIconTop into its button.
  const float minimize_x = title_button_left(TitleButton::Minimize, w) + kIconLeft;
  // The minimize icon is a one-pixel horizontal line across the middle of its square.
  rects.push_back(OverlayRect{minimize_x, kIconTop + kIconSize / 2, kIconSize, 1, icon_color(TitleButton::Minimize)});
  const float maximize_x = title_button_left(TitleButton::Maximize, w) + kIconLeft;
  const Rgb maximize = icon_color(TitleButton::Maximize);
  // The maximize icon is the square's outline: its top, left, right and bottom edges, each one
  // pixel thick.
  rects.push_back(OverlayRect{maximize_x, kIconTop, kIconSize, 1, maximize});
  rects.push_back(OverlayRect{maximize_x, kIconTop, 1, kIconSize, maximize});
  rects.push_back(OverlayRect{maximize_x + kIconSize - 1, kIconTop, 1, kIconSize, maximize});
  rects.push_back(OverlayRect{maximize_x, kIconTop + kIconSize - 1, kIconSize, 1, maximize});
  // The cross: two diagonals of seven dots, one pixel in from the square's left edge.
  const float close_x = title_button_left(TitleButton::Close, w) + kIconLeft;
  const Rgb close = icon_color(TitleButton::Close);
  // With kIconSize 8, one diagonal runs from offset (1,0) to (7,6) and the other from (7,0) to
  // (1,6). At k = 3 both place a dot at (4,3), where they cross.
  for (int k = 0; k <= 6; ++k) {
    const float step = static_cast<float>(k);
    rects.push_back(OverlayRect{close_x + 1 + step, kIconTop + step, 1, 1, close});
    rects.push_back(OverlayRect{close_x + kIconSize - 1 - step, kIconTop + step, 1, 1, close});
  }
  return rects;
}

void draw_message_bar(OverlayRenderer& renderer, std::vector<OverlayRect>& rects, DamageTracker& damage,
                      const event::Message& message, const DisplaySize& size, bool search_active,
                      const config::Colors& colors) {
  // The bar starts on the line below the grid, or one line lower while the search bar occupies
  // that line.
  const std::size_t start_line = size.screen_lines + (search_active ? 1 : 0);
  const float y = size.cell_height * static_cast<float>(start_line) + size.padding_y;
  const Rgb color = message.ty == event::MessageType::Error ? colors.normal.red : colors.normal.yellow;

  const float bar_width = std::trunc(size.width);
  // The bar reaches from y down to the window's bottom edge, truncated to whole pixels.
  const float bar_height = std::trunc(size.height - y);
  rects.push_back(OverlayRect{0, y, bar_width, bar_height, color});
  // The same area with the origin at the bottom-left.
  const auto i32 = [](float v) { return static_cast<std::int32_t>(v); };
  // The same area with y flipped to a bottom-left origin. With a 600-pixel window, y = 500 and a
  // height of 100, the rectangle starts at 600 - 500 - 100 = 0, so it touches the bottom.
  damage.frame().add_rect(DamageRect{0, i32(std::trunc(size.height)) - i32(std::trunc(y)) - i32(bar_height),
                                     i32(bar_width), i32(bar_height)});
  // std::exchange hands the caller's collected rectangles, plus the bar, to the renderer before
  // any text is drawn, and leaves `rects` empty.
  renderer.draw_rects(std::exchange(rects, {}));

  const std::vector<std::string> lines = layout_message_text(message, size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Line i of the layout goes on grid line start_line + i, drawn in the primary background
    // colour on the bar's colour.
    renderer.draw_string(TextRun{start_line + i, 0, colors.primary.background, color, to_u32(lines[i])});
  }
}

std::vector<OverlayRect> clipboard_notice_rects(Toast toast, float window_width, float window_height) {
  // The 108-pixel box is centred horizontally and placed 48 pixels above the bottom edge; in small
  // windows both coordinates are clamped to 0.
  const float x0 = std::max((window_width - 108) / 2, 0.0f);
  const float y0 = std::max(window_height - 48, 0.0f);
  std::vector<OverlayRect> rects;
  // The two overlapping rectangles (104 x 32 and 108 x 28) leave a 2 x 2 pixel gap at each corner,
  // which gives the cut corners.
  rects.push_back(OverlayRect{x0 + 2, y0, 104, 32, kNoticeBoxColor});
  rects.push_back(OverlayRect{x0, y0 + 2, 108, 28, kNoticeBoxColor});
  // The accent bar spans x0 + 40 to x0 + 68, so it is centred on the box's midpoint at 54.
  rects.push_back(OverlayRect{x0 + 40, y0 + 3, 28, 2, kAccentColor});
  append_bitmap_word(rects, toast == Toast::Copied ? "COPIED" : "PASTED", x0 + 18, y0 + 10, kNoticeTextColor);
  return rects;
}

Preedit Preedit::make(std::string text, std::optional<std::pair<std::size_t, std::size_t>> cursor_byte_offset) {
  Preedit preedit;
  if (cursor_byte_offset) {
    // Clamp into the text and back onto character boundaries.
    const auto boundary = [&](std::size_t offset) {
      offset = std::min(offset, text.size());
      while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) --offset;
      return offset;
    };
    const std::size_t start = boundary(cursor_byte_offset->first);
    // The end is never before the start, even when the input method gives a reversed pair.
    const std::size_t end = std::max(start, boundary(cursor_byte_offset->second));
    preedit.cursor_byte_offset = std::pair(start, end);
    // Both widths are measured to the end of the text. For "abc" with the cursor at (1, 2), the
    // widths are (2, 1).
    preedit.cursor_end_offset = std::pair(display_width(to_u32(std::string_view(text).substr(start))),
                                          display_width(to_u32(std::string_view(text).substr(end))));
  }
  // The text is moved only at the end, because boundary and the substrings above read it.
  preedit.text = std::move(text);
  return preedit;
}

ImePreview draw_ime_preview(OverlayRenderer& renderer, DamageTracker& damage, const Preedit* preedit,
                            ViewportPoint point, Rgb fg, Rgb bg, const DisplaySize& size) {
  ImePreview preview;
  preview.ime_position = point;
  if (preedit == nullptr) return preview;

  const std::size_t columns = size.columns;
  std::u32string text;
  // make sets both offsets together. When the cursor's start is more than `columns` display
  // columns from the end, the text is shown from the cursor onward and cut on the right; otherwise
  // the whole text is shown and cut on the left.
  if (preedit->cursor_byte_offset && preedit->cursor_end_offset->first > columns) {
    text = truncate_with_ellipsis(to_u32(std::string_view(preedit->text).substr(preedit->cursor_byte_offset->first)),
                                  columns, ShortenDirection::Right, kEllipsis);
  } else {
    text = truncate_with_ellipsis(to_u32(preedit->text), columns, ShortenDirection::Left, kEllipsis);
  }
  const std::size_t n = text.size();
  // The run is shifted left to end inside the window. With 80 columns, point.column 75 and 10
  // characters, end is 80 and start is 70.
  const std::size_t end = std::min(columns, point.column + n);
  const std::size_t start = n > end ? 0 : end - n;
  renderer.draw_string(TextRun{point.line, start, fg, bg, std::move(text)});

  // Only grid lines are damaged; a preview on the line below the grid adds no damage.
  if (point.line < size.screen_lines) damage_whole_line(damage, point.line, columns);
  // The underline covers start through end - 1, the cells just drawn.
  if (end > 0) preview.underline = std::pair(ViewportPoint{point.line, start}, end - 1);

  if (preedit->cursor_end_offset) {
    const auto [from_start, from_end] = *preedit->cursor_end_offset;
    RenderableCursor cursor;
    // The cursor's column is counted back from the run's end: from_start 3 with end 80 gives
    // column 77.
    cursor.point = ViewportPoint{point.line, from_start > end ? 0 : end - from_start};
    // Equal offsets mean there is no selection, so a one-column beam is used; otherwise a hollow
    // block spans the selected width.
    cursor.shape = from_start == from_end ? CursorShape::Beam : CursorShape::HollowBlock;
    cursor.width = from_start == from_end ? 1 : from_start - from_end;
    cursor.cursor_color = fg;
    cursor.text_color = fg;
    preview.cursor = cursor;
    // The candidate window follows the composition's cursor; without one, it goes to the last
    // drawn cell.
    preview.ime_position = cursor.point;
  } else {
    preview.ime_position = ViewportPoint{point.line, end > 0 ? end - 1 : 0};
  }
  return preview;
}

void draw_hyperlink_previews(OverlayRenderer& renderer, DamageTracker& damage, std::span<const std::string> uris,
                             std::optional<terminal::Line> mouse_line, terminal::Line cursor_line,
                             std::size_t display_offset, const DisplaySize& size, const config::Colors& colors) {
  if (uris.empty()) return;
  std::vector<terminal::Line> protected_lines;
  // The mouse and cursor lines are avoided only while the URIs take fewer than half the screen
  // lines; otherwise every line is available.
  if (2 * uris.size() < size.screen_lines) {
    if (mouse_line) protected_lines.push_back(*mouse_line);
    protected_lines.push_back(cursor_line);
  }
  const std::int32_t offset = static_cast<std::int32_t>(display_offset);
  const terminal::Line top(-offset);
  terminal::Line line(static_cast<std::int32_t>(size.screen_lines) - 1 - offset);
  std::size_t next = 0;
  // The walk goes upward from the bottom and stops at the top or once every URI is placed; URIs
  // left over when the top is reached are not drawn.
  for (; next < uris.size() && line >= top; --line) {
    if (std::find(protected_lines.begin(), protected_lines.end(), line) != protected_lines.end()) continue;
    protected_lines.push_back(line);
    const std::size_t viewport_line = static_cast<std::size_t>(line.value + offset);
    damage_whole_line(damage, viewport_line, size.columns);
    renderer.draw_string(
        TextRun{viewport_line, 0, footer_foreground(colors), footer_background(colors),
                truncate_with_ellipsis(to_u32(uris[next]), size.columns, ShortenDirection::Right, kEllipsis)});
    ++next;
  }
}

}  // namespace vozizu::display
