#pragma once
// Where the application sends an application event: what it acts on when the event arrives and what
// waits in a window's queue for the window's next batch (event_batch.h).
//
// Only what must not wait for a batch is acted on at once: a configuration reload and a request for
// a new window (the application's own business), the terminal's output and the frame tick (so output
// between two frames only marks the window dirty and draws once per frame), and the window's exit.
// Everything else for a window waits in its queue and is handled in arrival order with its input;
// an event without a window goes to the queue of every window. The child's exit is a notice that
// waits like input; the `Exit` the terminal posts after it is what closes the window.

#include "vozizu/event/event.h"

namespace vozizu::application {

enum class AppEventRoute {
  ReloadConfig,  // at once, for every window
  CreateWindow,  // at once
  EveryWindow,   // queued on every window
  Output,        // at once: the window has new output (FramePacing::on_wakeup)
  Exit,          // at once: the window closes unless it holds
  FrameTick,     // at once: the window may draw again (FramePacing::on_frame_tick)
  Queue,         // queued on the event's window
};

AppEventRoute route_app_event(const event::Event& event);

}  // namespace vozizu::application
