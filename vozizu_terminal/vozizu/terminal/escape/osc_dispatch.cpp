// The OSC table. The first parameter selects the command; a command given too few (or the wrong
// number of) parameters, and any first parameter not listed, is logged as unhandled under the escape
// layer's target. No OSC ever replies an error to the peer. Replies to queries end with BEL when the
// query did, and with ESC \ otherwise.
//
//   0, 2       title: the other parameters that are valid UTF-8, joined with ';', trimmed
//   4          palette: pairs of index (0..255) and colour spec or "?"
//   8          hyperlink: "id=" among the ':'-pieces of the 2nd parameter; the URI is the rest,
//              rejoined with ';'; an empty URI ends the link
//   10-12      foreground, background, cursor colour; each further parameter moves to the next slot
//   22         pointer shape: only checked against the known names
//   50         "CursorShape=N": 0 block, 1 beam, 2 underline
//   52         clipboard: letter ('c' when empty), then "?" to load or Base64 text to store
//   104        palette resets (all 256 without indices); 110-112 reset slots 256-258
//
// Text that is not UTF-8 never reaches a title, URI or id: title parameters are dropped, URI pieces
// become empty and an id becomes none.

#include "vozizu/terminal/escape/osc_dispatch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/terminal/escape/cursor_icon.h"
#include "vozizu/terminal/escape/debug_format.h"
#include "vozizu/terminal/escape/x11_color.h"
#include "vozizu/terminal/term/escape_target.h"
#include "vozizu/unicode/text.h"
#include "vozizu/unicode/utf8.h"
#include "vozizu/vtparse/parser.h"

namespace vozizu::terminal::escape {
namespace {

std::string_view text_of(vtparse::OscParam param) {
  return std::string_view(reinterpret_cast<const char*>(param.data()), param.size());
}

void log_unhandled(vtparse::OscParams params) {
  if (!log::enabled(log::Level::Debug)) return;
  log::debug(kEscapeLogTarget, "[unhandled osc_dispatch]: [{}] at line 1341", format_osc_params(params));
}

// A palette index: a non-empty run of decimal digits (leading zeros allowed) of value at most 255.
std::optional<std::uint8_t> palette_index(vtparse::OscParam param) {
  if (param.empty()) return std::nullopt;
  unsigned value = 0;
  for (const std::uint8_t byte : param) {
    if (byte < '0' || byte > '9') return std::nullopt;
    value = value * 10 + (byte - '0');
    if (value > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

bool is_query(vtparse::OscParam param) { return text_of(param) == "?"; }

void set_title(Term& term, vtparse::OscParams params) {
  std::string title;
  bool first = true;
  for (const auto param : params.subspan(1)) {
    if (!unicode::is_valid_utf8(param)) continue;
    if (!first) title += ';';
    title += text_of(param);
    first = false;
  }
  term.set_title(std::string(unicode::trim_white_space(title)));
}

void palette(Term& term, vtparse::OscParams params, std::string_view terminator) {
  for (std::size_t i = 1; i + 1 < params.size(); i += 2) {
    const auto index = palette_index(params[i]);
    if (!index) {
      log_unhandled(params);
      continue;
    }
    if (const auto color = parse_x11_color(params[i + 1])) {
      term.set_color(*index, *color);
    } else if (is_query(params[i + 1])) {
      term.dynamic_color_sequence(fmt::format("4;{}", *index), *index, terminator);
    } else {
      log_unhandled(params);
    }
  }
}

void dynamic_colors(Term& term, vtparse::OscParams params, unsigned code, std::string_view terminator) {
  for (const auto param : params.subspan(1)) {
    if (code >= 13) {
      log_unhandled(params);
      return;
    }
    const std::size_t slot = code + 246;
    if (const auto color = parse_x11_color(param)) {
      term.set_color(slot, *color);
    } else if (is_query(param)) {
      term.dynamic_color_sequence(std::to_string(code), slot, terminator);
    } else {
      log_unhandled(params);
    }
    ++code;
  }
}

// The id of a link: the rest of the first ':'-piece that begins with "id=".
std::optional<std::string> hyperlink_id(vtparse::OscParam param) {
  std::string_view rest = text_of(param);
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view piece = rest.substr(0, colon);
    if (piece.starts_with("id=")) {
      const std::string_view id = piece.substr(3);
      if (!unicode::is_valid_utf8(id)) return std::nullopt;
      return std::string(id);
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest = rest.substr(colon + 1);
  }
}

void hyperlink(Term& term, vtparse::OscParams params) {
  std::string uri;
  for (std::size_t i = 2; i < params.size(); ++i) {
    if (i > 2) uri += ';';
    if (unicode::is_valid_utf8(params[i])) uri += text_of(params[i]);
  }
  if (uri.empty()) {
    term.set_hyperlink(std::nullopt);
    return;
  }
  term.set_hyperlink(HyperlinkRequest{hyperlink_id(params[1]), std::move(uri)});
}

void pointer_shape(vtparse::OscParams params) {
  const std::string name = unicode::utf8_lossy(params[1]);
  if (is_cursor_icon_name(name)) return;
  if (!log::enabled(log::Level::Debug)) return;
  log::debug(kEscapeLogTarget, "[osc 22] unrecognized cursor icon shape: {}", quoted(name));
}

bool cursor_shape(Term& term, vtparse::OscParams params) {
  if (params.size() < 2) return false;
  const std::string_view spec = text_of(params[1]);
  if (spec.size() < 13 || !spec.starts_with("CursorShape=")) return false;
  switch (spec[12]) {
    case '0': term.set_cursor_shape(CursorShape::Block); return true;
    case '1': term.set_cursor_shape(CursorShape::Beam); return true;
    case '2': term.set_cursor_shape(CursorShape::Underline); return true;
    default: return false;
  }
}

// The parser keeps at most `vtparse::max_osc_bytes` of a string (separators not counted). A payload
// that is the last parameter of a string that filled the store may have been cut, and a cut Base64
// text can still decode (to a shortened clipboard text), so such a payload is not stored.
bool may_be_cut(vtparse::OscParams params) {
  std::size_t total = 0;
  for (const auto param : params) total += param.size();
  return total >= vtparse::max_osc_bytes;
}

void clipboard(Term& term, vtparse::OscParams params, std::string_view terminator) {
  const std::uint8_t letter = params[1].empty() ? 'c' : params[1][0];
  if (is_query(params[2])) {
    term.clipboard_load(letter, terminator);
    return;
  }
  if (params.size() == 3 && may_be_cut(params)) return;
  term.clipboard_store(letter, params[2]);
}

void reset_palette(Term& term, vtparse::OscParams params) {
  if (params.size() < 2 || params[1].empty()) {
    for (std::size_t slot = 0; slot < 256; ++slot) term.reset_color(slot);
    return;
  }
  for (const auto param : params.subspan(1)) {
    if (const auto index = palette_index(param)) {
      term.reset_color(*index);
    } else {
      log_unhandled(params);
    }
  }
}

}  // namespace

void osc_dispatch(Term& term, vtparse::OscParams params, bool bell_terminated) {
  if (params.empty() || params[0].empty()) return;
  const std::string_view terminator = bell_terminated ? "\x07" : "\x1b\\";
  const std::string_view command = text_of(params[0]);
  const std::size_t count = params.size();

  if (command == "0" || command == "2") {
    if (count < 2) return log_unhandled(params);
    set_title(term, params);
  } else if (command == "4") {
    if (count < 3 || count % 2 == 0) return log_unhandled(params);
    palette(term, params, terminator);
  } else if (command == "8") {
    if (count < 3) return log_unhandled(params);
    hyperlink(term, params);
  } else if (command == "10" || command == "11" || command == "12") {
    if (count < 2) return log_unhandled(params);
    dynamic_colors(term, params, 10u + static_cast<unsigned>(command[1] - '0'), terminator);
  } else if (command == "22") {
    if (count != 2) return log_unhandled(params);
    pointer_shape(params);
  } else if (command == "50") {
    if (!cursor_shape(term, params)) log_unhandled(params);
  } else if (command == "52") {
    if (count < 3) return log_unhandled(params);
    clipboard(term, params, terminator);
  } else if (command == "104") {
    reset_palette(term, params);
  } else if (command == "110" || command == "111" || command == "112") {
    term.reset_color(command == "110" ? 256 : command == "111" ? 257 : 258);
  } else {
    log_unhandled(params);
  }
}

}  // namespace vozizu::terminal::escape
