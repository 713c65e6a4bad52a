// The Win32 event loop.
//
// run() alternates three phases: drain the thread's message queue with PeekMessage (window messages
// turn into window events, the message window's wake message into user-event delivery), call
// about_to_wait, then block in MsgWaitForMultipleObjectsEx until a message arrives or the wait
// deadline passes (internal/message_wait.h: when the wait ends and why). A wait ends for a message
// only once that message has been taken off the queue; the next drain dispatches it first.
//
// Re-entrancy: window procedures run whenever the system sends a message, including from inside a
// handler call (SetWindowPos sends WM_SIZE). Events are therefore queued in State::pending and
// delivered only when no handler call is running; call_handler() delivers what its call caused
// after it returns.
//
// Exceptions: a window procedure is called by the system (DispatchMessage, PeekMessage for messages
// sent from other threads, DefWindowProc's modal loops), and an exception must not unwind through
// those frames. Each procedure catches what its work throws, keeps it in State::failure and returns
// normally; run() rethrows it as soon as control is back in the loop, and from then on the handler
// is not called. However run() ends, it leaves the handler detached.
//
// Modal loops: while the user moves or resizes a window, DefWindowProc runs its own message loop and
// ours is not running. Window events and user events still reach the handler through the window
// procedures; a posted tick message makes about_to_wait follow them, and a system timer on the
// message window stands in for the timed wait.

#include "vozizu/platform/event_loop.h"

#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "vozizu/base/log.h"
#include "vozizu/platform/internal/message_wait.h"
#include "win32/event_loop_win32.h"
#include "win32/system_error.h"

namespace vozizu::platform {

namespace {

bool is_key_message(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

constexpr wchar_t kMessageWindowClassName[] = L"Vozizu.EventLoop";
constexpr std::string_view kLogTarget = "vozizu::platform::event_loop";

class MessageWindowWaker final : public LoopWaker {
 public:
  explicit MessageWindowWaker(HWND window) : window_(window) {}
  bool wake() override { return PostMessageW(window_, kWakeMessage, 0, 0) != 0; }

 private:
  HWND window_;
};

// A timeout for the system's waits and timers: well below INFINITE.
DWORD to_timeout(std::chrono::milliseconds duration) {
  constexpr long long kLongest = 0x7fff'ffff;
  const long long count = duration.count();
  return static_cast<DWORD>(count < 0 ? 0 : (count > kLongest ? kLongest : count));
}

// The thread's message queue, as the loop's wait uses it (internal/message_wait.h).
class ThreadMessageQueue final : public MessageQueueWait {
 public:
  explicit ThreadMessageQueue(ActiveEventLoop::State& state) : state_(state) {}

  LoopClock::time_point now() override { return LoopClock::now(); }

  Woke wait(std::optional<std::chrono::milliseconds> timeout, Input input) override {
    const DWORD woke = MsgWaitForMultipleObjectsEx(0, nullptr, timeout ? to_timeout(*timeout) : INFINITE, QS_ALLINPUT,
                                                   input == Input::Queued ? MWMO_INPUTAVAILABLE : 0);
    if (woke == WAIT_TIMEOUT) return Woke::Timeout;
    if (woke == WAIT_FAILED) {
      log::error(kLogTarget, "Waiting for window messages failed: {}", last_error_text());
      return Woke::Failed;
    }
    return Woke::Input;
  }

  bool take_message() override {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    state_.taken_message = message;
    return true;
  }

  std::uint64_t procedure_calls() override { return state_.procedure_calls; }

  bool events_pending() override { return !state_.pending.empty(); }

 private:
  ActiveEventLoop::State& state_;
};

// The next message to dispatch: the one the wait took, else the next in the queue.
bool next_message(ActiveEventLoop::State& state, MSG& message) {
  if (state.taken_message) {
    message = *std::exchange(state.taken_message, std::nullopt);
    return true;
  }
  return PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0;
}

LRESULT handle_loop_message(ActiveEventLoop::State* state, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kWakeMessage:
      if (state->in_modal_loop) {
        state->call_handler([](LoopHandler& h) { h.on_wake(StartCause::WaitCancelled); });
      }
      state->user_events_pending = true;
      state->flush();
      return 0;
    case kModalTickMessage:
      state->modal_tick_posted = false;
      if (state->in_modal_loop) {
        state->call_about_to_wait();
        state->flush();
        state->arm_modal_timer();
      }
      return 0;
    case WM_TIMER:
      if (wparam == kModalTimerId && state->in_modal_loop) {
        if (state->wait_deadline && LoopClock::now() >= *state->wait_deadline) {
          state->call_handler([](LoopHandler& h) { h.on_wake(StartCause::ResumeTimeReached); });
          state->request_modal_tick();
        }
        state->arm_modal_timer();
      }
      return 0;
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

LRESULT CALLBACK message_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<ActiveEventLoop::State*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (state == nullptr) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  return state->guard_window_procedure(hwnd, message, wparam, lparam,
                                       [&] { return handle_loop_message(state, hwnd, message, wparam, lparam); });
}

bool register_class(const WNDCLASSEXW& window_class) {
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Per-monitor DPI awareness makes the system report physical pixels and WM_DPICHANGED. Older systems
// (and Wine) refuse the newer levels: try each in turn, ignoring failures.
void become_dpi_aware() {
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 != nullptr) {
    auto set_context = reinterpret_cast<SetContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    if (set_context != nullptr) {
      // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE.
      if (set_context(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4))) ||
          set_context(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3)))) {
        return;
      }
    }
  }
  SetProcessDPIAware();
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace

// Defined in window_win32.cpp.
LRESULT handle_window_message(Window::Impl& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);

namespace {

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* window = static_cast<Window::Impl*>(create->lpCreateParams);
    window->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<Window::Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr || window->loop == nullptr) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  // The handler may destroy the window while its events are delivered: only the loop's state is
  // touched after the message has been handled.
  ActiveEventLoop::State* loop = window->loop;
  return loop->guard_window_procedure(hwnd, message, wparam, lparam, [&] {
    bool handled = false;
    LRESULT result = handle_window_message(*window, message, wparam, lparam, handled);
    if (!handled) {
      result = DefWindowProcW(hwnd, message, wparam, lparam);
    }
    loop->flush();
    return result;
  });
}

}  // namespace

ActiveEventLoop::ActiveEventLoop(std::unique_ptr<State> state) : state_(std::move(state)) {}
ActiveEventLoop::~ActiveEventLoop() = default;

ActiveEventLoop::State::~State() {
  for (auto& [id, window] : windows) {
    window->loop = nullptr;
  }
  if (message_window != nullptr) {
    SetWindowLongPtrW(message_window, GWLP_USERDATA, 0);
    DestroyWindow(message_window);
  }
}

Result<std::unique_ptr<ActiveEventLoop>> ActiveEventLoop::create() {
  become_dpi_aware();
  HINSTANCE instance = GetModuleHandleW(nullptr);

  WNDCLASSEXW message_class{};
  message_class.cbSize = sizeof(message_class);
  message_class.lpfnWndProc = message_window_proc;
  message_class.hInstance = instance;
  message_class.lpszClassName = kMessageWindowClassName;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_OWNDC;  // GL contexts keep their device context
  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = instance;
  window_class.hCursor = nullptr;  // WM_SETCURSOR sets it
  window_class.lpszClassName = kWindowClassName;
  if (!register_class(message_class) || !register_class(window_class)) {
    return make_error("Could not register the window class: " + last_error_text());
  }

  auto state = std::make_unique<State>();
  state->message_window =
      CreateWindowExW(0, kMessageWindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (state->message_window == nullptr) {
    return make_error("Could not create the event loop's message window: " + last_error_text());
  }
  SetWindowLongPtrW(state->message_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
  state->waker = std::make_shared<MessageWindowWaker>(state->message_window);
  return std::make_unique<ActiveEventLoop>(std::move(state));
}

void ActiveEventLoop::exit() {
  if (!state_->exit_requested && state_->in_modal_loop) {
    // The system's move/size loop ends on WM_QUIT (and leaves it queued for ours, which ends too).
    PostQuitMessage(0);
  }
  state_->exit_requested = true;
}
bool ActiveEventLoop::exiting() const { return state_->exit_requested; }
void ActiveEventLoop::wait_indefinitely() { state_->wait_deadline.reset(); }
void ActiveEventLoop::wait_until(LoopClock::time_point deadline) { state_->wait_deadline = deadline; }
std::shared_ptr<LoopWaker> ActiveEventLoop::waker() const { return state_->waker; }

void ActiveEventLoop::State::keep_failure() {
  if (!failure) failure = std::current_exception();
  // The system's move/size loop runs until the mouse is released: end it now, so that the dispatch
  // that started it returns and the failure is rethrown at once.
  if (in_modal_loop) ReleaseCapture();
}

void ActiveEventLoop::State::rethrow_failure() {
  if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
}

void ActiveEventLoop::State::emit(WindowId window, WindowEvent event) {
  pending.emplace_back(window, std::move(event));
}

void ActiveEventLoop::State::flush() {
  if (failure) {
    return;
  }
  bool delivered = false;
  call_unless_in_handler(handler, in_handler, [&](LoopHandler& h) {
    while (!pending.empty() || user_events_pending) {
      delivered = true;
      if (!pending.empty()) {
        auto [window, event] = std::move(pending.front());
        pending.pop_front();
        h.on_window_event(window, event);
      } else {
        user_events_pending = false;
        h.on_user_events();
      }
    }
  });
  if (delivered) {
    request_modal_tick();  // in a modal loop, about_to_wait follows the batch
  }
}

void ActiveEventLoop::State::enter_modal_loop() {
  in_modal_loop = true;
  arm_modal_timer();
}

void ActiveEventLoop::State::leave_modal_loop() {
  in_modal_loop = false;
  KillTimer(message_window, kModalTimerId);
}

void ActiveEventLoop::State::request_modal_tick() {
  if (in_modal_loop && !modal_tick_posted && PostMessageW(message_window, kModalTickMessage, 0, 0)) {
    modal_tick_posted = true;
  }
}

void ActiveEventLoop::State::arm_modal_timer() {
  if (!wait_deadline) {
    KillTimer(message_window, kModalTimerId);
    return;
  }
  const DWORD delay = to_timeout(milliseconds_until(*wait_deadline, LoopClock::now()));
  SetTimer(message_window, kModalTimerId, delay < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : delay, nullptr);
}

Result<void> ActiveEventLoop::run(LoopHandler& handler) {
  State& s = *state_;
  if (s.ran) {
    return make_error("The event loop has already run");
  }
  s.ran = true;
  s.handler = &handler;
  // However run ends (an exception of the handler included), the handler is not called again: the
  // windows destroyed afterwards still send messages to their procedures.
  struct Detach {
    State& s;
    ~Detach() {
      s.handler = nullptr;
      s.in_handler = false;
      s.pending.clear();
      s.user_events_pending = false;
    }
  } detach{s};
  s.call_handler([](LoopHandler& h) { h.on_wake(StartCause::Init); });
  s.rethrow_failure();

  while (!s.exit_requested) {
    MSG message;
    // PeekMessage itself calls window procedures for messages sent from other threads.
    while (!s.exit_requested && next_message(s, message)) {
      s.rethrow_failure();
      if (message.message == WM_QUIT) {
        s.exit_requested = true;
        break;
      }
      // Key messages are translated by the window itself (it asks the layout directly and keeps
      // the dead-key state); only keys that the input method processes go through the system's
      // translation, which feeds the input method.
      if (!is_key_message(message.message) || message.wParam == VK_PROCESSKEY) {
        TranslateMessage(&message);
      }
      DispatchMessageW(&message);
      s.rethrow_failure();
    }
    s.rethrow_failure();
    s.flush();
    if (s.exit_requested) {
      break;
    }
    s.call_about_to_wait();
    s.rethrow_failure();
    if (s.exit_requested) {
      break;
    }

    ThreadMessageQueue queue(s);
    const StartCause cause = wait_for_messages(queue, s.wait_deadline);
    s.call_handler([cause](LoopHandler& h) { h.on_wake(cause); });
    s.rethrow_failure();
  }

  call_unless_in_handler(&handler, s.in_handler, [](LoopHandler& h) { h.on_exit(); });
  s.rethrow_failure();
  return {};
}

}  // namespace vozizu::platform
