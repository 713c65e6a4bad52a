#pragma once
// What the terminal (and its PTY thread) reports to the application, and the listener it reports to.
//
// Events are values. The three that ask the application for an answer (`ClipboardLoad`, `ColorRequest`,
// `TextAreaSizeRequest`) carry a reply formatter: a shared callable the application runs with the
// answer, later and on the UI thread, writing its result to the peer. Formatters therefore capture
// copies of what they need, never references into the terminal. These and `PtyWrite` (the replies)
// also carry the `ReplyTicket` their sender's `ReplyBudget` gave them (reply_budget.h). The events whose
// newest value is all that matters (titles, clipboard stores, the bell, the mouse cursor's and the
// blinking's changes) carry the `WaitTicket` of their sender's `WaitingEvents` (waiting_events.h).
//
// Debug texts: events that carry user data (the clipboard text of `ClipboardStore`, the bytes of
// `PtyWrite`, the title text of `Title`) show only its length in bytes, so that clipboard contents,
// replies and window titles (which shells fill with command lines) never reach a log.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "vozizu/terminal/term/color.h"
#include "vozizu/terminal/term/reply_ticket.h"
#include "vozizu/terminal/term/wait_ticket.h"
#include "vozizu/terminal/term/window_size.h"

namespace vozizu::terminal {

enum class ClipboardType : std::uint8_t { Clipboard = 0, Selection = 1 };

// "Clipboard" or "Selection".
std::string_view clipboard_type_name(ClipboardType type);

// A reply formatter shared by every copy of its event.
template <typename Signature>
class SharedFormatter {
 public:
  SharedFormatter() = default;
  explicit SharedFormatter(std::function<Signature> function)
      : function_(std::make_shared<const std::function<Signature>>(std::move(function))) {}

  template <typename... Args>
  std::string operator()(Args&&... args) const {
    return (*function_)(std::forward<Args>(args)...);
  }
  explicit operator bool() const { return function_ && *function_; }
  bool shares_with(const SharedFormatter& other) const { return function_ == other.function_; }

 private:
  std::shared_ptr<const std::function<Signature>> function_;
};

// Clipboard text to the reply.
using ClipboardFormatter = SharedFormatter<std::string(std::string_view)>;
// Colour to the reply.
using ColorFormatter = SharedFormatter<std::string(Rgb)>;
// Window size to the reply.
using WindowSizeFormatter = SharedFormatter<std::string(WindowSize)>;

namespace events {

struct MouseCursorDirty {
  WaitTicket wait{};
};
struct Title {
  std::string title;
  WaitTicket wait{};
};
struct ResetTitle {
  WaitTicket wait{};
};
struct ClipboardStore {
  ClipboardType type;
  std::string text;
  WaitTicket wait{};
};
struct ClipboardLoad {
  ClipboardType type;
  ClipboardFormatter formatter;
  ReplyTicket ticket{};
};
struct ColorRequest {
  // An index of the colour list, below 269.
  std::size_t index;
  ColorFormatter formatter;
  ReplyTicket ticket{};
};
struct PtyWrite {
  std::string text;
  ReplyTicket ticket{};
};
struct TextAreaSizeRequest {
  WindowSizeFormatter formatter;
  ReplyTicket ticket{};
};
struct CursorBlinkingChange {
  WaitTicket wait{};
};
struct Wakeup {};
struct Bell {
  WaitTicket wait{};
};
struct Exit {};
struct ChildExit {
  std::uint32_t status;
};

}  // namespace events

using TermEvent =
    std::variant<events::MouseCursorDirty, events::Title, events::ResetTitle, events::ClipboardStore,
                 events::ClipboardLoad, events::ColorRequest, events::PtyWrite, events::TextAreaSizeRequest,
                 events::CursorBlinkingChange, events::Wakeup, events::Bell, events::Exit, events::ChildExit>;

// The debug text of an event (see the top of this file for what is left out).
std::string to_string(const TermEvent& event);

// Where the terminal sends its events. `send_event` may be called from any thread, must never block and
// drops an event it cannot deliver without reporting anything.
class EventListener {
 public:
  virtual ~EventListener() = default;
  virtual void send_event(TermEvent event) = 0;
};

}  // namespace vozizu::terminal

template <>
struct fmt::formatter<vozizu::terminal::TermEvent> : fmt::formatter<std::string> {
  template <typename Context>
  auto format(const vozizu::terminal::TermEvent& event, Context& ctx) const {
    return fmt::formatter<std::string>::format(vozizu::terminal::to_string(event), ctx);
  }
};
