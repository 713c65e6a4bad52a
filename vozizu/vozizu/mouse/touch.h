#pragma once
// Touch input of one window: fingers become mouse input, scrolling and font zoom.
//
// One finger starts as a tap; lifted within 20 pixels of where it went down (per axis) it is a left
// click at that place. Moved further sideways first, it presses the left button at its start and
// selects as a drag does; moved further vertically first, it scrolls by the pixels it moves (the
// rest kept for the next move). A second finger during a tap starts a pinch: every move changes the
// font size by 0.01 points per pixel the fingers' distance changed, whole steps applied and the
// fraction kept. A third finger, or a second one while selecting or scrolling, rejects the gesture
// until every finger involved is lifted.

#include <cstdint>
#include <set>
#include <variant>

#include "vozizu/mouse/mouse_context.h"
#include "vozizu/mouse/mouse_state.h"
#include "vozizu/platform/window_event.h"

namespace vozizu::mouse {

namespace touch_states {
using platform::window_events::Touch;
struct Idle {
  bool operator==(const Idle&) const = default;
};
struct Select {
  Touch start;
  bool operator==(const Select&) const = default;
};
struct Scroll {
  Touch last;
  bool operator==(const Scroll&) const = default;
};
struct Zoom {
  Touch first;
  Touch second;
  float fraction = 0.0F;
  bool operator==(const Zoom&) const = default;
};
struct ZoomPendingFinger {
  Touch remaining;
  bool operator==(const ZoomPendingFinger&) const = default;
};
struct Tap {
  Touch start;
  bool operator==(const Tap&) const = default;
};
struct Rejected {
  std::set<std::uint64_t> fingers;
  bool operator==(const Rejected&) const = default;
};
}  // namespace touch_states

using TouchGesture = std::variant<touch_states::Idle, touch_states::Select, touch_states::Scroll, touch_states::Zoom,
                                  touch_states::ZoomPendingFinger, touch_states::Tap, touch_states::Rejected>;

void touch(TouchContext& context, Mouse& mouse, TouchGesture& gesture, const platform::window_events::Touch& event);
void touch_motion(TouchContext& context, Mouse& mouse, TouchGesture& gesture,
                  const platform::window_events::Touch& event);

}  // namespace vozizu::mouse
