// Windows on the real window system (Win32 under Wine, GLFW on Xvfb): each test opens a window and
// runs a script of steps on the event loop. A step acts on the window, then the loop runs until the
// step's condition holds (checked after every batch and every 10 ms); a step whose condition does
// not hold within the watchdog's time fails the test with the step's name.

#include "vozizu/platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/window_test_driver.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vozizu::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// This is a macro because GTEST_SKIP returns from the function it appears in, and it must leave
// the test body itself before any loop or window is made.
#define REQUIRE_WINDOW_SYSTEM()                         \
  if (!testing::window_system_available()) {            \
    GTEST_SKIP() << "no window system (DISPLAY unset)"; \
  }

// Each step gets this long from its own start, because begin_step resets the deadline.
constexpr auto kStepTimeout = seconds(10);
// about_to_wait asks the loop to wake at least this often, so conditions that change without any
// event (is_visible, inner_size) are still rechecked.
constexpr auto kPollInterval = milliseconds(10);

// Drives one window through an ordered list of steps as the handler of an EventLoop<int>. on_wake
// creates the window and runs the first act, on_window_event records the window's events, and
// about_to_wait advances through the steps whose conditions hold. Timed wakes fail the script once
// a step's deadline passes. The int user events are only counted.
class WindowScript final : public EventHandler<int> {
 public:
  // act may be null, in which case the step only waits for done. done is called again on every
  // check until it returns true, so it should only read state.
  struct Step {
    std::string name;
    std::function<void(Window&)> act;
    std::function<bool(Window&)> done;
  };

  explicit WindowScript(WindowAttributes attributes) : attributes_(std::move(attributes)) {}

  // Steps run in the order they are added, and all of them must be added before run().
  void step(std::string name, std::function<void(Window&)> act, std::function<bool(Window&)> done) {
    steps_.push_back({std::move(name), std::move(act), std::move(done)});
  }

  // Runs the script on a new event loop; the result is empty or names the failed step.
  std::string run() {
    auto loop = EventLoop<int>::create();
    if (!loop) {
      return "event loop: " + loop.error().message;
    }
    // The proxy exists before the loop runs, so a step's act can copy it into a thread.
    proxy_.emplace(loop->create_proxy());
    Result<void> ran = loop->run(*this);
    for (std::thread& thread : threads_) {
      thread.join();
    }
    if (!ran) {
      return "run: " + ran.error().message;
    }
    return failure_;
  }

  // Posts a user event from another thread.
  void post_from_another_thread() {
    // Valid only while run() is in progress, once proxy_ is set. The thread gets its own copy of
    // the proxy and ignores the post result; run() joins the thread.
    threads_.emplace_back([proxy = *proxy_] { (void)proxy.post(1); });
  }
  int user_events() const { return user_events_; }
  // How often the loop woke because its wait instant passed.
  int timed_wakes() const { return timed_wakes_; }

  // Whether an event equal to `event` arrived since the current step began.
  bool seen(const WindowEvent& event) const {
    for (std::size_t i = step_events_begin_; i < events_.size(); ++i) {
      if (events_[i] == event) {
        return true;
      }
    }
    return false;
  }
  // Whether such an event arrived at any time.
  bool seen_ever(const WindowEvent& event) const {
    return std::find(events_.begin(), events_.end(), event) != events_.end();
  }
  const std::vector<WindowEvent>& events() const { return events_; }

  // Only the Init wake creates the window; later wakes count the ResumeTimeReached causes and
  // check the deadline.
  void on_wake(ActiveEventLoop& loop, StartCause cause) override {
    if (cause != StartCause::Init) {
      timed_wakes_ += cause == StartCause::ResumeTimeReached ? 1 : 0;
      // A timed wake at or past the deadline fails the script with the step's name, the window's
      // state and every recorded event. about_to_wait never waits past the deadline, so a stuck
      // step is caught there.
      if (cause == StartCause::ResumeTimeReached && LoopClock::now() >= step_deadline_) {
        fail(loop, "step \"" + steps_[current_].name + "\" did not complete; " + describe(*window_));
      }
      return;
    }
    auto window = Window::create(loop, attributes_);
    if (!window) {
      fail(loop, "window creation: " + window.error().message);
      return;
    }
    // The window is set before begin_step, since each act and condition needs it.
    window_ = std::move(window).value();
    // Schedules the first timed wake so conditions are polled even if no event arrives.
    loop.wait_until(LoopClock::now() + kPollInterval);
    begin_step(0);
  }

  void on_window_event(ActiveEventLoop& /*loop*/, WindowId id, const WindowEvent& event) override {
    // Only events of the script's own window are recorded. Any event that comes before window_ is
    // set is dropped.
    if (window_ && id == window_->id()) {
      events_.push_back(event);
    }
  }

  void on_user_event(ActiveEventLoop& /*loop*/, int /*event*/) override { ++user_events_; }

  // Runs after each batch of events and each timed wake. It can pass several steps in one call
  // when their conditions already hold, and each begin_step runs the next act and restarts the
  // clock.
  void about_to_wait(ActiveEventLoop& loop) override {
    // After fail or completion window_ is null, so no condition is checked again.
    if (!window_ || loop.exiting()) {
      return;
    }
    while (current_ < steps_.size() && steps_[current_].done(*window_)) {
      begin_step(current_ + 1);
    }
    if (current_ == steps_.size()) {
      // The window is destroyed before exit() so that it goes while the loop is still active.
      window_.reset();
      loop.exit();
      return;
    }
    // Waking at the earlier of the deadline and the next poll lets on_wake fail a stuck step on
    // time.
    loop.wait_until(std::min(step_deadline_, LoopClock::now() + kPollInterval));
  }

  // Also covers exits that this class did not start.
  void on_exit(ActiveEventLoop& /*loop*/) override { window_.reset(); }

 private:
  // index may equal steps_.size() after the last step; then only the bookkeeping changes and no
  // act runs.
  void begin_step(std::size_t index) {
    current_ = index;
    // Later events start at this index, which is what seen() scans from.
    step_events_begin_ = events_.size();
    step_deadline_ = LoopClock::now() + kStepTimeout;
    if (current_ < steps_.size() && steps_[current_].act) {
      steps_[current_].act(*window_);
    }
  }

  // std::to_string turns each bool into 0 or 1 in the message.
  std::string describe(Window& w) const {
    const PhysicalSize size = w.inner_size();
    std::string text = "window: visible " + std::to_string(w.is_visible()) + ", maximized " +
                       std::to_string(w.is_maximized()) + ", fullscreen " + std::to_string(w.is_fullscreen()) +
                       ", size " + std::to_string(size.width) + "x" + std::to_string(size.height) + ", title \"" +
                       w.title() + "\"; events:";
    for (const WindowEvent& event : events_) {
      text += " " + debug_form(event);
    }
    return text;
  }

  // failure_ stays empty on success; run() returns it as the result.
  void fail(ActiveEventLoop& loop, std::string why) {
    failure_ = std::move(why);
    window_.reset();
    loop.exit();
  }

  WindowAttributes attributes_;
  std::vector<Step> steps_;
  // Index of the step whose condition is awaited; it equals steps_.size() once all have passed.
  std::size_t current_ = 0;
  std::size_t step_events_begin_ = 0;
  // The instant past which the current step counts as failed, set by begin_step.
  LoopClock::time_point step_deadline_;
  // Null before the Init wake and after completion or failure.
  std::unique_ptr<Window> window_;
  std::vector<WindowEvent> events_;
  std::string failure_;
  std::optional<EventLoopProxy<int>> proxy_;
  std::vector<std::thread> threads_;
  int user_events_ = 0;
  int timed_wakes_ = 0;
};

// An undecorated 400 x 300 window at (40, 60). Tests compare against 400 x 300 as the windowed
// size to return to.
WindowAttributes small_window(bool visible = true) {
  WindowAttributes attributes;
  attributes.title = "window test";
  attributes.inner_size = {400, 300};
  attributes.position = PhysicalPosition{40, 60};
  attributes.decorations = false;
  attributes.visible = visible;
  return attributes;
}

TEST(Window, HiddenWindowBecomesVisibleAndItsTitleReadsBack) {
  REQUIRE_WINDOW_SYSTEM();
  WindowScript script(small_window(/*visible=*/false));
  // The first step has no act and only checks the state right after creation.
  script.step("created hidden", nullptr, [](Window& w) {
    return !w.is_visible() && w.title() == "window test" && w.inner_size() == PhysicalSize{400, 300};
  });
  script.step(
      "shown", [](Window& w) { w.set_visible(true); }, [](Window& w) { return w.is_visible(); });
  const std::string title = "Vozizu \xE2\x80\x94 \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC";  // em dash, u-umlaut, CJK
  script.step(
      "title set", [&](Window& w) { w.set_title(title); }, [&](Window& w) { return w.title() == title; });
  script.step(
      "hidden again", [](Window& w) { w.set_visible(false); }, [](Window& w) { return !w.is_visible(); });
  EXPECT_EQ(script.run(), "");
}

// Sizes are of the client area, with and without the system's frame.
TEST(Window, RequestedInnerSizeIsAppliedAndReported) {
  REQUIRE_WINDOW_SYSTEM();
  // Each pass builds its own script, and so its own event loop and window.
  for (bool decorations : {false, true}) {
    SCOPED_TRACE(decorations ? "with decorations" : "without decorations");
    WindowAttributes attributes = small_window();
    attributes.decorations = decorations;
    attributes.icon_resource = 257;  // not in the test program: the window opens without an icon
    attributes.level = WindowLevel::AlwaysOnTop;
    WindowScript script(attributes);
    script.step("opened", nullptr, [](Window& w) { return w.inner_size() == PhysicalSize{400, 300}; });
    script.step(
        "resized",
        [](Window& w) {
          w.request_inner_size({640, 400});
        },
        [&](Window& w) {
          // Both the event and the query must agree, and the Resized must arrive after this step's
          // request.
          return script.seen(window_events::Resized{640, 400}) && w.inner_size() == PhysicalSize{640, 400};
        });
    EXPECT_EQ(script.run(), "");
  }
}

// A window never gets a client area larger than its monitor's work area, at creation or later: a huge
// font's grid would otherwise ask for tens of thousands of pixels and gigabytes of buffers.
TEST(Window, SizesBeyondTheWorkAreaAreClamped) {
  REQUIRE_WINDOW_SYSTEM();
  WindowAttributes attributes = small_window();
  attributes.inner_size = {40000, 30000};
  WindowScript script(attributes);
  // The first step's condition fills this on every check, and the later steps compare against it.
  PhysicalSize work_area;
  script.step("opened within the work area", nullptr, [&](Window& w) {
    const std::optional<Monitor> monitor = w.current_monitor();
    const std::optional<MonitorArea> area = monitor ? monitor_work_area(*monitor) : std::nullopt;
    if (area) work_area = area->size;
    // The condition stays false until the monitor's work area can be read.
    return area.has_value() && w.inner_size() == work_area;
  });
  script.step(
      "made small",
      [](Window& w) {
        w.request_inner_size({400, 300});
      },
      [](Window& w) {
        return w.inner_size() == PhysicalSize{400, 300};
      });
  script.step(
      "asked for 38560 x 22416",
      [](Window& w) {
        w.request_inner_size({38560, 22416});
      },
      [&](Window& w) {
        // The oversized request must end at exactly the work area recorded in the first step.
        return script.seen(window_events::Resized{work_area.width, work_area.height}) && w.inner_size() == work_area;
      });
  EXPECT_EQ(script.run(), "");
}

TEST(Window, MaximizeAndFullscreenToggleBackToTheWindowedSize) {
  REQUIRE_WINDOW_SYSTEM();
  WindowScript script(small_window());
  PhysicalSize monitor_size;
  // The monitor must be larger than 400 x 300 so that a maximized or fullscreen size can be told
  // apart from the windowed one.
  script.step("monitor known", nullptr, [&](Window& w) {
    auto monitor = w.current_monitor();
    auto area = monitor ? monitor_area(*monitor) : std::nullopt;
    if (area) {
      monitor_size = area->size;
    }
    return area.has_value() && monitor_size.width > 400 && monitor_size.height > 300;
  });
  script.step(
      "maximized", [](Window& w) { w.set_maximized(true); },
      [&](Window& w) {
        const PhysicalSize size = w.inner_size();
        // The maximized size is only bounded by the monitor, not equal to it, since the work area
        // may be smaller.
        return w.is_maximized() && size.width > 400 && size.height > 300 && size.width <= monitor_size.width &&
               script.seen(window_events::Resized{size.width, size.height});
      });
  script.step(
      "restored", [](Window& w) { w.set_maximized(false); },
      [&](Window& w) {
        return !w.is_maximized() && w.inner_size() == PhysicalSize{400, 300} &&
               script.seen(window_events::Resized{400, 300});
      });
  script.step(
      "fullscreen", [](Window& w) { w.set_fullscreen(true); },
      [&](Window& w) {
        // Fullscreen covers the whole monitor area, not just the work area.
        return w.is_fullscreen() && w.inner_size() == monitor_size &&
               script.seen(window_events::Resized{monitor_size.width, monitor_size.height});
      });
  script.step(
      "windowed", [](Window& w) { w.set_fullscreen(false); },
      [&](Window& w) {
        return !w.is_fullscreen() && w.inner_size() == PhysicalSize{400, 300};
      });
  // Maximizing while fullscreen shows when fullscreen ends.
  script.step(
      "maximized while fullscreen",
      [](Window& w) {
        // Both requests are made in one act, and the condition expects both flags with the
        // fullscreen size.
        w.set_fullscreen(true);
        w.set_maximized(true);
      },
      [&](Window& w) { return w.is_fullscreen() && w.is_maximized() && w.inner_size() == monitor_size; });
  script.step(
      "maximized after fullscreen", [](Window& w) { w.set_fullscreen(false); },
      [&](Window& w) {
        const PhysicalSize size = w.inner_size();
        // Leaving fullscreen must keep the window maximized, not go back to 400 x 300.
        return !w.is_fullscreen() && w.is_maximized() && size.width > 400 && size.height > 300;
      });
  script.step(
      "restored at last", [](Window& w) { w.set_maximized(false); },
      [&](Window& w) {
        return !w.is_maximized() && w.inner_size() == PhysicalSize{400, 300};
      });
  EXPECT_EQ(script.run(), "");
}

TEST(Window, OpensMaximizedWhileHidden) {
  REQUIRE_WINDOW_SYSTEM();
  WindowAttributes attributes = small_window(/*visible=*/false);
  attributes.maximized = true;
  WindowScript script(attributes);
  // Being maximized is reported even before the window is shown.
  script.step("still hidden", nullptr, [](Window& w) { return !w.is_visible() && w.is_maximized(); });
  script.step(
      "shown maximized", [](Window& w) { w.set_visible(true); },
      [](Window& w) { return w.is_visible() && w.is_maximized() && w.inner_size().width > 400; });
  EXPECT_EQ(script.run(), "");
}

TEST(Window, RedrawFocusAndCloseRequestsArrive) {
  REQUIRE_WINDOW_SYSTEM();
  WindowScript script(small_window());
  script.step(
      "redraw requested", [](Window& w) { w.request_redraw(); },
      [&](Window&) { return script.seen(window_events::RedrawRequested{}); });
  script.step(
      "focused", [](Window& w) { testing::focus(w); },
      [&](Window&) { return script.seen_ever(window_events::Focused{true}); });
  script.step(
      "close requested", [](Window& w) { testing::request_close(w); },
      [&](Window& w) { return script.seen(window_events::CloseRequested{}) && w.is_visible(); });
  EXPECT_EQ(script.run(), "");
}

TEST(Window, DroppedFilesArriveOneEventEachInOrder) {
  REQUIRE_WINDOW_SYSTEM();
  if (!testing::can_drop_files()) {
    GTEST_SKIP() << "no drag and drop source on this window system";
  }
  const std::string first = "C:\\Users\\me\\My Documents\\notes.txt";
  const std::string second = "C:\\temp\\\xE6\x97\xA5\xE6\x9C\xAC.txt";  // CJK
  WindowScript script(small_window());
  script.step(
      "files dropped",
      [&](Window& w) {
        testing::drop_files(w, {first, second});
      },
      [&](Window&) { return script.seen(window_events::DroppedFile{second}); });
  EXPECT_EQ(script.run(), "");
  // Finds the first event for the path; the first file is asserted present before the two
  // positions are compared.
  const auto dropped_at = [&](const std::string& path) {
    return std::find(script.events().begin(), script.events().end(), WindowEvent{window_events::DroppedFile{path}});
  };
  ASSERT_NE(dropped_at(first), script.events().end());
  EXPECT_LT(dropped_at(first), dropped_at(second));
}

// Whether a key event with this logical key, text and state arrived.
bool seen_key(const std::vector<WindowEvent>& events, const Key& logical, std::optional<std::string> text,
              KeyState state) {
  return std::any_of(events.begin(), events.end(), [&](const WindowEvent& event) {
    const auto* input = std::get_if<window_events::KeyboardInput>(&event);
    return input != nullptr && input->event.logical_key == logical && input->event.text == text &&
           input->event.state == state;
  });
}

// Keys through the system's path: Win32 key messages with the system layout (under Wine, the X
// server's keyboard: US), or X key events on the stand-in.
TEST(Window, KeysBecomeKeyEventsWithModifiers) {
  REQUIRE_WINDOW_SYSTEM();
  WindowScript script(small_window());
  script.step(
      "focused", [](Window& w) { testing::focus(w); },
      [&](Window&) { return script.seen_ever(window_events::Focused{true}); });
  script.step(
      "Shift+a",
      [](Window& w) {
        testing::send_key(w, testing::TestKey::Shift, true);
        testing::send_key(w, testing::TestKey::A, true);
        testing::send_key(w, testing::TestKey::A, false);
        testing::send_key(w, testing::TestKey::Shift, false);
      },
      [&](Window&) {
        // A press with Shift held gives logical key "A" and text "A". The release carries no text,
        // and the modifiers return to 0 afterwards.
        return script.seen(window_events::ModifiersChanged{modifiers::kShift}) &&
               seen_key(script.events(), CharacterKey{"A"}, "A", KeyState::Pressed) &&
               seen_key(script.events(), CharacterKey{"A"}, std::nullopt, KeyState::Released) &&
               script.seen(window_events::ModifiersChanged{0});
      });
  script.step(
      "Control+c and Enter",
      [](Window& w) {
        testing::send_key(w, testing::TestKey::Control, true);
        testing::send_key(w, testing::TestKey::C, true);
        testing::send_key(w, testing::TestKey::C, false);
        testing::send_key(w, testing::TestKey::Control, false);
        // Enter is only pressed: the condition looks for the press alone.
        testing::send_key(w, testing::TestKey::Enter, true);
      },
      [&](Window&) {
        return seen_key(script.events(), CharacterKey{"c"}, "\x03", KeyState::Pressed) &&
               seen_key(script.events(), NamedKey::Enter, "\r", KeyState::Pressed);
      });
  EXPECT_EQ(script.run(), "");
}

// The keypad's 7 is Home on the keypad with Num Lock off, and types "7" with it on.
TEST(Window, KeypadFollowsNumLock) {
  REQUIRE_WINDOW_SYSTEM();
  // Like seen_key, but the event must also come from the numeric keypad.
  const auto seen_keypad = [](const std::vector<WindowEvent>& events, const Key& logical,
                              std::optional<std::string> text) {
    return std::any_of(events.begin(), events.end(), [&](const WindowEvent& event) {
      const auto* input = std::get_if<window_events::KeyboardInput>(&event);
      return input != nullptr && input->event.logical_key == logical && input->event.text == text &&
             input->event.location == KeyLocation::Numpad;
    });
  };
  WindowScript script(small_window());
  script.step(
      "focused", [](Window& w) { testing::focus(w); },
      [&](Window&) { return script.seen_ever(window_events::Focused{true}); });
  script.step(
      "Num Lock off", [](Window& w) { testing::press_keypad_7(w, false); },
      [&](Window&) { return seen_keypad(script.events(), NamedKey::Home, std::nullopt); });
  script.step(
      "Num Lock on", [](Window& w) { testing::press_keypad_7(w, true); },
      [&](Window&) { return seen_keypad(script.events(), CharacterKey{"7"}, "7"); });
  EXPECT_EQ(script.run(), "");
}

TEST(Window, MouseMovesButtonsWheelsAndLeaving) {
  REQUIRE_WINDOW_SYSTEM();
  using window_events::MouseButton;
  using Kind = MouseButton::Kind;
  WindowScript script(small_window());
  script.step(
      "moved", [](Window& w) { testing::move_mouse(w, 30, 40); },
      [&](Window&) {
        return script.seen(window_events::CursorMoved{30.0, 40.0});
      });
  const struct {
    testing::TestButton button;
    Kind kind;
  } buttons[] = {
      {testing::TestButton::Left, Kind::Left},       {testing::TestButton::Right, Kind::Right},
      {testing::TestButton::Middle, Kind::Middle},   {testing::TestButton::Back, Kind::Back},
      {testing::TestButton::Forward, Kind::Forward},
  };
  // Adds one step per button; each step's name is the button's press debug form followed by " and
  // release".
  for (const auto& b : buttons) {
    script.step(
        debug_form(window_events::MouseInput{KeyState::Pressed, MouseButton{b.kind, 0}}) + " and release",
        [b](Window& w) {
          testing::press_button(w, b.button, true, 30, 40);
          testing::press_button(w, b.button, false, 30, 40);
        },
        [&script, b](Window&) {
          return script.seen(window_events::MouseInput{KeyState::Pressed, MouseButton{b.kind, 0}}) &&
                 script.seen(window_events::MouseInput{KeyState::Released, MouseButton{b.kind, 0}});
        });
  }
  script.step(
      "wheel up, down and left",
      [](Window& w) {
        testing::turn_wheel(w, 1, false, 30, 40);
        testing::turn_wheel(w, -1, false, 30, 40);
        testing::turn_wheel(w, 1, true, 30, 40);
      },
      [&](Window&) {
        // LineDelta takes columns then lines: a vertical turn of 1 is expected as (0, 1) and a
        // horizontal turn as (1, 0).
        const auto wheel = [](float columns, float lines) {
          return window_events::MouseWheel{window_events::LineDelta{columns, lines}, window_events::TouchPhase::Moved};
        };
        return script.seen(wheel(0.0F, 1.0F)) && script.seen(wheel(0.0F, -1.0F)) && script.seen(wheel(1.0F, 0.0F));
      });
  script.step(
      "moved again and left",
      [](Window& w) {
        testing::move_mouse(w, 50, 60);
        testing::mouse_leaves(w);
      },
      [&](Window&) {
        // The move to (50, 60) must be seen before CursorLeft is accepted as part of this step.
        return script.seen(window_events::CursorMoved{50.0, 60.0}) && script.seen(window_events::CursorLeft{});
      });
  EXPECT_EQ(script.run(), "");
}

TEST(Window, ScaleFactorMonitorAndNativeHandle) {
  REQUIRE_WINDOW_SYSTEM();
  WindowScript script(small_window());
  // The condition checks with EXPECT_* and returns true, so the step passes on its first check and
  // faults show as gtest failures.
  script.step("queried", nullptr, [](Window& w) {
    EXPECT_GT(w.scale_factor(), 0.0);
    const NativeWindowHandle handle = w.native_handle();
#if defined(_WIN32)
    EXPECT_NE(handle.hwnd, nullptr);
#else
    EXPECT_NE(handle.x11_display, nullptr);
    EXPECT_NE(handle.x11_window, 0U);
#endif
    auto monitor = w.current_monitor();
    EXPECT_TRUE(monitor.has_value());
    EXPECT_GT(pacing_refresh_millihertz(monitor), 0U);
    return true;
  });
  EXPECT_EQ(script.run(), "");
}

TEST(Window, MinimizeAndRestoreReportOcclusion) {
  REQUIRE_WINDOW_SYSTEM();
  if (!testing::can_minimize()) {
    GTEST_SKIP() << "no window manager to minimize windows";
  }
  WindowScript script(small_window());
  script.step(
      "minimized", [](Window& w) { w.set_minimized(true); },
      [&](Window& w) { return w.is_minimized() && script.seen(window_events::Occluded{true}); });
  script.step(
      "restored", [](Window& w) { w.set_minimized(false); },
      [&](Window& w) {
        // After restoring, the window must be back at its windowed size.
        return !w.is_minimized() && script.seen(window_events::Occluded{false}) &&
               w.inner_size() == PhysicalSize{400, 300};
      });
  EXPECT_EQ(script.run(), "");
}

TEST(Window, ResizeIncrementsSnapInteractiveResizing) {
  REQUIRE_WINDOW_SYSTEM();
  WindowScript script(small_window());
  script.step("free", nullptr, [](Window& w) {
    return testing::interactive_resize(w, {403, 301}) == PhysicalSize{403, 301};
  });
  script.step(
      "in cell steps",
      [](Window& w) {
        w.set_resize_increments(PhysicalSize{7, 15});
      },
      [](Window& w) {
        // With steps of 7 x 15, the expectation snaps 403 down to 57 × 7 = 399 and 301 down to 20
        // × 15 = 300.
        return testing::interactive_resize(w, {403, 301}) == PhysicalSize{399, 300};
      });
  // A later resize of the program's own keeps the steps.
  script.step(
      "kept after a resize",
      [](Window& w) {
        w.request_inner_size({500, 350});
      },
      [](Window& w) {
        // The window's own request lands exactly, while a drag still snaps.
        return w.inner_size() == PhysicalSize{500, 350} &&
               testing::interactive_resize(w, {403, 301}) == PhysicalSize{399, 300};
      });
  script.step(
      "free again", [](Window& w) { w.set_resize_increments(std::nullopt); },
      [](Window& w) {
        return testing::interactive_resize(w, {403, 301}) == PhysicalSize{403, 301};
      });
  EXPECT_EQ(script.run(), "");
}

TEST(Window, CursorIconAndVisibilityAndInputMethods) {
  REQUIRE_WINDOW_SYSTEM();
  using testing::SeenCursor;
  WindowScript script(small_window());
#if defined(_WIN32)
  constexpr bool kSystemStateReadable = true;
#else
  constexpr bool kSystemStateReadable = false;  // the stand-in reads neither back
#endif
  // Where the system state cannot be read, an Unknown reading counts as a match, so these steps
  // pass without checking.
  const auto cursor_is = [&](Window& w, SeenCursor expected) {
    const SeenCursor seen = testing::cursor_over_client(w);
    return seen == expected || (!kSystemStateReadable && seen == SeenCursor::Unknown);
  };
  script.step("default arrow", nullptr, [&](Window& w) { return cursor_is(w, SeenCursor::Default); });
  script.step(
      "text beam", [](Window& w) { w.set_cursor(CursorIcon::Text); },
      [&](Window& w) { return cursor_is(w, SeenCursor::Text); });
  script.step(
      "pointing hand", [](Window& w) { w.set_cursor(CursorIcon::Pointer); },
      [&](Window& w) { return cursor_is(w, SeenCursor::Pointer); });
  script.step(
      "hidden", [](Window& w) { w.set_cursor_visible(false); },
      [&](Window& w) { return cursor_is(w, SeenCursor::Hidden); });
  script.step(
      "shown again", [](Window& w) { w.set_cursor_visible(true); },
      [&](Window& w) { return cursor_is(w, SeenCursor::Pointer); });
  const auto ime_is = [&](Window& w, bool expected) {
    const std::optional<bool> enabled = testing::ime_enabled(w);
    // No reading passes only where the state cannot be read; on Win32 a missing reading fails the
    // step.
    return enabled ? *enabled == expected : !kSystemStateReadable;
  };
  script.step(
      "input methods off", [](Window& w) { w.set_ime_allowed(false); }, [&](Window& w) { return ime_is(w, false); });
  script.step(
      "input methods on",
      [](Window& w) {
        w.set_ime_allowed(true);
        w.set_ime_cursor_area({10, 20}, {16, 18});
      },
      [&](Window& w) { return ime_is(w, true); });
  // Passed to the system without a visible effect here; they must not disturb the window.
  script.step(
      "settings passed on",
      [](Window& w) {
        w.request_user_attention(true);
        w.request_user_attention(false);
        w.set_theme(Theme::Dark);
        w.set_theme(std::nullopt);
        w.set_blur(true);
        w.set_transparent(true);
        w.pre_present_notify();
      },
      [](Window& w) {
        // Passes if the window is still visible at 400 x 300 after all these calls.
        return w.is_visible() && w.inner_size() == PhysicalSize{400, 300};
      });
  EXPECT_EQ(script.run(), "");
}

// While the system's own move loop runs (the user drags the window), timed wake-ups and user events
// still reach the handler, and about_to_wait still follows them.
TEST(Window, TimersAndUserEventsKeepRunningDuringTheSystemsMoveLoop) {
  REQUIRE_WINDOW_SYSTEM();
  if (!testing::has_modal_move_loop()) {
    GTEST_SKIP() << "no modal move loop on this window system";
  }
  WindowScript script(small_window());
  // These two are captured at act time, so the conditions count only what happens after the step
  // began.
  int wakes_before = 0;
  int events_before = 0;
  script.step(
      "move loop entered", [](Window& w) { testing::start_modal_move(w); },
      [](Window& w) { return testing::in_modal_move(w); });
  script.step(
      "timed wake-ups inside it", [&](Window&) { wakes_before = script.timed_wakes(); },
      [&](Window& w) { return testing::in_modal_move(w) && script.timed_wakes() >= wakes_before + 3; });
  script.step(
      "user event inside it",
      [&](Window&) {
        events_before = script.user_events();
        script.post_from_another_thread();
      },
      [&](Window& w) { return testing::in_modal_move(w) && script.user_events() == events_before + 1; });
  script.step(
      "move loop left", [](Window& w) { testing::end_modal_move(w); },
      [](Window& w) { return !testing::in_modal_move(w); });
  EXPECT_EQ(script.run(), "");
}

#ifdef _WIN32
// A message that another thread sends is handled inside the loop's PeekMessage, on the system's
// frames: a handler that throws there must still let the procedure return, so that the system
// replies and the sender goes on; the exception then leaves run().
TEST(Window, AnExceptionOfTheHandlerLetsTheSenderOfAMessageGoOn) {
  REQUIRE_WINDOW_SYSTEM();
  // Creates a hidden window on Init and starts a thread that sends it WM_CLOSE. The CloseRequested
  // that results throws from inside the handler.
  struct Handler final : EventHandler<int> {
    void on_wake(ActiveEventLoop& loop, StartCause cause) override {
      if (cause != StartCause::Init) return;
      auto created = Window::create(loop, small_window(/*visible=*/false));
      // ASSERT_TRUE returns from on_wake on failure, leaving the window null.
      ASSERT_TRUE(created) << created.error().message;
      window = std::move(*created);
      HWND hwnd = static_cast<HWND>(window->native_handle().hwnd);
      // The time limit only turns a sender that would wait for ever into a failure.
      sender = std::thread([this, hwnd] {
        DWORD_PTR result = 0;
        // SendMessageTimeoutW blocks until the window procedure returns; it gives zero on failure
        // or on timeout, so replied is true only if the system replied.
        replied = SendMessageTimeoutW(hwnd, WM_CLOSE, 0, 0, SMTO_NORMAL, 60'000, &result) != 0;
      });
    }
    void on_window_event(ActiveEventLoop& /*loop*/, WindowId /*id*/, const WindowEvent& event) override {
      if (std::holds_alternative<window_events::CloseRequested>(event)) {
        throw std::runtime_error("closing failed");
      }
    }
    void on_user_event(ActiveEventLoop& /*loop*/, int /*event*/) override {}

    std::unique_ptr<Window> window;
    std::thread sender;
    // Atomic because the sender thread writes it while the test thread reads it after join.
    std::atomic<bool> replied{false};
  };
  auto loop = EventLoop<int>::create();
  ASSERT_TRUE(loop) << loop.error().message;
  Handler handler;
  // The exception must come out of run(); only then is the sender joined and its reply checked.
  EXPECT_THROW(static_cast<void>(loop->run(handler)), std::runtime_error);
  handler.sender.join();
  EXPECT_TRUE(handler.replied);
  // The window is destroyed after run() has returned.
  handler.window.reset();
}
#endif

}  // namespace
}  // namespace vozizu::platform
