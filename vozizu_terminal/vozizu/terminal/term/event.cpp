/*
 * Builds the debug texts of terminal events: `to_string` hands the event to `DebugText`, whose
 * overload for the alternative it holds prints the event's name and its plain fields (clipboard
 * type, colour index, exit status), while title text, clipboard text and PTY bytes pass through
 * `redacted`.
 */
#include "vozizu/terminal/term/event.h"

#include "vozizu/base/quoted.h"

namespace vozizu::terminal {
namespace {

// User data is shown as its length only.
struct DebugText {
  std::string operator()(const events::MouseCursorDirty&) const { return "MouseCursorDirty"; }
  std::string operator()(const events::Title& e) const { return fmt::format("Title({})", redacted(e.title)); }
  std::string operator()(const events::ResetTitle&) const { return "ResetTitle"; }
  std::string operator()(const events::ClipboardStore& e) const {
    return fmt::format("ClipboardStore({}, {})", clipboard_type_name(e.type), redacted(e.text));
  }
  std::string operator()(const events::ClipboardLoad& e) const {
    return fmt::format("ClipboardLoad({})", clipboard_type_name(e.type));
  }
  std::string operator()(const events::ColorRequest& e) const { return fmt::format("ColorRequest({})", e.index); }
  std::string operator()(const events::PtyWrite& e) const { return fmt::format("PtyWrite({})", redacted(e.text)); }
  std::string operator()(const events::TextAreaSizeRequest&) const { return "TextAreaSizeRequest"; }
  std::string operator()(const events::CursorBlinkingChange&) const { return "CursorBlinkingChange"; }
  std::string operator()(const events::Wakeup&) const { return "Wakeup"; }
  std::string operator()(const events::Bell&) const { return "Bell"; }
  std::string operator()(const events::Exit&) const { return "Exit"; }
  // The status is printed as the raw number the event holds.
  std::string operator()(const events::ChildExit& e) const { return fmt::format("ChildExit({})", e.status); }
};

}  // namespace

std::string_view clipboard_type_name(ClipboardType type) {
  // Any value other than `Clipboard` is named "Selection".
  return type == ClipboardType::Clipboard ? "Clipboard" : "Selection";
}

// `std::visit` needs an overload for every alternative of `TermEvent`, so an event added without
// one in `DebugText` does not compile.
std::string to_string(const TermEvent& event) { return std::visit(DebugText{}, event); }

}  // namespace vozizu::terminal
