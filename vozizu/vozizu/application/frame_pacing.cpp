#include "vozizu/application/frame_pacing.h"

namespace vozizu::application {

void FramePacing::on_wakeup(FrameWindow& window) {
  dirty_ = true;
  if (window.has_frame()) window.request_redraw();
}

void FramePacing::on_frame_tick(FrameWindow& window) {
  window.allow_frame();
  if (dirty_) window.request_redraw();
}

void FramePacing::after_batch(FrameWindow& window, bool redraw_request) {
  if (dirty_ && window.has_frame() && !occluded_ && !redraw_request) window.request_redraw();
}

bool FramePacing::start_frame(FrameWindow& window) {
  window.redraw_delivered();
  if (occluded_) return false;
  dirty_ = false;
  return true;
}

void FramePacing::request_next_frame(FrameWindow& window) {
  if (window.has_frame()) {
    window.request_redraw();
  } else {
    dirty_ = true;
  }
}

bool closes_on_exit(const FrameWindow& window) { return !window.hold(); }

void request_close(FrameWindow& window, terminal::EventListener& events) {
  window.release_hold();
  events.send_event(terminal::events::Exit{});
}

}  // namespace vozizu::application
