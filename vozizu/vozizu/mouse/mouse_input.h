#pragma once
// Mouse input of one window: presses and releases on the drawn title bar, the resize borders, the
// message bar's close button and the cells; motion; the wheel; focus reports.
//
// A press is handled locally (selection: one click simple or, with Control, block; two clicks a
// semantic selection; three clicks whole lines) when Shift is held, vi mode is on or the peer did
// not ask for mouse reports; otherwise Left, Middle and Right go to the peer as reports. Clicks
// count up when the same button is pressed again within 400 ms (a clock that went backwards counts
// as within). Mouse bindings run after every press; in mouse mode only with Shift held, where a
// second pass ignores Shift when nothing matched. A left release handled locally launches the hint
// under the pointer, looked up again for the pointer's cell at the release, unless the pointer moved
// to another cell or cell half since the press, or the press cleared a selection or started a word
// or line selection.
//
// Motion: the stored position is clamped into the window. Only a change of cell, of cell half or of
// the text-area flag counts; it extends a held selection, or is reported to the peer (motion mode,
// or drag mode with a button held). A drag past the top or bottom edge scrolls the selection.
//
// Wheel: distances accumulate in pixels (line deltas are converted with the cell size); whole lines
// and columns go to the wheel bindings, else to the peer (mouse mode), else as arrow keys
// (alternate scroll in the alternate screen), else they scroll the history. The rest stays for the
// next event with its sign.

#include <cstdint>
#include <optional>

#include "vozizu/bindings/trigger.h"
#include "vozizu/mouse/mouse_context.h"
#include "vozizu/mouse/mouse_state.h"
#include "vozizu/platform/window_event.h"

namespace vozizu::mouse {

// Whether the peer asked for mouse reports and vi mode is off.
bool mouse_mode(terminal::TermMode mode);

void mouse_input(MouseContext& context, Mouse& mouse, platform::KeyState state,
                 platform::window_events::MouseButton button);
void mouse_moved(MouseContext& context, Mouse& mouse, double x, double y);
void mouse_wheel_input(MouseContext& context, Mouse& mouse, const platform::window_events::MouseWheel& wheel);
void scroll_terminal(MouseContext& context, Mouse& mouse, double x, double y, double multiplier);

// A report of the cell under the mouse with `code` (plus modifier bits); nothing for history cells.
void mouse_report(MouseContext& context, const Mouse& mouse, std::uint8_t code, platform::KeyState state);

// Runs the mouse bindings of `trigger`; true when at least one ran.
bool process_mouse_bindings(MouseContext& context, bindings::MouseTrigger trigger);

// ESC [ I or ESC [ O when the peer asked for focus reports.
void on_focus_change(MouseContext& context, bool focused);

// The mouse cursor icon for the mouse's position: the pointing hand over the message bar's close
// button and over a highlighted hint, the default arrow elsewhere on the message bar and in mouse
// mode (without Shift), else the text beam.
platform::CursorIcon cursor_icon(const MouseContext& context, const Mouse& mouse);

// The mouse parts of a window's events: the pointer is shown again on motion, buttons and the
// wheel, leaving clears `in_text_area`. `set_mouse_visible` is the window's. False for other events.
bool handle_mouse_event(MouseContext& context, Mouse& mouse, const platform::WindowEvent& event);

}  // namespace vozizu::mouse
