#pragma once
// The handling of one window's queued events: the window system's events for the window and the
// application's user events addressed to it (terminal events from the PTY thread, messages, timers).
//
// The window context queues every event of its window and, once per batch (a redraw request or the
// loop about to sleep), takes the terminal lock and hands each queued event, in arrival order, to
// `handle_event`. Keyboard, mouse and touch input, pastes, scrolling and cursor blinking leave
// through `EventRoutes` to the components that handle them; what is decided here is which event does
// what:
//
// - Replies to the peer (clipboard loads, colour and text-area size requests) go out only when
//   there is an answer: clipboard requests are honoured only while the terminal has the focus, and
//   the cursor colour has no answer unless the peer set it.
// - The bell rings the visual bell every time but starts the bell command at most once per 100 ms,
//   counted from when the last start returned, so a burst of bells does not start a burst of
//   processes however long a start takes.
// - The title follows the peer only with dynamic titles on and when the window was not opened with
//   a title of its own.
// - A scale-factor change keeps the font's apparent size: the size scales by new / old.

#include <chrono>
#include <optional>

#include "vozizu/event/event.h"
#include "vozizu/platform/window_event.h"
#include "vozizu/terminal/term/event.h"
#include "vozizu/window/event_routes.h"
#include "vozizu/window/window_event_context.h"

namespace vozizu::window {

// The shortest pause between two starts of the bell command.
inline constexpr std::chrono::milliseconds kBellCommandPause{100};

// A window-system event of the window.
void handle_event(WindowEventContext& context, EventRoutes& routes, const platform::WindowEvent& event);
// A user event addressed to the window (or to every window).
void handle_event(WindowEventContext& context, EventRoutes& routes, const event::EventType& event);
// A terminal event of the window's terminal.
void handle_terminal_event(WindowEventContext& context, EventRoutes& routes, const terminal::TermEvent& event);

// Whether the bell command may start at `now`: it never ran, or it last ran at least
// kBellCommandPause ago.
bool bell_command_due(std::optional<TimePoint> previous, TimePoint now);

// Whether the peer may set the window's title.
bool peer_sets_title(bool preserve_title, bool dynamic_title);

}  // namespace vozizu::window
