// Mouse messages to window events.
//
// - Positions are signed client coordinates: while a button is held the window captures the mouse,
//   so a drag past the window's edges keeps reporting (negative or beyond the size); the capture
//   ends when the last button is released.
// - Leaving is reported through TrackMouseEvent, armed again by the first move after each leave.
// - Wheel messages come in 120ths of a notch; a notch is one line. Windows counts a horizontal
//   wheel positive to the right, the window events positive to the left, hence the sign change.
// - Touch comes as WM_POINTER messages of touch pointers; other pointers (mouse, pen) are left to
//   the system, which turns them into the mouse messages above. A handled touch pointer gets no
//   mouse messages, so a finger is never also a mouse.

#include "win32/window_mouse_win32.h"

#include <windowsx.h>

namespace vozizu::platform {

namespace {

constexpr float kWheelDeltaPerLine = WHEEL_DELTA;

void emit(Window::Impl& window, WindowEvent event) { window.loop->emit(window.id, std::move(event)); }

bool any_button_held(WPARAM wparam) {
  return (GET_KEYSTATE_WPARAM(wparam) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2)) != 0;
}

void mouse_button(Window::Impl& window, KeyState state, window_events::MouseButton button, WPARAM wparam) {
  if (state == KeyState::Pressed) {
    SetCapture(window.hwnd);
  } else if (!any_button_held(wparam) && GetCapture() == window.hwnd) {
    ReleaseCapture();
  }
  emit(window, window_events::MouseInput{state, button});
}

window_events::MouseButton x_button(WPARAM wparam) {
  using Kind = window_events::MouseButton::Kind;
  const WORD number = GET_XBUTTON_WPARAM(wparam);
  if (number == XBUTTON1) {
    return {Kind::Back, 0};
  }
  if (number == XBUTTON2) {
    return {Kind::Forward, 0};
  }
  return {Kind::Other, number};
}

void mouse_moved(Window::Impl& window, LPARAM lparam) {
  if (!window.tracking_mouse_leave) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window.hwnd;
    window.tracking_mouse_leave = TrackMouseEvent(&track) != FALSE;
  }
  const PhysicalPosition position{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  // The system repeats WM_MOUSEMOVE without movement (when windows change under the pointer).
  if (window.last_mouse_position == position) {
    return;
  }
  window.last_mouse_position = position;
  emit(window, window_events::CursorMoved{static_cast<double>(position.x), static_cast<double>(position.y)});
}

bool touch_pointer(Window::Impl& window, UINT message, WPARAM wparam) {
  const UINT32 pointer_id = GET_POINTERID_WPARAM(wparam);
  POINTER_INPUT_TYPE type = PT_POINTER;
  if (!GetPointerType(pointer_id, &type) || type != PT_TOUCH) {
    return false;
  }
  POINTER_INFO info{};
  if (!GetPointerInfo(pointer_id, &info)) {
    return false;
  }
  POINT location = info.ptPixelLocation;
  ScreenToClient(window.hwnd, &location);
  window_events::TouchPhase phase = window_events::TouchPhase::Moved;
  if ((info.pointerFlags & POINTER_FLAG_CANCELED) != 0) {
    phase = window_events::TouchPhase::Cancelled;
  } else if (message == WM_POINTERDOWN) {
    phase = window_events::TouchPhase::Started;
  } else if (message == WM_POINTERUP) {
    phase = window_events::TouchPhase::Ended;
  }
  emit(window,
       window_events::Touch{pointer_id, static_cast<double>(location.x), static_cast<double>(location.y), phase});
  return true;
}

}  // namespace

bool handle_mouse_message(Window::Impl& window, UINT message, WPARAM wparam, LPARAM lparam) {
  using Kind = window_events::MouseButton::Kind;
  switch (message) {
    case WM_MOUSEMOVE: mouse_moved(window, lparam); return true;
    case WM_MOUSELEAVE:
      window.tracking_mouse_leave = false;
      window.last_mouse_position.reset();
      emit(window, window_events::CursorLeft{});
      return true;
    case WM_LBUTTONDOWN: mouse_button(window, KeyState::Pressed, {Kind::Left, 0}, wparam); return true;
    case WM_LBUTTONUP: mouse_button(window, KeyState::Released, {Kind::Left, 0}, wparam); return true;
    case WM_RBUTTONDOWN: mouse_button(window, KeyState::Pressed, {Kind::Right, 0}, wparam); return true;
    case WM_RBUTTONUP: mouse_button(window, KeyState::Released, {Kind::Right, 0}, wparam); return true;
    case WM_MBUTTONDOWN: mouse_button(window, KeyState::Pressed, {Kind::Middle, 0}, wparam); return true;
    case WM_MBUTTONUP: mouse_button(window, KeyState::Released, {Kind::Middle, 0}, wparam); return true;
    case WM_XBUTTONDOWN: mouse_button(window, KeyState::Pressed, x_button(wparam), wparam); return true;
    case WM_XBUTTONUP: mouse_button(window, KeyState::Released, x_button(wparam), wparam); return true;
    case WM_MOUSEWHEEL: {
      const float lines = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wparam)) / kWheelDeltaPerLine;
      emit(window, window_events::MouseWheel{window_events::LineDelta{0.0F, lines}, window_events::TouchPhase::Moved});
      return true;
    }
    case WM_MOUSEHWHEEL: {
      const float columns = -static_cast<float>(GET_WHEEL_DELTA_WPARAM(wparam)) / kWheelDeltaPerLine;
      emit(window,
           window_events::MouseWheel{window_events::LineDelta{columns, 0.0F}, window_events::TouchPhase::Moved});
      return true;
    }
    case WM_POINTERDOWN:
    case WM_POINTERUPDATE:
    case WM_POINTERUP: return touch_pointer(window, message, wparam);
    default: return false;
  }
}

}  // namespace vozizu::platform
