#pragma once
// Private to the Win32 event loop and windows: the loop's state and a window's state.

#include <windows.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "vozizu/platform/event_loop.h"
#include "vozizu/platform/internal/handler_call.h"
#include "vozizu/platform/internal/key_translation.h"
#include "vozizu/platform/window.h"

namespace vozizu::platform {

inline constexpr UINT kWakeMessage = WM_APP + 1;       // to the message window: user events queued
inline constexpr UINT kModalTickMessage = WM_APP + 2;  // to the message window: about_to_wait in a modal loop
inline constexpr UINT_PTR kModalTimerId = 1;

inline constexpr wchar_t kWindowClassName[] = L"Vozizu.Window";

struct ActiveEventLoop::State {
  HWND message_window = nullptr;
  std::shared_ptr<LoopWaker> waker;

  LoopHandler* handler = nullptr;  // set while run() runs
  bool ran = false;
  bool in_handler = false;
  bool exit_requested = false;
  std::optional<LoopClock::time_point> wait_deadline;
  // A message the wait took off the queue (to tell real input from input nothing retrieves); the
  // next drain dispatches it first.
  std::optional<MSG> taken_message;
  // How often the window procedures have run: one that ran during a wait ends it (internal/message_wait.h).
  std::uint64_t procedure_calls = 0;

  // Window events waiting for the current handler call to return.
  std::deque<std::pair<WindowId, WindowEvent>> pending;
  bool user_events_pending = false;

  // While the system's move/size loop runs instead of ours.
  bool in_modal_loop = false;
  bool modal_tick_posted = false;

  std::uint64_t next_window_id = 1;
  std::unordered_map<WindowId, Window::Impl*> windows;

  // An exception that left the handler (or our message handling) inside a window procedure: kept
  // there, since it must not unwind through the system's frames that called the procedure, and
  // rethrown by run() once the dispatch has returned to it. While one is kept the handler is not
  // called again.
  std::exception_ptr failure;

  ~State();

  // Runs a window procedure's own work; an exception is kept in `failure` and the message gets the
  // system's default handling.
  template <typename Work>
  LRESULT guard_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, Work&& work) {
    ++procedure_calls;
    if (failure) {
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    try {
      return work();
    } catch (...) {
      keep_failure();
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
  }
  void keep_failure();
  // Rethrows the kept exception, if any.
  void rethrow_failure();

  void emit(WindowId window, WindowEvent event);
  // Delivers pending window events and user events unless a handler call is running.
  void flush();
  template <typename Call>
  void call_handler(Call&& call) {
    if (!failure && call_unless_in_handler(handler, in_handler, std::forward<Call>(call))) flush();
  }
  // about_to_wait ends a batch: what it causes is delivered after the next wake-up, not right away.
  void call_about_to_wait() {
    if (!failure) call_unless_in_handler(handler, in_handler, [](LoopHandler& h) { h.about_to_wait(); });
  }

  void enter_modal_loop();
  void leave_modal_loop();
  void request_modal_tick();
  void arm_modal_timer();
};

struct Window::Impl {
  // Key messages to key events (modifiers held, pending dead key).
  KeyTranslator keys;
  bool composing = false;

  ActiveEventLoop::State* loop = nullptr;  // null once the loop is gone
  HWND hwnd = nullptr;
  WindowId id;
  bool decorations = true;

  CursorIcon cursor = CursorIcon::Default;
  bool cursor_visible = true;
  std::optional<PhysicalSize> resize_increments;
  PhysicalSize last_size;
  bool minimized = false;
  double scale_factor = 1.0;

  // The mouse: whether WM_MOUSELEAVE is armed, and the last position reported (none after leaving).
  bool tracking_mouse_leave = false;
  std::optional<PhysicalPosition> last_mouse_position;

  // Borderless fullscreen, and what to restore when leaving it.
  bool fullscreen = false;
  LONG_PTR saved_style = 0;
  WINDOWPLACEMENT saved_placement{};

  // set_maximized on a hidden window takes effect when it is shown.
  std::optional<bool> maximized_on_show;

  ~Impl();
};

}  // namespace vozizu::platform
