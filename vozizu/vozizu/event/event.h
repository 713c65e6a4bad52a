#pragma once
// The application's user events: everything that reaches the UI thread through the event loop
// without coming from the window system itself.
//
// An event is a value: it owns its texts and paths, and copying it copies them (a repeating timer
// posts a copy each time). Terminal events that carry a reply formatter share it between copies.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vozizu/event/message.h"
#include "vozizu/event/window_options.h"
#include "vozizu/platform/window_types.h"
#include "vozizu/terminal/grid/scroll_request.h"
#include "vozizu/terminal/term/event.h"

namespace vozizu::event {

using WindowId = platform::WindowId;

namespace payloads {

struct ConfigReload {
  // The main configuration file.
  std::filesystem::path path;
};
struct CreateWindow {
  WindowOptions options;
};
struct BlinkCursor {};
struct BlinkCursorTimeout {};
struct ClipboardFeedbackTimeout {};
struct SearchNext {};
struct Frame {};

}  // namespace payloads

// The payload variants, numbered in this order.
using EventType = std::variant<terminal::TermEvent, payloads::ConfigReload, Message, terminal::ScrollRequest,
                               payloads::CreateWindow, payloads::BlinkCursor, payloads::BlinkCursorTimeout,
                               payloads::ClipboardFeedbackTimeout, payloads::SearchNext, payloads::Frame>;

// The payload's variant name: "Terminal", "ConfigReload", "Message", "Scroll", "CreateWindow",
// "BlinkCursor", "BlinkCursorTimeout", "ClipboardFeedbackTimeout", "SearchNext", "Frame".
std::string_view event_type_name(const EventType& payload);

struct Event {
  // None: for every window, or for no window in particular.
  std::optional<WindowId> window_id;
  EventType payload;
};

// The payload's debug form: the variant name, followed by its payload's form in parentheses for the
// variants that carry one ("Terminal(Wakeup)", "Scroll(Delta(-3))", "Frame"). User texts show as
// byte lengths (see the terminal events, `Message` and `WindowOptions`).
std::string to_string(const EventType& payload);

// "Event { window_id: Some(WindowId(3)), payload: Terminal(Wakeup) }".
std::string to_string(const Event& event);

}  // namespace vozizu::event
