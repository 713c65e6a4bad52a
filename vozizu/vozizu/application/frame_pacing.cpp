#include "vozizu/application/frame_pacing.h"

#include <utility>

namespace vozizu::application {

void FramePacing::await_echo(FrameWindow& window, TimePoint now) {
  // A later key keeps the first key's deadline, so typing without echo is still drawn every interval.
  if (!typing_dirty_ || echo_deadline_) return;
  const std::chrono::microseconds interval = window.frame_interval();
  echo_deadline_ = now + interval;
  // Otherwise the paced tick is due within the interval and arms the fallback if it comes early.
  if (window.has_frame()) {
    window.schedule_fallback_tick(interval);
    fallback_tick_pending_ = true;
  }
}

void FramePacing::on_wakeup(FrameWindow& window) {
  dirty_ = true;
  echo_deadline_.reset();
  if (window.has_frame()) window.request_redraw();
}

void FramePacing::on_frame_tick(FrameWindow& window, TimePoint now) {
  // The fallback tick is the only one due while it is pending: this is it.
  fallback_tick_pending_ = false;
  window.allow_frame();
  if (echo_deadline_ && now >= *echo_deadline_) echo_deadline_.reset();
  if (wants_frame()) {
    window.request_redraw();
  } else if (typing_dirty_ && echo_deadline_) {
    window.schedule_fallback_tick(std::chrono::ceil<std::chrono::microseconds>(*echo_deadline_ - now));
    fallback_tick_pending_ = true;
  }
}

void FramePacing::after_batch(FrameWindow& window, bool redraw_request) {
  if (wants_frame() && window.has_frame() && !occluded_ && !redraw_request) window.request_redraw();
}

bool FramePacing::start_frame(FrameWindow& window) {
  window.redraw_delivered();
  if (occluded_) return false;
  dirty_ = false;
  typing_dirty_ = false;
  echo_deadline_.reset();
  // The frame asks for the next paced tick; a fallback tick left pending would come before it.
  if (std::exchange(fallback_tick_pending_, false)) window.cancel_fallback_tick();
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
