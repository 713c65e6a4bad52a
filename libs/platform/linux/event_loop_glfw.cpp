// The Linux stand-in's event loop over GLFW.
//
// GLFW delivers its events through per-window callbacks from inside glfwPollEvents and
// glfwWaitEvents; the callbacks only queue window events, and the loop delivers them after GLFW
// returns, so the handler is never called from inside GLFW. User events wake the loop through
// glfwPostEmptyEvent (the one GLFW call that is safe from any thread). Redraw requests are a flag
// per window, turned into one RedrawRequested per window after each batch.
//
// GLFW is a process-wide library: one event loop may exist at a time.

#include "vozizu/platform/event_loop.h"

#include <GLFW/glfw3.h>

#include <string>

#include "linux/event_loop_glfw.h"
#include "vozizu/base/log.h"

namespace vozizu::platform {

namespace {

std::atomic<bool> loop_exists{false};
thread_local std::string last_glfw_error;

void record_glfw_error(int code, const char* description) {
  last_glfw_error = description != nullptr ? description : "GLFW error " + std::to_string(code);
  log::debug("vozizu::platform::event_loop", "GLFW error {}: {}", code, last_glfw_error);
}

}  // namespace

bool GlfwWaker::wake() {
  woken_.store(true);
  glfwPostEmptyEvent();
  return true;
}

ActiveEventLoop::ActiveEventLoop(std::unique_ptr<State> state) : state_(std::move(state)) {}
ActiveEventLoop::~ActiveEventLoop() = default;

ActiveEventLoop::State::~State() {
  // glfwTerminate destroys every window and cursor that is left.
  for (auto& [id, window] : windows) {
    window->loop = nullptr;
    window->window = nullptr;
  }
  glfwTerminate();
  loop_exists.store(false);
}

Result<std::unique_ptr<ActiveEventLoop>> ActiveEventLoop::create() {
  if (loop_exists.exchange(true)) {
    return make_error("Only one event loop can exist at a time");
  }
  glfwSetErrorCallback(record_glfw_error);
  last_glfw_error.clear();
  // An X server that many clients connect to at once refuses some connections outright (its
  // listen queue is full); an immediate retry gets through.
  constexpr int kAttempts = 5;
  bool initialised = false;
  for (int attempt = 0; attempt < kAttempts && !initialised; ++attempt) {
    initialised = glfwInit() == GLFW_TRUE;
  }
  if (!initialised) {
    loop_exists.store(false);
    return make_error("Could not initialise the window system: " + last_glfw_error);
  }
  return std::make_unique<ActiveEventLoop>(std::make_unique<State>());
}

void ActiveEventLoop::exit() { state_->exit_requested = true; }
bool ActiveEventLoop::exiting() const { return state_->exit_requested; }
void ActiveEventLoop::wait_indefinitely() { state_->wait_deadline.reset(); }
void ActiveEventLoop::wait_until(LoopClock::time_point deadline) { state_->wait_deadline = deadline; }
std::shared_ptr<LoopWaker> ActiveEventLoop::waker() const { return state_->waker; }

bool ActiveEventLoop::State::has_work() const {
  if (!pending.empty() || waker->pending()) {
    return true;
  }
  for (const auto& [id, window] : windows) {
    if (window->redraw_requested) {
      return true;
    }
  }
  return false;
}

void ActiveEventLoop::State::flush() {
  call_unless_in_handler(handler, in_handler, [this](LoopHandler& h) { deliver_queued(h); });
}

void ActiveEventLoop::State::deliver_queued(LoopHandler& h) {
  for (;;) {
    if (!pending.empty()) {
      auto [window, event] = std::move(pending.front());
      pending.pop_front();
      h.on_window_event(window, event);
    } else if (waker->take()) {
      h.on_user_events();
    } else {
      // Redraws come last in a batch, as the system's paint messages do.
      WindowId redraw;
      for (const auto& [id, window] : windows) {
        if (window->redraw_requested) {
          window->redraw_requested = false;
          redraw = id;
          break;
        }
      }
      if (redraw == WindowId()) {
        break;
      }
      h.on_window_event(redraw, window_events::RedrawRequested{});
    }
  }
}

Result<void> ActiveEventLoop::run(LoopHandler& handler) {
  State& s = *state_;
  if (s.ran) {
    return make_error("The event loop has already run");
  }
  s.ran = true;
  s.handler = &handler;
  s.call_handler([](LoopHandler& h) { h.on_wake(StartCause::Init); });

  while (!s.exit_requested) {
    glfwPollEvents();
    s.flush();
    if (s.exit_requested) {
      break;
    }
    s.call_about_to_wait();
    if (s.exit_requested) {
      break;
    }

    StartCause cause = StartCause::WaitCancelled;
    // GLFW also wakes for X events that become no window event: those wait again.
    while (!s.has_work()) {
      if (s.wait_deadline) {
        const auto now = LoopClock::now();
        if (now >= *s.wait_deadline) {
          cause = StartCause::ResumeTimeReached;
          break;
        }
        glfwWaitEventsTimeout(std::chrono::duration<double>(*s.wait_deadline - now).count());
      } else {
        glfwWaitEvents();
      }
    }
    s.call_handler([cause](LoopHandler& h) { h.on_wake(cause); });
  }

  call_unless_in_handler(&handler, s.in_handler, [](LoopHandler& h) { h.on_exit(); });
  s.pending.clear();
  s.handler = nullptr;
  return {};
}

}  // namespace vozizu::platform
