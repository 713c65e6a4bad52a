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
// The hold flag keeps a window open after its child exits. The user's close request drops it before
// posting the window's exit, so that exit closes the window.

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
};

class FramePacing {
 public:
  bool dirty() const { return dirty_; }
  // Something the window shows changed.
  void mark_dirty() { dirty_ = true; }
  bool occluded() const { return occluded_; }
  // The window was hidden or shown again.
  void set_occluded(bool occluded) { occluded_ = occluded; }

  // The terminal has new output.
  void on_wakeup(FrameWindow& window);
  // The monitor's tick for the next frame came.
  void on_frame_tick(FrameWindow& window);
  // A batch of the window's events was handled; `redraw_request` when it ran for a redraw request.
  void after_batch(FrameWindow& window, bool redraw_request);
  // A redraw request arrived: true when a frame is to be drawn (the window is shown), which clears
  // dirty.
  bool start_frame(FrameWindow& window);
  // The frame being drawn needs another after it.
  void request_next_frame(FrameWindow& window);

 private:
  bool dirty_ = false;
  bool occluded_ = false;
};

// Whether the window's exit closes it (its child's exit, or the exit the user's close request posts).
bool closes_on_exit(const FrameWindow& window);
// The user closes the window: the hold is dropped and the window's exit posted through `events`.
void request_close(FrameWindow& window, terminal::EventListener& events);

}  // namespace vozizu::application
