#pragma once
// Private to the stand-in's event loop and windows: the loop's state and a window's state.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "vozizu/platform/event_loop.h"
#include "vozizu/platform/internal/handler_call.h"
#include "vozizu/platform/internal/key_translation.h"
#include "vozizu/platform/window.h"

struct GLFWwindow;
struct GLFWcursor;

namespace vozizu::platform {

class GlfwWaker final : public LoopWaker {
 public:
  bool wake() override;
  // Whether a wake-up arrived since the last call.
  bool take() { return woken_.exchange(false); }
  bool pending() const { return woken_.load(); }

 private:
  std::atomic<bool> woken_{false};
};

struct ActiveEventLoop::State {
  std::shared_ptr<GlfwWaker> waker = std::make_shared<GlfwWaker>();

  LoopHandler* handler = nullptr;  // set while run() runs
  bool ran = false;
  bool in_handler = false;
  bool exit_requested = false;
  std::optional<LoopClock::time_point> wait_deadline;

  // Events of GLFW's callbacks, delivered by the loop after GLFW returns.
  std::deque<std::pair<WindowId, WindowEvent>> pending;

  std::uint64_t next_window_id = 1;
  std::unordered_map<WindowId, Window::Impl*> windows;
  GLFWcursor* cursors[3] = {nullptr, nullptr, nullptr};

  ~State();

  void emit(WindowId window, WindowEvent event) { pending.emplace_back(window, std::move(event)); }
  // Delivers pending window events, user events and redraw requests unless a handler call runs.
  void flush();
  // Queued events, user events and redraws, in that order, until none is left.
  void deliver_queued(LoopHandler& h);
  bool has_work() const;
  template <typename Call>
  void call_handler(Call&& call) {
    if (call_unless_in_handler(handler, in_handler, std::forward<Call>(call))) flush();
  }
  // about_to_wait ends a batch: what it causes is delivered after the next wake-up, not right away.
  void call_about_to_wait() {
    call_unless_in_handler(handler, in_handler, [](LoopHandler& h) { h.about_to_wait(); });
  }
};

struct Window::Impl {
  ActiveEventLoop::State* loop = nullptr;  // null once the loop is gone (GLFW then destroyed the window)
  GLFWwindow* window = nullptr;
  WindowId id;

  bool redraw_requested = false;
  PhysicalSize last_size;
  // GLFW keys become key events through the Win32 translation (US layout).
  KeyTranslator keys;
  std::optional<PhysicalSize> resize_increments;

  // Maximized and fullscreen are kept here: without a window manager the window is moved over the
  // work area or the monitor by hand, and restored to the geometry saved here.
  bool maximized = false;
  bool fullscreen = false;
  bool maximized_before_fullscreen = false;
  PhysicalPosition restore_position;
  PhysicalSize restore_size;
  PhysicalPosition fullscreen_restore_position;
  PhysicalSize fullscreen_restore_size;

  ~Impl();
};

}  // namespace vozizu::platform
