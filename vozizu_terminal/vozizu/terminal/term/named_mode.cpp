/*
 * Maps CSI mode numbers to the named enums, and the enums to text for log records. The numeric
 * lookups decide which casts happen, and the name and describe functions build on them, so a
 * number the lookup rejects is never named.
 */
#include "vozizu/terminal/term/named_mode.h"

#include <fmt/format.h>

namespace vozizu::terminal {

std::optional<NamedMode> named_mode(std::uint16_t number) {
  switch (number) {
    // The cast is valid because each case label equals a `NamedMode` enumerator. A new public mode
    // needs both the enumerator and a case here, or it stays unknown.
    case 4:
    case 20: return static_cast<NamedMode>(number);
    default: return std::nullopt;
  }
}

std::optional<NamedPrivateMode> named_private_mode(std::uint16_t number) {
  switch (number) {
    case 1:
    case 3:
    case 6:
    case 7:
    case 12:
    case 25:
    case 1000:
    case 1002:
    case 1003:
    case 1004:
    case 1005:
    case 1006:
    case 1007:
    case 1042:
    case 1049:
    case 2004:
    // These labels match the 17 `NamedPrivateMode` enumerators one for one, so the cast always
    // yields a declared value.
    case 2026: return static_cast<NamedPrivateMode>(number);
    default: return std::nullopt;
  }
}

std::string_view mode_name(NamedMode mode) {
  switch (mode) {
    case NamedMode::Insert: return "Insert";
    case NamedMode::LineFeedNewLine: return "LineFeedNewLine";
  }
  // Reached only by a value outside the enumerators, which the lookups above never produce.
  return "";
}

std::string_view mode_name(NamedPrivateMode mode) {
  switch (mode) {
    case NamedPrivateMode::CursorKeys: return "CursorKeys";
    case NamedPrivateMode::ColumnMode: return "ColumnMode";
    case NamedPrivateMode::Origin: return "Origin";
    case NamedPrivateMode::LineWrap: return "LineWrap";
    case NamedPrivateMode::BlinkingCursor: return "BlinkingCursor";
    case NamedPrivateMode::ShowCursor: return "ShowCursor";
    case NamedPrivateMode::ReportMouseClicks: return "ReportMouseClicks";
    case NamedPrivateMode::ReportCellMouseMotion: return "ReportCellMouseMotion";
    case NamedPrivateMode::ReportAllMouseMotion: return "ReportAllMouseMotion";
    case NamedPrivateMode::ReportFocusInOut: return "ReportFocusInOut";
    case NamedPrivateMode::Utf8Mouse: return "Utf8Mouse";
    case NamedPrivateMode::SgrMouse: return "SgrMouse";
    case NamedPrivateMode::AlternateScroll: return "AlternateScroll";
    case NamedPrivateMode::UrgencyHints: return "UrgencyHints";
    case NamedPrivateMode::SwapScreenAndSetRestoreCursor: return "SwapScreenAndSetRestoreCursor";
    case NamedPrivateMode::BracketedPaste: return "BracketedPaste";
    case NamedPrivateMode::SyncUpdate: return "SyncUpdate";
  }
  return "";
}

// The public and private tables differ, so one number can be described two ways. For example, 1 is
// "Unknown(1)" here but "Named(CursorKeys)" from describe_private_mode.
std::string describe_mode(std::uint16_t number) {
  if (const auto mode = named_mode(number)) return fmt::format("Named({})", *mode);
  return fmt::format("Unknown({})", number);
}

std::string describe_private_mode(std::uint16_t number) {
  if (const auto mode = named_private_mode(number)) return fmt::format("Named({})", *mode);
  return fmt::format("Unknown({})", number);
}

}  // namespace vozizu::terminal
