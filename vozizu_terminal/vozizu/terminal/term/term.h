#pragma once
// The terminal state of one window: two screens, tab stops, title, modes, colour overrides, keyboard
// protocol stacks, selection, vi cursor and the damage record.
//
// The PTY thread changes it while parsing the peer's output; the UI thread reads it to draw, scrolls
// it, selects in it and reconfigures it. Both do so only while holding the window's fair lock: nothing
// in here is synchronised on its own. Events go out through the `EventListener`, which never blocks.
//
// `grid_` is the screen shown (the primary screen, or the alternate one while ALT_SCREEN is set);
// `inactive_grid_` is the other one. The primary grid keeps its history while the alternate screen is
// shown. Operations of this class are spread over files by concern: state and damage (term.cpp),
// scrolling and the viewport (scroll.cpp), printing (input.cpp), the C0 controls (control.cpp), cursor
// movement, tab stops, the scrolling region and the saved cursor (cursor_ops.cpp), erasing,
// inserting and deleting (erase.cpp), the operations of ESC sequences (esc_ops.cpp), modes and
// their reports (modes.cpp), character attributes and the cursor style (attributes.cpp), device
// reports (device_reports.cpp), the keyboard protocol (keyboard_modes.cpp), titles (titles.cpp), and
// colours, hyperlinks and the clipboard (osc_ops.cpp). The escape-sequence processor that calls them
// lives in escape/. What only reads the terminal lives beside it as functions over a `const Term&`:
// character searches (char_search/), regex search (search/), selection text (selection/), vi motions
// (vi_mode/) and the renderable content (renderable/).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vozizu/terminal/grid/cursor.h"
#include "vozizu/terminal/grid/grid.h"
#include "vozizu/terminal/grid/scroll_request.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/selection/selection.h"
#include "vozizu/terminal/term/attribute.h"
#include "vozizu/terminal/term/charset.h"
#include "vozizu/terminal/term/clear_mode.h"
#include "vozizu/terminal/term/colors.h"
#include "vozizu/terminal/term/cursor_style.h"
#include "vozizu/terminal/term/damage.h"
#include "vozizu/terminal/term/event.h"
#include "vozizu/terminal/term/hyperlink_id.h"
#include "vozizu/terminal/term/hyperlink_store.h"
#include "vozizu/terminal/term/keyboard_mode.h"
#include "vozizu/terminal/term/mode.h"
#include "vozizu/terminal/term/options.h"
#include "vozizu/terminal/term/size.h"
#include "vozizu/terminal/term/tabs.h"
#include "vozizu/terminal/term/title.h"

namespace vozizu::terminal {

// The log target of the terminal's operations.
inline constexpr std::string_view kTermLogTarget = "vozizu_terminal::term";

class Term {
 public:
  // The most entries the title stack and each keyboard-mode stack hold.
  static constexpr std::size_t kMaxStackDepth = 4096;

  // A terminal of the given size: the primary grid with the configured history, the alternate grid
  // with none, tab stops every 8 columns, the initial mode, and full damage for the first frame.
  Term(TermSize size, TermOptions options, std::shared_ptr<EventListener> event_proxy);

  // --- configuration -------------------------------------------------------------------------------
  // Replaces the options: announces the title again, applies the history limit to the primary grid,
  // empties the keyboard-mode stacks when the keyboard-protocol switch changed, and damages everything.
  void set_options(TermOptions options);
  const TermOptions& options() const { return options_; }

  // --- damage --------------------------------------------------------------------------------------
  // This frame's damage; the old and the new cursor cells are always part of it.
  TermDamage damage();
  // Called after the display took the damage of a frame.
  void reset_damage();
  void mark_fully_damaged() { damage_.full = true; }
  const TermDamageState& damage_state() const { return damage_; }

  // --- screens and modes ---------------------------------------------------------------------------
  // Switches between the primary and the alternate screen (the caller checks that it changes).
  void swap_alt();
  // Enters or leaves vi mode.
  void toggle_vi_mode();
  // Reports the end of the child process.
  void exit();
  // Resizes both screens to `size` (0 columns or lines count as 1). Only the primary screen reflows;
  // the selection is dropped when the columns change, and everything is damaged (term/resize.cpp).
  void resize(TermSize size);

  // --- scrolling and the viewport (scroll.cpp) -----------------------------------------------------
  // Scrolls the lines from `origin` to the end of the scrolling region up / down by `lines`, moving the
  // selection and the vi cursor with them.
  void scroll_up_relative(Line origin, std::size_t lines);
  void scroll_down_relative(Line origin, std::size_t lines);
  // Moves the viewport through the history.
  void scroll_viewport(ScrollRequest request);
  // Scrolls the viewport just enough to show `line` (which may lie in the history).
  void scroll_to_line(Line line);

  // --- printing (input.cpp) ------------------------------------------------------------------------
  // Prints one character at the cursor: zero-width characters join the cell before the cursor, wide
  // characters take two cells, a pending wrap is completed first, insert mode shifts the line. C0 and
  // C1 code points and DEL are dropped. The common case (printable ASCII, no pending wrap, no insert
  // mode, no wide character under the cursor) is inline; every other case is `input_slow`.
  void input(char32_t c) {
    GridCursor& cursor = grid_.cursor;
    if (c - 0x20u < 0x5Fu && !cursor.input_needs_wrap && !contains(mode_, TermMode::INSERT)) [[likely]] {
      // The cell is overwritten from the template, or left as it is for `input_slow`.
      Cell& cell = grid_.row_mut(cursor.point.line).cell_mut(cursor.point.column, bool(cursor.template_.extra));
      if (!intersects(cell.flags, CellFlags::WIDE_CHAR | CellFlags::WIDE_CHAR_SPACER)) [[likely]] {
        const Cell& tmpl = cursor.template_;
        cell.c = map_charset(cursor.charsets[active_charset_], c);
        cell.fg = tmpl.fg;
        cell.bg = tmpl.bg;
        cell.flags = tmpl.flags;
        cell.extra = tmpl.extra;
        if (cursor.point.column.value + 1 < grid_.columns()) {
          ++cursor.point.column;
        } else {
          cursor.input_needs_wrap = true;
        }
        return;
      }
    }
    input_slow(c);
  }
  // `input(c)` for each byte of `run` in order, where every byte is 0x20..0x7F (DEL is dropped as
  // `input` drops it). Runs within one line are written in one pass over the line's cells.
  void input_ascii_run(std::string_view run);
  // `input(c)` for each character of `run` in order (the characters of printable text: no C0 or C1
  // controls). The characters that land on one line are written in one pass where no repair is needed.
  void input_text_run(std::span<const char32_t> run);
  // `input(c)` `count` times (CSI b), in insert mode without shifting the line once per character.
  void repeat_input(char32_t c, std::size_t count);
  // Writes one cell at the cursor from the template, mapped through the active character set, and
  // repairs a wide character whose half it overwrites. The cursor does not move.
  void write_at_cursor(char32_t c);
  // Soft-wraps the cursor to the start of the next line (nothing without LINE_WRAP).
  void wrapline();

  // --- C0 controls (control.cpp) -------------------------------------------------------------------
  void bell();
  void backspace();
  void horizontal_tab();
  void carriage_return();
  void select_charset_slot(CharsetSlot slot);
  void substitute();

  // --- cursor movement, tab stops, scrolling region, saved cursor (cursor_ops.cpp) ------------------
  // Horizontal moves ignore the scrolling region and origin mode; all moves clear the pending wrap.
  void move_forward(std::size_t count);
  void move_backward(std::size_t count);
  // Vertical moves stay inside the region's end in origin mode, else inside the screen; never scroll.
  void move_up(std::size_t count);
  void move_down(std::size_t count);
  void move_up_and_cr(std::size_t count);
  void move_down_and_cr(std::size_t count);
  // 0-based line and column; the line counts from the region's start in origin mode.
  // (Named with a trailing underscore because `goto` is a keyword.)
  void goto_(Line line, Column column);
  void goto_col(Column column);
  void goto_line(Line line);
  void clear_tabs(TabClearMode mode);
  // Tab moves leave the pending wrap alone and write no cell.
  void move_forward_tabs(std::uint16_t count);
  void move_backward_tabs(std::uint16_t count);
  // 1-based top and inclusive bottom (the screen height when absent); homes the cursor.
  void set_scrolling_region(std::size_t top, std::optional<std::size_t> bottom);
  void save_cursor_position();
  void restore_cursor_position();
  // Moves down one line, scrolling the region when the cursor is on its last line.
  void linefeed();

  // --- erasing, inserting, deleting (erase.cpp) ----------------------------------------------------
  // These never move the cursor or change its pending wrap; erased cells are the blank cell (a space
  // with the default foreground and the template's background, no flags, no extra).
  void clear_line(LineEraseMode mode);
  void clear_screen(ScreenEraseMode mode);
  void erase_chars(std::size_t count);
  void delete_chars(std::size_t count);
  void insert_blank(std::size_t count);
  void delete_lines(std::size_t count);
  void insert_blank_lines(std::size_t count);
  // Fills the screen with 'E' in the default colours.
  void decaln();

  // --- ESC operations and character sets (esc_ops.cpp) ---------------------------------------------
  // Designates `charset` into a slot of the active grid's cursor; the active slot does not change.
  void configure_charset(CharsetSlot slot, Charset charset);
  void set_keypad_application_mode();
  void unset_keypad_application_mode();
  // Sets the tab stop of the cursor's column.
  void set_horizontal_tabstop();
  // Moves the cursor up one line, scrolling the region down when the cursor is on its first line.
  void reverse_index();
  // RIS: both grids, charsets, cursor style, region, tabs, titles, selection, vi cursor, keyboard
  // stacks and modes back to their initial state (colour overrides and options stay).
  void full_reset();

  // --- modes and mode reports (modes.cpp) ----------------------------------------------------------
  // One mode number each; unknown numbers are logged and ignored.
  void set_mode(std::uint16_t mode);
  void unset_mode(std::uint16_t mode);
  void set_private_mode(std::uint16_t mode);
  void unset_private_mode(std::uint16_t mode);
  // DECRQM: replies "CSI mode ; state $ y" (state 0 unknown, 1 set, 2 reset).
  void report_mode(std::uint16_t mode);
  void report_private_mode(std::uint16_t mode);

  // --- character attributes and cursor style (attributes.cpp) --------------------------------------
  // Applies one attribute to the active cursor's template cell.
  void terminal_attribute(const CharacterAttribute& attribute);
  // DECSCUSR: the override becomes `style` (none: the configured style applies again).
  void set_cursor_style(std::optional<CursorStyle> style);
  // Changes only the shape of the override, created from the configured style when absent.
  void set_cursor_shape(CursorShape shape);

  // --- device reports (device_reports.cpp) ---------------------------------------------------------
  // 5: "CSI 0 n"; 6: the cursor position "CSI line ; column R"; others are logged.
  void device_status(std::size_t query);
  // None: primary device attributes; '>': secondary ones; other intermediates are logged.
  void identify_terminal(std::optional<char> intermediate);
  // "CSI 8 ; lines ; columns t".
  void text_area_size_chars();
  // Asks the application to reply with the size in pixels (`TextAreaSizeRequest`).
  void text_area_size_pixels();

  // --- keyboard protocol (keyboard_modes.cpp) ------------------------------------------------------
  // All four do nothing while the keyboard-protocol switch of the options is off.
  void set_keyboard_mode(std::uint8_t flags, KeyboardModesApplyBehavior behavior);
  void push_keyboard_mode(std::uint8_t flags);
  void pop_keyboard_modes(std::uint16_t count);
  // "CSI ? flags u" with the top of the active stack.
  void report_keyboard_mode();

  // --- titles (titles.cpp) -------------------------------------------------------------------------
  // Stores the title (cut to `SharedTitle::kMaxBytes`) and posts `Title`, or `ResetTitle` for none.
  void set_title(std::optional<std::string> title);
  void push_title();
  void pop_title();

  // --- colours, hyperlinks, clipboard (osc_ops.cpp) ------------------------------------------------
  // `slot` is below 259 for the peer's commands (any index below TermColors::kCount is accepted).
  void set_color(std::size_t slot, Rgb color);
  void reset_color(std::size_t slot);
  // Posts `ColorRequest` whose formatter replies "OSC prefix ;rgb:rrrr/gggg/bbbb" and `terminator`.
  void dynamic_color_sequence(std::string prefix, std::size_t slot, std::string_view terminator);
  // Starts (a request) or ends (none) the hyperlink of the characters printed from now on. The link
  // comes from the terminal's `HyperlinkStore`: a request with the same id and URI as a live link
  // shares its record. A URI longer than `kMaxHyperlinkUriBytes`, or a link the store's budget has no
  // room for, ends the hyperlink instead.
  void set_hyperlink(std::optional<HyperlinkRequest> hyperlink);
  // OSC 52: `letter` 'c' is the clipboard, 'p' and 's' the selection; others do nothing.
  void clipboard_store(std::uint8_t letter, std::span<const std::uint8_t> base64);
  void clipboard_load(std::uint8_t letter, std::string_view terminator);

  // --- state ---------------------------------------------------------------------------------------
  // Read-only: the escape processor changes the state through the operations above, the application
  // through the setters below. Selection text, regex search, character searches, vi motions and
  // renderable content are functions over a `const Term&` in their own folders.
  const Grid& grid() const { return grid_; }
  const Grid& inactive_grid() const { return inactive_grid_; }
  // The screen lines and columns.
  std::size_t screen_lines() const { return grid_.screen_lines(); }
  std::size_t columns() const { return grid_.columns(); }

  TermMode mode() const { return mode_; }
  const TabStops& tabs() const { return tabs_; }
  const std::optional<SharedTitle>& title() const { return title_; }
  const std::deque<std::optional<SharedTitle>>& title_stack() const { return title_stack_; }
  const std::vector<std::uint8_t>& keyboard_mode_stack() const { return keyboard_mode_stack_; }
  const std::vector<std::uint8_t>& inactive_keyboard_mode_stack() const { return inactive_keyboard_mode_stack_; }
  const std::optional<Selection>& selection() const { return selection_; }
  const ViModeCursor& vi_mode_cursor() const { return vi_mode_cursor_; }
  LineRange scroll_region() const { return scroll_region_; }
  const TermColors& colors() const { return colors_; }
  const std::optional<CursorStyle>& cursor_style() const { return cursor_style_; }

  CharsetSlot active_charset() const { return active_charset_; }
  void set_active_charset(CharsetSlot slot) { active_charset_ = slot; }

  // --- what the application changes ----------------------------------------------------------------
  // Starts, replaces or (none) drops the selection.
  void set_selection(std::optional<Selection> selection) { selection_ = std::move(selection); }
  // Moves the vi cursor (the result of a vi motion or of a scroll of the viewport).
  void set_vi_mode_cursor(ViModeCursor cursor) { vi_mode_cursor_ = cursor; }

  // The active cursor's template cell, which the SGR walk's fast path edits in place with the same
  // changes `terminal_attribute` makes.
  Cell& cursor_template() { return grid_.cursor.template_; }

  // Whether the window has keyboard focus; written by the application.
  bool is_focused = false;

  // Sends an event to the application.
  void send_event(TermEvent event) const { event_proxy_->send_event(std::move(event)); }

 private:
  // Tests set up states the peer's bytes cannot reach directly (tests/support/term_test_peer.h).
  friend class TermTestPeer;

  // The uncommon cases of `input`: wide and zero-width characters, pending wrap, insert mode, and
  // writing over half of a wide character.
  void input_slow(char32_t c);
  // Insert mode: shifts the cells from the cursor right by `shift` cells, blanking the gap.
  void insert_shift(std::size_t shift);
  // Writes `c` unmapped at the cursor with the template plus `extra_flags`, repairing wide characters.
  void write_cell(char32_t c, CellFlags extra_flags);
  // Moves the cursor to a clamped target line and column with the damage of an absolute move.
  void move_cursor_to(std::int64_t line, Column column);
  // Puts the vi cursor back inside the active grid after the grid changed under it (a screen swap, a
  // shorter history): everything that draws or moves it reads the cell it stands on.
  void clamp_vi_cursor();

  // Column mode (3): whole-screen region, cursor home, blank screen; the width does not change.
  void column_mode_reset();
  // Blinking cursor (12): sets the override's blinking, creating the override from the default shape.
  void set_cursor_blinking(bool blinking);
  // `set_title` with a title that is already shared (a popped stack entry).
  void apply_title(std::optional<SharedTitle> title);
  // Makes `flags` combined with the active keyboard flags the new active flags.
  void apply_keyboard_mode(std::uint8_t flags, KeyboardModesApplyBehavior behavior);

  std::shared_ptr<EventListener> event_proxy_;
  Grid grid_;
  Grid inactive_grid_;
  TabStops tabs_;
  std::deque<std::optional<SharedTitle>> title_stack_;
  std::vector<std::uint8_t> keyboard_mode_stack_;
  std::vector<std::uint8_t> inactive_keyboard_mode_stack_;
  TermDamageState damage_;
  TermOptions options_;
  std::optional<SharedTitle> title_;
  std::optional<Selection> selection_;
  ViModeCursor vi_mode_cursor_;
  LineRange scroll_region_;
  TermColors colors_;
  TermMode mode_ = kInitialTermMode;
  std::optional<CursorStyle> cursor_style_;
  CharsetSlot active_charset_ = CharsetSlot::G0;
  // The records and URI texts of this terminal's hyperlinks, under their byte budget.
  HyperlinkStore hyperlinks_;
};

}  // namespace vozizu::terminal
