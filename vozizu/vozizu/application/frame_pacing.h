#pragma once
// When a window asks the window system for a frame, and when its child's exit closes it.
//
// A window needs a frame when something it shows changed (`dirty`). It asks for one only when a frame
// may be drawn now, that is when the monitor's frame tick came after the last frame (`has_frame`), so
// output faster than the monitor costs one frame per tick:
// - new output from the terminal marks the window dirty and asks at once when a frame may be drawn;
//   otherwise the next tick asks;
// - a batch of events that leaves the window dirty asks, unless the window is hidden or the batch ran
//   for a redraw request (whose frame is drawn right after it);
// - drawing clears dirty; a hidden window draws nothing and stays dirty, so the change is drawn once
//   the window shows again;
// - a frame that needs a successor (a ringing bell) asks again, or leaves the window dirty for the
//   next tick.
// The display's window keeps at most one request pending, so asking twice draws once.
//
// Typing is drawn together with the child's echo. A key or paste may change what the window shows by
// itself (a blinking cursor is shown again: `mark_typing_dirty`); when it was also written to the
// child (`await_echo`), that change is held until the child's output arrives, about a millisecond
// later, so one frame shows both. Drawn at once, it would take the frame and leave the echo to the
// next tick. The hold ends with the child's output, with any other change (drawn at once as always,
// and the typing's with it), or at its deadline one refresh interval after the first held key, so
// a child that echoes nothing (a password prompt) still gets its cursor drawn. No tick is due while a
// frame may be drawn, so the hold then asks the window for a fallback tick at the deadline; it is
// dropped when a frame is drawn first, which asks for the next paced tick itself. Typing that writes
// nothing to the child (a scroll, a vi-mode key) is drawn at once.
//
// The hold flag keeps a window open after its child exits. The user's close request drops it before
// posting the window's exit, so that exit closes the window.

#include <chrono>
#include <optional>

#include "vozizu/terminal/term/event.h"

namespace vozizu::application {

// The display window's part in frame pacing and closing. The window context implements it over its
// display's window; tests use a fake.
class FrameWindow {
 public:
  virtual ~FrameWindow() = default;
  // A frame may be drawn now (allowed by the frame tick, taken by drawing a frame).
  virtual bool has_frame() const = 0;
  virtual void allow_frame() = 0;
  // Asks the window system for a redraw; the pending request arrived.
  virtual void request_redraw() = 0;
  virtual void redraw_delivered() = 0;
  // The window stays open after its child exited, until the user closes it.
  virtual bool hold() const = 0;
  virtual void release_hold() = 0;
  // The monitor's refresh interval: the longest a typing change waits for the child's echo.
  virtual std::chrono::microseconds frame_interval() const = 0;
  // A frame tick after `delay` while no paced tick is due (a frame may be drawn now), and dropping it.
  virtual void schedule_fallback_tick(std::chrono::microseconds delay) = 0;
  virtual void cancel_fallback_tick() = 0;
};

class FramePacing {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  bool dirty() const { return dirty_ || typing_dirty_; }
  // Something the window shows changed.
  void mark_dirty() { dirty_ = true; }
  // Typing changed what the window shows by itself (the cursor shown again).
  void mark_typing_dirty() { typing_dirty_ = true; }
  // The typing was written to the child at `now`: its change waits for the child's output.
  void await_echo(FrameWindow& window, TimePoint now);
  bool occluded() const { return occluded_; }
  // The window was hidden or shown again.
  void set_occluded(bool occluded) { occluded_ = occluded; }

  // The terminal has new output.
  void on_wakeup(FrameWindow& window);
  // The monitor's tick for the next frame (or the fallback tick of a held typing change) came.
  void on_frame_tick(FrameWindow& window, TimePoint now);
  // A batch of the window's events was handled; `redraw_request` when it ran for a redraw request.
  void after_batch(FrameWindow& window, bool redraw_request);
  // A redraw request arrived: true when a frame is to be drawn (the window is shown), which clears
  // dirty and ends a hold.
  bool start_frame(FrameWindow& window);
  // The frame being drawn needs another after it.
  void request_next_frame(FrameWindow& window);

 private:
  // Whether a frame is needed now: a held typing change is not, until its hold ends.
  bool wants_frame() const { return dirty_ || (typing_dirty_ && !echo_deadline_); }

  bool dirty_ = false;
  bool typing_dirty_ = false;
  // Set while a typing change is held for the child's echo: when the hold ends without it.
  std::optional<TimePoint> echo_deadline_;
  bool fallback_tick_pending_ = false;
  bool occluded_ = false;
};

// Whether the window's exit closes it (its child's exit, or the exit the user's close request posts).
bool closes_on_exit(const FrameWindow& window);
// The user closes the window: the hold is dropped and the window's exit posted through `events`.
void request_close(FrameWindow& window, terminal::EventListener& events);

}  // namespace vozizu::application
