// The CSI table. A row matches on the final byte and the exact intermediate bytes (a private marker
// right after CSI counts as the first intermediate). Parameters are read front to back: "P1 or d" is
// the next parameter's main value, or d when the parameter is missing or 0. Values are not clamped
// here; the operations clamp. Sub-parameters are ignored except where a row says otherwise.

#include "vozizu/terminal/escape/csi_dispatch.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vozizu/base/log.h"
#include "vozizu/terminal/escape/debug_format.h"
#include "vozizu/terminal/escape/sgr.h"
#include "vozizu/terminal/term/escape_target.h"

namespace vozizu::terminal::escape {
namespace {

constexpr std::uint16_t kSyncUpdateMode = 2026;

// Reads the parameters front to back.
class ParamReader {
 public:
  explicit ParamReader(const vtparse::Params& params) : params_(params) {}

  // The next parameter's values (main value first), or an empty span when there is none.
  std::span<const std::uint16_t> next_group() {
    if (next_ >= params_.group_count()) return {};
    return params_.group(next_++);
  }
  // The next parameter's main value, or none when there is no next parameter.
  std::optional<std::uint16_t> next_main() {
    const auto group = next_group();
    if (group.empty()) return std::nullopt;
    return group[0];
  }
  // "P or d": the next main value, or `fallback` when it is missing or 0.
  std::uint16_t next_or(std::uint16_t fallback) {
    const auto value = next_main();
    return value && *value != 0 ? *value : fallback;
  }

 private:
  const vtparse::Params& params_;
  std::size_t next_ = 0;
};

// The intermediates as one number: none 0, one byte b, two bytes a, b as (a << 8) | b.
constexpr std::uint16_t key(std::uint8_t first = 0, std::uint8_t second = 0) {
  return second == 0 ? first : static_cast<std::uint16_t>(first << 8 | second);
}

std::uint16_t intermediates_key(vtparse::Intermediates intermediates) {
  switch (intermediates.size()) {
    case 0: return 0;
    case 1: return intermediates[0];
    default: return static_cast<std::uint16_t>(intermediates[0] << 8 | intermediates[1]);
  }
}

void log_unhandled(const vtparse::Params& params, vtparse::Intermediates intermediates, char final) {
  if (!log::enabled(log::Level::Debug)) return;
  log::debug(kEscapeLogTarget, "[Unhandled CSI] action={}, params={}, intermediates={}",
             format_quoted_char(static_cast<std::uint8_t>(final)), format_params(params), format_bytes(intermediates));
}

// CSI b: prints the last printed character again, n times.
void repeat(Term& term, const DispatchState& state, std::uint16_t count) {
  if (!state.last_printed) {
    log::debug(kEscapeLogTarget, "tried to repeat with no preceding char");
    return;
  }
  term.repeat_input(*state.last_printed, count);
}

// CSI Ps t: text area size reports and the title stack; other operations are refused.
bool window_operation(Term& term, std::uint16_t operation) {
  switch (operation) {
    case 14: term.text_area_size_pixels(); return true;  // window ops: text area size in pixels
    case 18: term.text_area_size_chars(); return true;   // window ops: text area size in characters
    case 22: term.push_title(); return true;             // window ops: push title
    case 23: term.pop_title(); return true;              // window ops: pop title
    default: return false;
  }
}

// Runs the row for a sequence without intermediates. Returns false when no row matches or the row
// refuses the parameters.
bool dispatch_plain(Term& term, DispatchState& state, const vtparse::Params& params, char final) {
  ParamReader reader(params);
  switch (final) {
    case '@': term.insert_blank(reader.next_or(1)); return true;           // ICH
    case 'A': term.move_up(reader.next_or(1)); return true;                // CUU
    case 'B':                                                              // CUD
    case 'e': term.move_down(reader.next_or(1)); return true;              // VPR
    case 'C':                                                              // CUF
    case 'a': term.move_forward(reader.next_or(1)); return true;           // HPR
    case 'D': term.move_backward(reader.next_or(1)); return true;          // CUB
    case 'E': term.move_down_and_cr(reader.next_or(1)); return true;       // CNL
    case 'F': term.move_up_and_cr(reader.next_or(1)); return true;         // CPL
    case 'G':                                                              // CHA
    case '`': term.goto_col(Column(reader.next_or(1) - 1u)); return true;  // HPA
    case 'H':                                                              // CUP
    case 'f': {                                                            // HVP
      const std::int32_t line = reader.next_or(1) - 1;
      const std::size_t column = reader.next_or(1) - 1u;
      term.goto_(Line(line), Column(column));
      return true;
    }
    case 'I': term.move_forward_tabs(reader.next_or(1)); return true;  // CHT
    case 'J': {                                                        // ED
      const std::uint16_t mode = reader.next_or(0);
      if (mode > 3) return false;
      term.clear_screen(static_cast<ScreenEraseMode>(mode));
      return true;
    }
    case 'K': {  // EL
      const std::uint16_t mode = reader.next_or(0);
      if (mode > 2) return false;
      term.clear_line(static_cast<LineEraseMode>(mode));
      return true;
    }
    case 'L': term.insert_blank_lines(reader.next_or(1)); return true;                                // IL
    case 'M': term.delete_lines(reader.next_or(1)); return true;                                      // DL
    case 'P': term.delete_chars(reader.next_or(1)); return true;                                      // DCH
    case 'S': term.scroll_up_relative(term.scroll_region().start, reader.next_or(1)); return true;    // SU
    case 'T': term.scroll_down_relative(term.scroll_region().start, reader.next_or(1)); return true;  // SD
    case 'X': term.erase_chars(reader.next_or(1)); return true;                                       // ECH
    case 'Z': term.move_backward_tabs(reader.next_or(1)); return true;                                // CBT
    case 'b': repeat(term, state, reader.next_or(1)); return true;                                    // REP
    case 'd': term.goto_line(Line(reader.next_or(1) - 1)); return true;                               // VPA
    case 'g': {                                                                                       // TBC
      const std::uint16_t mode = reader.next_or(0);
      if (mode == 0) {
        term.clear_tabs(TabClearMode::Current);
      } else if (mode == 3) {
        term.clear_tabs(TabClearMode::All);
      } else {
        return false;
      }
      return true;
    }
    case 'h':  // SM
      for (const auto group : params.groups()) term.set_mode(group[0]);
      return true;
    case 'm': select_graphic_rendition(term, params); return true;  // SGR
    case 'n': term.device_status(reader.next_or(0)); return true;   // DSR
    case 't': return window_operation(term, reader.next_or(1));     // window ops
    case 'l':                                                       // RM
      for (const auto group : params.groups()) term.unset_mode(group[0]);
      return true;
    case 'r': {  // DECSTBM
      const std::uint16_t top = reader.next_or(1);
      const auto bottom = reader.next_main();
      term.set_scrolling_region(top, bottom && *bottom != 0 ? std::optional<std::size_t>(*bottom) : std::nullopt);
      return true;
    }
    case 's': term.save_cursor_position(); return true;     // save cursor position
    case 'u': term.restore_cursor_position(); return true;  // restore cursor position
    default: return false;
  }
}

// Rows with the private marker '?'.
bool dispatch_question(Term& term, DispatchState& state, const vtparse::Params& params, char final) {
  ParamReader reader(params);
  switch (final) {
    case 'h':  // DECSET
      for (const auto group : params.groups()) {
        term.set_private_mode(group[0]);
        if (group[0] == kSyncUpdateMode) state.sync_begin_requested = true;
      }
      return true;
    case 'l':  // DECRST
      for (const auto group : params.groups()) term.unset_private_mode(group[0]);
      return true;
    case 'W': {  // DECST8C
      const auto value = reader.next_main();
      return value && *value == 5;
    }
    case 'm': {  // modify-keys query
      const auto group = reader.next_group();
      return group.size() == 1 && group[0] == 4;
    }
    case 'u': term.report_keyboard_mode(); return true;  // keyboard protocol: query flags
    default: return false;
  }
}

// CSI c with any intermediates: device attributes; a parameter other than 0 is refused.
bool identify(Term& term, const vtparse::Params& params, vtparse::Intermediates intermediates) {
  const auto value = ParamReader(params).next_main();
  if (value && *value != 0) return false;
  term.identify_terminal(intermediates.empty() ? std::nullopt
                                               : std::optional<char>(static_cast<char>(intermediates[0])));
  return true;
}

// CSI Ps SP q: 0 no style (the configured one applies), 1-6 block, underline, beam; odd ones blink.
bool cursor_style(Term& term, const vtparse::Params& params) {
  const std::uint16_t value = ParamReader(params).next_or(0);
  if (value > 6) return false;
  if (value == 0) {
    term.set_cursor_style(std::nullopt);
    return true;
  }
  constexpr CursorShape kShapes[] = {CursorShape::Block, CursorShape::Underline, CursorShape::Beam};
  term.set_cursor_style(CursorStyle{kShapes[(value - 1) / 2], value % 2 == 1});
  return true;
}

// The keyboard-protocol rows CSI > u, CSI < u and CSI = u.
void push_keyboard_mode(Term& term, const vtparse::Params& params) {
  term.push_keyboard_mode(static_cast<std::uint8_t>(ParamReader(params).next_or(0) & kKeyboardFlagsMask));
}

void set_keyboard_mode(Term& term, const vtparse::Params& params) {
  ParamReader reader(params);
  const auto flags = static_cast<std::uint8_t>(reader.next_or(0) & kKeyboardFlagsMask);
  const auto behavior_value = reader.next_main();
  KeyboardModesApplyBehavior behavior = KeyboardModesApplyBehavior::Replace;
  if (behavior_value == 2) behavior = KeyboardModesApplyBehavior::Union;
  if (behavior_value == 3) behavior = KeyboardModesApplyBehavior::Difference;
  term.set_keyboard_mode(flags, behavior);
}

}  // namespace

void csi_dispatch(Term& term, DispatchState& state, const vtparse::Params& params, vtparse::Intermediates intermediates,
                  bool ignore, char final) {
  bool handled = false;
  if (!ignore && final == 'c') {
    handled = identify(term, params, intermediates);
  } else if (!ignore) {
    switch (intermediates_key(intermediates)) {
      case key(): handled = dispatch_plain(term, state, params, final); break;
      case key('?'): handled = dispatch_question(term, state, params, final); break;
      case key('>'):  // modify-keys (m), keyboard protocol: push flags (u)
        if (final == 'm') {
          ParamReader reader(params);
          const auto first = reader.next_main();
          const auto second = reader.next_main();
          handled = first && *first == 4 && (!second || *second < 3);
        } else if (final == 'u') {
          push_keyboard_mode(term, params);
          handled = true;
        }
        break;
      case key('<'):  // keyboard protocol: pop flags
        if (final == 'u') {
          term.pop_keyboard_modes(ParamReader(params).next_or(1));
          handled = true;
        }
        break;
      case key('='):  // keyboard protocol: set flags
        if (final == 'u') {
          set_keyboard_mode(term, params);
          handled = true;
        }
        break;
      case key(' '):  // DECSCUSR (q)
        if (final == 'k') {
          ParamReader reader(params);
          handled = reader.next_or(0) <= 2 && reader.next_or(0) <= 2;
        } else if (final == 'q') {
          handled = cursor_style(term, params);
        }
        break;
      case key('$'):  // DECRQM
        if (final == 'p') {
          term.report_mode(ParamReader(params).next_or(0));
          handled = true;
        }
        break;
      case key('?', '$'):  // DECRQM (private modes)
        if (final == 'p') {
          term.report_private_mode(ParamReader(params).next_or(0));
          handled = true;
        }
        break;
      default: break;
    }
  }
  if (!handled) log_unhandled(params, intermediates, final);
}

}  // namespace vozizu::terminal::escape
