// The drawn title bar on a real window (Win32 under Wine, GLFW on Xvfb): clicks sent as system mouse
// messages reach mouse input through the window's events and work the window. The loop runs until
// each step's condition holds, checked after every batch of events and every 10 ms; a step that does
// not complete within 10 seconds fails the test.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mouse/tests/fake_mouse_context.h"
#include "tests/window_test_driver.h"
#include "vozizu/mouse/mouse_input.h"
#include "vozizu/platform/event_loop.h"
#include "vozizu/platform/window.h"

namespace vozizu::mouse {
namespace {

using platform::ActiveEventLoop;
using platform::LoopClock;
using platform::Window;
using platform::WindowEvent;
using platform::WindowId;

constexpr auto kStepTimeout = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Mouse input's context over a real window: the geometry is the window's, the title bar's buttons
// run the window's own operations.
class RealWindowContext : public testing::FakeMouseContext {
 public:
  Window* window = nullptr;

  MouseGeometry geometry() const override {
    const platform::PhysicalSize size = window->inner_size();
    return MouseGeometry{size.width, size.height, 10.0F, 20.0F, 5.0F, 36.0F, 10, 30};
  }
  void toggle_maximized() override {
    window->set_maximized(!window->is_maximized());
    FakeMouseContext::toggle_maximized();
  }
};

class TitleBarScript final : public platform::EventHandler<int> {
 public:
  struct Step {
    std::string name;
    std::function<void(Window&)> act;
    std::function<bool(Window&)> done;
  };

  void step(std::string name, std::function<void(Window&)> act, std::function<bool(Window&)> done) {
    steps_.push_back({std::move(name), std::move(act), std::move(done)});
  }

  std::string run() {
    auto loop = platform::EventLoop<int>::create();
    if (!loop) {
      return "event loop: " + loop.error().message;
    }
    Result<void> ran = loop->run(*this);
    if (!ran) {
      return "run: " + ran.error().message;
    }
    return failure_;
  }

  RealWindowContext context;
  Mouse mouse;

  void on_wake(ActiveEventLoop& loop, platform::StartCause cause) override {
    if (cause != platform::StartCause::Init) {
      if (LoopClock::now() >= deadline_) {
        fail(loop, "step \"" + steps_[current_].name + "\" did not complete");
      }
      return;
    }
    platform::WindowAttributes attributes;
    attributes.title = "title bar test";
    attributes.inner_size = {400, 300};
    attributes.position = platform::PhysicalPosition{40, 60};
    attributes.decorations = false;
    auto window = Window::create(loop, attributes);
    if (!window) {
      fail(loop, "window creation: " + window.error().message);
      return;
    }
    window_ = std::move(window).value();
    context.window = window_.get();
    loop.wait_until(LoopClock::now() + kPollInterval);
    begin_step(0);
  }

  void on_window_event(ActiveEventLoop& /*loop*/, WindowId id, const WindowEvent& event) override {
    if (window_ && id == window_->id()) {
      handle_mouse_event(context, mouse, event);
    }
  }

  void on_user_event(ActiveEventLoop& /*loop*/, int /*event*/) override {}

  void about_to_wait(ActiveEventLoop& loop) override {
    if (!window_ || loop.exiting()) {
      return;
    }
    while (current_ < steps_.size() && steps_[current_].done(*window_)) {
      begin_step(current_ + 1);
    }
    if (current_ == steps_.size()) {
      window_.reset();
      loop.exit();
      return;
    }
    loop.wait_until(std::min(deadline_, LoopClock::now() + kPollInterval));
  }

  void on_exit(ActiveEventLoop& /*loop*/) override { window_.reset(); }

 private:
  void begin_step(std::size_t index) {
    current_ = index;
    deadline_ = LoopClock::now() + kStepTimeout;
    if (current_ < steps_.size() && steps_[current_].act) {
      steps_[current_].act(*window_);
    }
  }

  void fail(ActiveEventLoop& loop, std::string why) {
    std::string calls;
    for (const std::string& call : context.calls) {
      calls += " " + call;
    }
    failure_ = std::move(why) + "; calls:" + calls;
    window_.reset();
    loop.exit();
  }

  std::vector<Step> steps_;
  std::size_t current_ = 0;
  LoopClock::time_point deadline_;
  std::unique_ptr<Window> window_;
  std::string failure_;
};

// A left click on the title bar, `from_right` pixels left of the window's right edge.
void click_title_bar(Window& window, int from_right) {
  const int x = static_cast<int>(window.inner_size().width) - from_right;
  platform::testing::move_mouse(window, x, 10);
  platform::testing::press_button(window, platform::testing::TestButton::Left, true, x, 10);
  platform::testing::press_button(window, platform::testing::TestButton::Left, false, x, 10);
}

bool contains(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(TitleBarOnARealWindow, MaximizeButtonTogglesAndCloseButtonAsksToClose) {
  if (!platform::testing::window_system_available()) {
    GTEST_SKIP() << "no window system (DISPLAY unset)";
  }
  TitleBarScript script;
  script.step("shown", nullptr, [](Window& w) { return w.is_visible(); });
  // The maximize button lies between 45 and 88 pixels from the right edge.
  script.step(
      "maximized", [](Window& w) { click_title_bar(w, 60); }, [](Window& w) { return w.is_maximized(); });
  script.step(
      "restored", [](Window& w) { click_title_bar(w, 60); },
      [](Window& w) {
        return !w.is_maximized() && w.inner_size() == platform::PhysicalSize{400, 300};
      });
  script.step(
      "close asked", [](Window& w) { click_title_bar(w, 20); },
      [&script](Window&) { return contains(script.context.calls, "close"); });
  EXPECT_EQ(script.run(), "");
  EXPECT_TRUE(script.context.selections.empty());
}

}  // namespace
}  // namespace vozizu::mouse
