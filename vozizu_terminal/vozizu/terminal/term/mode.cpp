/*
 * Converts between mode bits and their text. One table of the 23 single-bit names drives both the
 * name lookup and the diagnostic text, so a new single-bit mode needs an entry there to be named
 * by either.
 */
#include "vozizu/terminal/term/mode.h"

#include <array>
#include <string_view>
#include <utility>

namespace vozizu::terminal {
namespace {

// The single-bit names in declaration order; the composites (MOUSE_MODE, KITTY_KEYBOARD_PROTOCOL, ANY)
// are never written, since their bits are written by these first.
constexpr std::array<std::pair<std::string_view, TermMode>, 23> kModeNames{{
    {"SHOW_CURSOR", TermMode::SHOW_CURSOR},
    {"APP_CURSOR", TermMode::APP_CURSOR},
    {"APP_KEYPAD", TermMode::APP_KEYPAD},
    {"MOUSE_REPORT_CLICK", TermMode::MOUSE_REPORT_CLICK},
    {"BRACKETED_PASTE", TermMode::BRACKETED_PASTE},
    {"SGR_MOUSE", TermMode::SGR_MOUSE},
    {"MOUSE_MOTION", TermMode::MOUSE_MOTION},
    {"LINE_WRAP", TermMode::LINE_WRAP},
    {"LINE_FEED_NEW_LINE", TermMode::LINE_FEED_NEW_LINE},
    {"ORIGIN", TermMode::ORIGIN},
    {"INSERT", TermMode::INSERT},
    {"FOCUS_IN_OUT", TermMode::FOCUS_IN_OUT},
    {"ALT_SCREEN", TermMode::ALT_SCREEN},
    {"MOUSE_DRAG", TermMode::MOUSE_DRAG},
    {"UTF8_MOUSE", TermMode::UTF8_MOUSE},
    {"ALTERNATE_SCROLL", TermMode::ALTERNATE_SCROLL},
    {"VI", TermMode::VI},
    {"URGENCY_HINTS", TermMode::URGENCY_HINTS},
    {"DISAMBIGUATE_ESC_CODES", TermMode::DISAMBIGUATE_ESC_CODES},
    {"REPORT_EVENT_TYPES", TermMode::REPORT_EVENT_TYPES},
    {"REPORT_ALTERNATE_KEYS", TermMode::REPORT_ALTERNATE_KEYS},
    {"REPORT_ALL_KEYS_AS_ESC", TermMode::REPORT_ALL_KEYS_AS_ESC},
    {"REPORT_ASSOCIATED_TEXT", TermMode::REPORT_ASSOCIATED_TEXT},
}};

}  // namespace

// A linear, exact, case-sensitive match over the table. Composite names such as "MOUSE_MODE" and
// "ANY" are not in it, so they give none.
std::optional<TermMode> mode_named(std::string_view name) {
  for (const auto& [text, mode] : kModeNames) {
    if (text == name) return mode;
  }
  return std::nullopt;
}

std::string to_string(TermMode mode) {
  if (mode == TermMode::NONE) return "TermMode(0x0)";
  std::string text = "TermMode(";
  TermMode unwritten = mode;
  bool first = true;
  // Each named bit is cleared from `unwritten` as it is written. For example, 0x800001 writes
  // SHOW_CURSOR and leaves 0x800000, which no entry names.
  for (const auto& [name, bit] : kModeNames) {
    if (!contains(mode, bit)) continue;
    if (!first) text += " | ";
    first = false;
    text += name;
    unwritten &= ~bit;
  }
  // Bits that no name covered come last as one hex number. So 0x800001 gives "TermMode(SHOW_CURSOR
  // | 0x800000)", and ANY gives all 23 names followed by 0xff800000.
  if (unwritten != TermMode::NONE) {
    if (!first) text += " | ";
    text += fmt::format("0x{:x}", bits(unwritten));
  }
  text += ')';
  return text;
}

}  // namespace vozizu::terminal
