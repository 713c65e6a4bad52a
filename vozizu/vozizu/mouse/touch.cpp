/*
 * Turns one window's touch events into clicks, drag selections, terminal scrolling and font-size
 * steps by moving a TouchGesture variant from state to state. touch() dispatches by phase: start()
 * adds a finger, touch_motion() decides whether a single finger taps, selects or scrolls and then
 * applies moves, and end() first applies the final position and then closes the gesture. The
 * caller owns the gesture and the Mouse and must keep both across calls, because each event is
 * interpreted against the state the previous events left. Only a second finger during a Tap or a
 * ZoomPendingFinger becomes a Zoom; any other extra finger leads to Rejected.
 */
#include "vozizu/mouse/touch.h"

#include <cmath>

#include "vozizu/mouse/mouse_input.h"

namespace vozizu::mouse {

namespace {

using platform::KeyState;
using platform::window_events::MouseButton;
using platform::window_events::Touch;
using platform::window_events::TouchPhase;
using namespace touch_states;  // NOLINT: the states, named as the gesture's alternatives

// Compared against each axis separately, in pixels, never against the diagonal.
constexpr double kTapDistance = 20.0;
// Font-size change for each pixel the distance between the two fingers changes.
constexpr float kZoomFactor = 0.01F;
constexpr MouseButton kLeft{MouseButton::Kind::Left, 0};

double distance(const Touch& a, const Touch& b) { return std::hypot(a.x - b.x, a.y - b.y); }

void start(TouchContext& context, TouchGesture& gesture, const Touch& event) {
  // The IME inhibitor is set only when the terminal is unfocused; the tap path is the only one in
  // this file that clears it.
  if (!context.terminal_focused()) {
    context.set_ime_inhibitor_touch(true);
  }
  if (std::holds_alternative<Idle>(gesture)) {
    gesture = Tap{event};
  } else if (const auto* tap = std::get_if<Tap>(&gesture)) {
    gesture = Zoom{tap->start, event, 0.0F};
  } else if (const auto* pending = std::get_if<ZoomPendingFinger>(&gesture)) {
    gesture = Zoom{pending->remaining, event, 0.0F};
  } else if (const auto* zoom = std::get_if<Zoom>(&gesture)) {
    // Rejected keeps every finger id involved, so the gesture becomes Idle only after each of them
    // has lifted.
    gesture = Rejected{{zoom->first.id, zoom->second.id, event.id}};
  } else if (const auto* select = std::get_if<Select>(&gesture)) {
    gesture = Rejected{{select->start.id, event.id}};
  } else if (const auto* scroll = std::get_if<Scroll>(&gesture)) {
    gesture = Rejected{{scroll->last.id, event.id}};
  } else {
    // Rejected is the only alternative left here; an id already in the set is not added twice.
    std::get<Rejected>(gesture).fingers.insert(event.id);
  }
}

// Runs motion first, so a Tap that lifts more than 20 px away turns into Select or Scroll and then
// finishes as that gesture.
void end(TouchContext& context, Mouse& mouse, TouchGesture& gesture, const Touch& event) {
  touch_motion(context, mouse, gesture, event);
  if (const auto* tap = std::get_if<Tap>(&gesture)) {
    const Touch where = tap->start;
    gesture = Idle{};
    // The click goes to the touch-down position, with a press followed directly by a release.
    mouse_moved(context, mouse, where.x, where.y);
    mouse_input(context, mouse, KeyState::Pressed, kLeft);
    mouse_input(context, mouse, KeyState::Released, kLeft);
    context.set_ime_inhibitor_touch(false);
  } else if (std::holds_alternative<Select>(gesture)) {
    gesture = Idle{};
    mouse_input(context, mouse, KeyState::Released, kLeft);
  } else if (std::holds_alternative<Scroll>(gesture) || std::holds_alternative<ZoomPendingFinger>(gesture)) {
    gesture = Idle{};
  } else if (const auto* zoom = std::get_if<Zoom>(&gesture)) {
    // The finger that was not lifted waits; an id matching neither finger keeps the first one.
    gesture = ZoomPendingFinger{zoom->first.id == event.id ? zoom->second : zoom->first};
  } else if (auto* rejected = std::get_if<Rejected>(&gesture)) {
    // Erasing an id that is not in the set does nothing, so stray lifts cannot empty it early.
    rejected->fingers.erase(event.id);
    if (rejected->fingers.empty()) {
      gesture = Idle{};
    }
  }
}

}  // namespace

void touch(TouchContext& context, Mouse& mouse, TouchGesture& gesture, const Touch& event) {
  switch (event.phase) {
    case TouchPhase::Started: start(context, gesture, event); break;
    case TouchPhase::Moved: touch_motion(context, mouse, gesture, event); break;
    case TouchPhase::Ended:
    // A cancelled touch finishes the gesture just like a lift.
    case TouchPhase::Cancelled: end(context, mouse, gesture, event); break;
  }
}

void touch_motion(TouchContext& context, Mouse& mouse, TouchGesture& gesture, const Touch& event) {
  if (const auto* tap = std::get_if<Tap>(&gesture)) {
    const Touch begin = tap->start;
    // x is checked before y, so a move past the tap distance on both axes selects. The recursive
    // call replays the same event in the new state; for example, a touch-down at y 200 and a move
    // to y 300 scrolls by 100 straight away.
    if (std::abs(event.x - begin.x) > kTapDistance) {
      gesture = Select{begin};
      mouse_moved(context, mouse, begin.x, begin.y);
      mouse_input(context, mouse, KeyState::Pressed, kLeft);
      touch_motion(context, mouse, gesture, event);
    } else if (std::abs(event.y - begin.y) > kTapDistance) {
      gesture = Scroll{begin};
      touch_motion(context, mouse, gesture, event);
    }
  } else if (std::holds_alternative<Select>(gesture)) {
    mouse_moved(context, mouse, event.x, event.y);
  } else if (auto* scroll = std::get_if<Scroll>(&gesture)) {
    // The delta is taken from the previous event, not from the touch-down point, so every pixel is
    // counted exactly once.
    const double dy = event.y - scroll->last.y;
    scroll->last = event;
    scroll_terminal(context, mouse, 0.0, dy, 1.0);
  } else if (auto* zoom = std::get_if<Zoom>(&gesture)) {
    const double old_distance = distance(zoom->first, zoom->second);
    (zoom->first.id == event.id ? zoom->first : zoom->second) = event;
    const double new_distance = distance(zoom->first, zoom->second);
    const float change =
        (static_cast<float>(new_distance) - static_cast<float>(old_distance)) * kZoomFactor + zoom->fraction;
    // copysign(floor(abs)) truncates toward zero: a change of 1.5 gives 1 and -2.5 gives -2, and
    // the leftover keeps its sign. A step of 0 is still passed on.
    const float step = std::copysign(std::floor(std::abs(change)), change);
    zoom->fraction = change - step;
    context.change_font_size(step);
  }
}

}  // namespace vozizu::mouse
