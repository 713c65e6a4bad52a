#pragma once
// The window-system event loop of the UI thread.
//
// The loop calls its handler on the thread that runs it:
//   on_wake(Init)                 once, first;
//   then, for every batch:        on_window_event / on_user_event for everything that arrived, in
//                                 arrival order, then about_to_wait once the batch is drained;
//   then it waits                 (indefinitely, or until the instant set with wait_until) and
//                                 calls on_wake with the reason it woke: WaitCancelled when
//                                 something arrived, ResumeTimeReached when the instant passed
//                                 (never before it);
//   on_exit                       once, after the handler asked to exit.
// Window events caused by the handler's own calls (a resize, showing a window) are queued and
// delivered after the current handler call returns, never from inside it. Raw device events are
// never delivered.
//
// On Windows this is a message loop around MsgWaitForMultipleObjectsEx; user events are posted to a
// message-only window. While the user drags or resizes a window the system runs a modal loop of its
// own: the handler keeps being called from it (user events, about_to_wait, the timed wake-up through
// a system timer). The Linux stand-in runs the same loop over GLFW.
//
// The loop, its windows and every call on them belong to the thread that created the loop; only
// proxies may be used from other threads.

#include <chrono>
#include <memory>
#include <utility>

#include "vozizu/base/result.h"
#include "vozizu/platform/event_loop_proxy.h"
#include "vozizu/platform/window_event.h"
#include "vozizu/platform/window_types.h"

namespace vozizu::platform {

using LoopClock = std::chrono::steady_clock;

enum class StartCause : std::uint8_t { Init, WaitCancelled, ResumeTimeReached };

// What a backend calls; EventLoop adapts it to the typed EventHandler.
class LoopHandler {
 public:
  virtual void on_wake(StartCause cause) = 0;
  virtual void on_window_event(WindowId window, const WindowEvent& event) = 0;
  // Deliver the user events queued so far.
  virtual void on_user_events() = 0;
  virtual void about_to_wait() = 0;
  virtual void on_exit() = 0;

 protected:
  ~LoopHandler() = default;
};

// The running loop as its handler sees it (and as windows are created on).
class ActiveEventLoop {
 public:
  static Result<std::unique_ptr<ActiveEventLoop>> create();
  ~ActiveEventLoop();
  ActiveEventLoop(const ActiveEventLoop&) = delete;
  ActiveEventLoop& operator=(const ActiveEventLoop&) = delete;

  // Ends the loop once the current handler call returns: on_exit follows, then run returns.
  void exit();
  bool exiting() const;

  // How the loop waits after about_to_wait. Kept until changed; indefinitely at first.
  void wait_indefinitely();
  void wait_until(LoopClock::time_point deadline);

  std::shared_ptr<LoopWaker> waker() const;
  // Runs the loop; a loop runs once.
  Result<void> run(LoopHandler& handler);

  struct State;  // the backend's
  State& state() { return *state_; }
  explicit ActiveEventLoop(std::unique_ptr<State> state);

 private:
  std::unique_ptr<State> state_;
};

template <typename UserEvent>
class EventHandler {
 public:
  virtual void on_wake(ActiveEventLoop& /*loop*/, StartCause /*cause*/) {}
  virtual void on_window_event(ActiveEventLoop& loop, WindowId window, const WindowEvent& event) = 0;
  virtual void on_user_event(ActiveEventLoop& loop, UserEvent event) = 0;
  virtual void about_to_wait(ActiveEventLoop& /*loop*/) {}
  virtual void on_exit(ActiveEventLoop& /*loop*/) {}

 protected:
  ~EventHandler() = default;
};

// The event loop with its user-event type.
template <typename UserEvent>
class EventLoop {
 public:
  static Result<EventLoop> create() {
    auto loop = ActiveEventLoop::create();
    if (!loop) {
      return loop.error();
    }
    return EventLoop(std::move(loop).value());
  }

  EventLoop(EventLoop&&) noexcept = default;
  EventLoop& operator=(EventLoop&&) = delete;
  ~EventLoop() {
    if (channel_) {
      channel_->close();
    }
  }

  EventLoopProxy<UserEvent> create_proxy() const { return EventLoopProxy<UserEvent>(channel_); }

  // Runs until the handler asks to exit. Proxies fail from the moment it returns.
  Result<void> run(EventHandler<UserEvent>& handler) {
    Adapter adapter(*loop_, handler, *channel_);
    Result<void> result = loop_->run(adapter);
    channel_->close();
    return result;
  }

 private:
  explicit EventLoop(std::unique_ptr<ActiveEventLoop> loop)
      : loop_(std::move(loop)), channel_(std::make_shared<UserEventChannel<UserEvent>>(loop_->waker())) {}

  class Adapter final : public LoopHandler {
   public:
    Adapter(ActiveEventLoop& loop, EventHandler<UserEvent>& handler, UserEventChannel<UserEvent>& channel)
        : loop_(loop), handler_(handler), channel_(channel) {}
    void on_wake(StartCause cause) override { handler_.on_wake(loop_, cause); }
    void on_window_event(WindowId window, const WindowEvent& event) override {
      handler_.on_window_event(loop_, window, event);
    }
    void on_user_events() override {
      for (UserEvent& event : channel_.take_all()) {
        handler_.on_user_event(loop_, std::move(event));
      }
    }
    void about_to_wait() override { handler_.about_to_wait(loop_); }
    void on_exit() override { handler_.on_exit(loop_); }

   private:
    ActiveEventLoop& loop_;
    EventHandler<UserEvent>& handler_;
    UserEventChannel<UserEvent>& channel_;
  };

  std::unique_ptr<ActiveEventLoop> loop_;
  std::shared_ptr<UserEventChannel<UserEvent>> channel_;
};

}  // namespace vozizu::platform
