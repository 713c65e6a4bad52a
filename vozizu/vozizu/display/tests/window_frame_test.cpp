// A display's window on the real window system (Win32 under Wine, the stand-in on Xvfb): opened with
// the display's attributes, given a GL context and surface, cleared to the background and drawn with
// a static screen, paced at the monitor's rate, then resized, recovered from a context reset or a
// lost context and drawn again; each frame is read back before it is presented. The GL display of a
// window system connection opens once at a time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vozizu/base/log_capture.h"
#include "vozizu/display/frame.h"
#include "vozizu/display/gl_frame_canvas.h"
#include "vozizu/display/gl_session.h"
#include "vozizu/display/layout.h"
#include "vozizu/display/window_gl.h"
#include "vozizu/display/window_setup.h"
#include "vozizu/platform/event_loop.h"
#include "vozizu/platform/gl_display.h"
#include "vozizu/platform/gl_testing.h"
#include "vozizu/platform/window.h"
#include "vozizu/renderer/draw/testing/atlas_glyphs.h"

namespace vozizu::display {
namespace {

using Pixel = std::array<int, 3>;

constexpr Rgb kBackground{10, 20, 30};
constexpr Rgb kRed{200, 0, 0};
constexpr Rgb kBlue{0, 0, 200};
constexpr Rgb kGreen{0, 160, 0};
constexpr CellSize kCell{10, 20};

bool window_system_available() {
#if defined(_WIN32)
  return true;
#else
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
#endif
}

Pixel pixel(Rgb c) { return {c.r, c.g, c.b}; }

// The window's real GL display, whose contexts can be lost as a driver loses them: once `lose_contexts`
// was called, making any context made before it current fails with `ContextLost` (and leaves no
// context current), while contexts made afterwards work.
class LosingDisplay final : public platform::GlDisplay {
 public:
  explicit LosingDisplay(std::unique_ptr<platform::GlDisplay> real) : real_(std::move(real)) {}

  void lose_contexts() { lost_below_ = contexts_made_; }
  int contexts_made() const { return contexts_made_; }

  platform::GlDisplayApi api() const override { return real_->api(); }
  std::string api_text() const override { return real_->api_text(); }
  bool supports_robustness() const override { return real_->supports_robustness(); }
  void* get_proc_address(const char* name) const override { return real_->get_proc_address(name); }
  std::optional<platform::GlConfig> first_config(const platform::GlConfigTemplate& config_template,
                                                 const platform::GlNativeWindow* window) override {
    return real_->first_config(config_template, window);
  }
  Result<std::unique_ptr<platform::GlContext>> create_context(const platform::GlConfig& config,
                                                              const platform::GlContextRequest& request,
                                                              const platform::GlNativeWindow* window) override {
    auto context = real_->create_context(config, request, window);
    if (!context) return context.error();
    return std::unique_ptr<platform::GlContext>(
        std::make_unique<Context>(*this, std::move(*context), contexts_made_++));
  }
  Result<std::unique_ptr<platform::GlSurface>> create_window_surface(const platform::GlConfig& config,
                                                                     const platform::GlNativeWindow& window,
                                                                     std::uint32_t width,
                                                                     std::uint32_t height) override {
    return real_->create_window_surface(config, window, width, height);
  }
  Result<std::unique_ptr<platform::GlSurface>> create_offscreen_surface(const platform::GlConfig& config,
                                                                        std::uint32_t width,
                                                                        std::uint32_t height) override {
    return real_->create_offscreen_surface(config, width, height);
  }

 private:
  class Context final : public platform::GlContext {
   public:
    Context(LosingDisplay& owner, std::unique_ptr<platform::GlContext> real, int index)
        : owner_(owner), real_(std::move(real)), index_(index) {}
    Result<void, platform::GlContextError> make_current(platform::GlSurface& surface) override {
      if (index_ >= owner_.lost_below_) return real_->make_current(surface);
      (void)real_->make_not_current();
      return platform::GlContextError{platform::GlContextError::Kind::ContextLost, "EGL_CONTEXT_LOST"};
    }
    Result<void> make_not_current() override { return real_->make_not_current(); }
    bool is_current(const platform::GlSurface& surface) const override { return real_->is_current(surface); }
    bool is_es() const override { return real_->is_es(); }
    platform::GlDisplay& display() const override { return owner_; }

   private:
    LosingDisplay& owner_;
    std::unique_ptr<platform::GlContext> real_;
    int index_;
  };

  std::unique_ptr<platform::GlDisplay> real_;
  int contexts_made_ = 0;
  int lost_below_ = 0;
};

// A frame of a window, read back just before it was presented, and what presenting it answered.
struct Frame {
  DisplaySize size;
  std::vector<std::uint8_t> pixels;
  std::string swap_error;

  Pixel at(int x, int y) const {
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  Pixel cell_centre(std::size_t line, std::size_t column) const {
    return at(static_cast<int>(size.padding_x + size.cell_width * column + size.cell_width / 2),
              static_cast<int>(size.padding_y + size.cell_height * line + size.cell_height / 2));
  }
};

// One window of a scene with its own GL context and glyphs. Each frame shows the window's colour in
// its first cell and blue in its last, on the background.
class SceneWindow {
 public:
  std::vector<Frame> frames;
  int glyph_refills = 0;
  int full_damages = 0;

  // Opens the window, hidden, at the size that shows `columns` x `lines` cells.
  Result<void> open(platform::ActiveEventLoop& loop, std::size_t columns, std::size_t lines) {
    config_.window.padding = {2, 2};
    platform::WindowAttributes attributes = window_attributes(config_.window, "display test");
    const ClientSize client = window_size_for_cells(columns, lines, kCell, config_.window.padding, 1.0f);
    attributes.inner_size = {client.width, client.height};
    auto window = platform::Window::create(loop, attributes);
    if (!window) return make_error("window: " + window.error().message);
    window_ = std::move(*window);
    return {};
  }

  platform::Window& system() { return *window_; }
  platform::GlNativeWindow native() const { return platform::gl_native_window(window_->native_handle()); }
  WindowGl& gl() { return *gl_; }

  // Gives the window a context of its own on `display`, current afterwards.
  Result<void> start_gl(platform::GlDisplay& display, const platform::GlConfig& config, std::string id) {
    const platform::GlNativeWindow window = native();
    auto context = platform::create_gl_context(display, config, &window);
    if (!context) return make_error("context: " + context.error().message);
    metrics_.average_advance = kCell.width;
    metrics_.line_height = kCell.height;
    metrics_.descent = -4;

    WindowGl::Setup setup;
    setup.display = &display;
    setup.config = config;
    setup.window = window;
    setup.window_id = std::move(id);
    // The glyphs lived in the old context's textures: new ones for the new context.
    setup.refill_glyphs = [this](renderer::TextRenderer&) {
      glyphs_->forget_textures();
      glyphs_ = std::make_unique<renderer::testing::AtlasGlyphs>(gl_->gl(), 256, metrics_);
      ++glyph_refills;
    };
    setup.mark_fully_damaged = [this] { ++full_damages; };
    auto gl = WindowGl::create(std::move(setup), std::move(*context), layout(window_->inner_size()));
    if (!gl) return make_error("gl: " + gl.error().message);
    gl_ = std::move(*gl);
    glyphs_ = std::make_unique<renderer::testing::AtlasGlyphs>(gl_->gl(), 256, metrics_);
    return {};
  }

  // Draws a frame for the window's size `inner` as the display does: the pending renderer update
  // (which makes the context current), then the frame, read back before it is presented.
  void draw(platform::PhysicalSize inner, Rgb first_cell) {
    Frame frame;
    frame.size = layout(inner);
    gl_->set_size(frame.size);
    std::optional<RendererUpdate> update = RendererUpdate{true, false};
    process_renderer_update(*gl_, update);
    FrameContents contents;
    contents.config = &config_;
    contents.size = frame.size;
    contents.background = kBackground;
    contents.cells = {cell(0, 0, first_cell), cell(frame.size.screen_lines - 1, frame.size.columns - 1, kBlue)};
    GlFrameCanvas canvas(
        {&gl_->renderer(), &gl_->text(), &gl_->rects(), glyphs_.get(), metrics_, [this] { read_back(); },
         [this] {
           Result<void> swapped = gl_->surface().swap_buffers();
           if (!swapped) frames.back().swap_error = swapped.error().message;
           return swapped;
         }},
        frame.size);
    DamageTracker damage(frame.size.screen_lines, frame.size.columns);
    Meter meter;
    frames.push_back(std::move(frame));
    draw_frame(canvas, damage, meter, contents, [] { return FrameTimer::Clock::now(); });
  }
  void draw(Rgb first_cell) { draw(window_->inner_size(), first_cell); }

  // As the display is dropped: its context made current, the GL objects dropped, then the window.
  // Whatever was opened of it: a scene that failed half-way closes it too.
  void close() {
    if (gl_) make_current(*gl_);
    glyphs_.reset();
    gl_.reset();
    window_.reset();
  }

 private:
  DisplaySize layout(platform::PhysicalSize inner) const {
    return compute_layout({static_cast<float>(inner.width), static_cast<float>(inner.height), 1.0f, kCell,
                           config_.window.padding, false});
  }

  // Just before the frame is presented: what the current surface's back buffer holds. Pixels the read
  // cannot reach (past the edge of a smaller surface drawn by mistake) keep a value no frame draws.
  void read_back() {
    Frame& frame = frames.back();
    const int width = static_cast<int>(frame.size.width);
    const int height = static_cast<int>(frame.size.height);
    gl_->renderer().finish();
    frame.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0x5A);
    gl_->gl().glPixelStorei(gl::GL_PACK_ALIGNMENT, 1);
    gl_->gl().glReadPixels(0, 0, width, height, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, frame.pixels.data());
  }

  static RenderableCell cell(std::size_t line, std::size_t column, Rgb bg) {
    RenderableCell out;
    out.point = {line, column};
    out.bg = bg;
    out.bg_alpha = 1;
    return out;
  }

  config::UiConfig config_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<WindowGl> gl_;
  renderer::FontMetrics metrics_;
  std::unique_ptr<renderer::testing::AtlasGlyphs> glyphs_;
};

// The GL display of a scene, opened with its first window. The scene ends it, after its windows, before
// its loop ends, as the program does: the display was made on the loop's window system connection.
Result<std::unique_ptr<LosingDisplay>> open_gl_display(const SceneWindow& first, platform::GlConfig& config) {
#if !defined(_WIN32)
  // Mesa unloads its driver with its last display, and the leak check at exit can then name neither the
  // driver's allocations nor the module they came from. The headless display the off-screen GL tests
  // share stays open until the process ends, and the driver with it.
  if (auto offscreen = platform::OffscreenGl::open(1, 1); !offscreen) {
    return make_error("headless display: " + offscreen.error().message);
  }
#endif
  const platform::GlNativeWindow native = first.native();
  auto display = platform::create_gl_display(&native, false);
  if (!display) return make_error("display: " + display.error().message);
  auto opened = std::make_unique<LosingDisplay>(std::move(*display));
  auto picked = platform::pick_gl_config(*opened, &native);
  if (!picked) return make_error("config: " + picked.error().message);
  config = *picked;
  return opened;
}

// What happens to the context before the second frame.
enum class Recovery { Reset, Lost };

// Runs on the event loop: opens the window and its GL objects at start, draws, asks for a new size,
// draws again when it arrives, then ends the loop. Failures are recorded, not thrown.
class WindowScene final : public platform::EventHandler<int> {
 public:
  explicit WindowScene(Recovery recovery) : recovery_(recovery) {}

  std::string failure;
  SceneWindow window;
  int contexts_made = 0;
  // The delay before the second frame, paced by the window's monitor.
  std::chrono::microseconds first_timeout{-1};
  FrameTimer frame_timer{FrameTimer::Clock::now()};

  void on_wake(platform::ActiveEventLoop& loop, platform::StartCause cause) override {
    if (cause == platform::StartCause::Init) {
      if (Result<void> opened = open(loop); !opened) {
        failure = opened.error().message;
        loop.exit();
        return;
      }
      window.draw(kRed);
      platform::Window& system = window.system();
      system.set_visible(true);
      first_timeout = next_frame_timeout(frame_timer, platform::pacing_refresh_millihertz(system.current_monitor()),
                                         FrameTimer::Clock::now());
      system.request_inner_size(kResized);
      loop.wait_until(platform::LoopClock::now() + std::chrono::seconds(10));
    } else if (cause == platform::StartCause::ResumeTimeReached) {
      failure = "no Resized event for the new size";
      window.close();
      loop.exit();
    }
  }

  void on_window_event(platform::ActiveEventLoop& loop, platform::WindowId,
                       const platform::WindowEvent& event) override {
    const auto* resized = std::get_if<platform::window_events::Resized>(&event);
    if (resized == nullptr || window.frames.size() != 1) return;
    if (resized->width != kResized.width || resized->height != kResized.height) return;
    if (recovery_ == Recovery::Reset) {
      fake_context_reset();
    } else {
      lose_context();
    }
    window.draw({resized->width, resized->height}, kRed);
    contexts_made = gl_display_->contexts_made();
    window.close();
    loop.exit();
  }
  void on_user_event(platform::ActiveEventLoop&, int) override {}
  // Whatever is left of the window's GL objects, then the display, ends while the loop's window system
  // connection is still open.
  void on_exit(platform::ActiveEventLoop&) override {
    window.close();
    gl_display_.reset();
  }

  static constexpr platform::PhysicalSize kResized{300, 200};

 private:
  Result<void> open(platform::ActiveEventLoop& loop) {
    if (Result<void> opened = window.open(loop, 16, 4); !opened) return opened;
    platform::GlConfig config;
    auto display = open_gl_display(window, config);
    if (!display) return display.error();
    gl_display_ = std::move(*display);
    return window.start_gl(*gl_display_, config, "WindowId(1)");
  }

  // A reset as the driver reports it: the next frame's make-current replaces the context and the
  // renderer and refills the glyphs.
  void fake_context_reset() {
    window.gl().fake_context_reset();
    make_current(window.gl());
  }

  // A lost context as the driver reports it: the window's context is released (another window drew
  // last), and making it current again fails; the next frame replaces it.
  void lose_context() {
    make_not_current(window.gl());
    gl_display_->lose_contexts();
  }

  Recovery recovery_;
  std::unique_ptr<LosingDisplay> gl_display_;
};

// Which of the two windows is closed first.
enum class Closing { First, Second };

// Two windows on one GL display, each with its own context, opened as the application opens them (every
// context released before the next window is made): they draw in turns, the first one recovers from a
// reset in between, then one closes and the other draws on.
class TwoWindowScene final : public platform::EventHandler<int> {
 public:
  explicit TwoWindowScene(Closing closing) : closing_(closing) {}

  std::string failure;
  SceneWindow first;   // 16 x 4 cells, red in its first cell
  SceneWindow second;  // 24 x 6 cells, green in its first cell: larger, so that a frame drawn into the
                       // first window's surface by mistake cannot be read back whole
  int contexts_made = 0;

  void on_wake(platform::ActiveEventLoop& loop, platform::StartCause cause) override {
    if (cause != platform::StartCause::Init) return;
    if (Result<void> opened = open(loop); !opened) {
      failure = opened.error().message;
      loop.exit();
      return;
    }
    first.system().set_visible(true);
    second.system().set_visible(true);
    first.draw(kRed);
    second.draw(kGreen);
    first.draw(kRed);
    second.draw(kGreen);

    // A reset of the first window's context replaces its context alone.
    make_current(first.gl());
    first.gl().fake_context_reset();
    make_current(first.gl());
    first.draw(kRed);
    second.draw(kGreen);
    contexts_made = gl_display_->contexts_made();

    if (closing_ == Closing::First) {
      first.close();
      second.draw(kGreen);
      second.close();
    } else {
      second.close();
      first.draw(kRed);
      first.close();
    }
    loop.exit();
  }
  void on_window_event(platform::ActiveEventLoop&, platform::WindowId, const platform::WindowEvent&) override {}
  void on_user_event(platform::ActiveEventLoop&, int) override {}
  void on_exit(platform::ActiveEventLoop&) override {
    first.close();
    second.close();
    gl_display_.reset();
  }

 private:
  Result<void> open(platform::ActiveEventLoop& loop) {
    if (Result<void> opened = first.open(loop, 16, 4); !opened) return opened;
    if (Result<void> opened = second.open(loop, 24, 6); !opened) return opened;
    platform::GlConfig config;
    auto display = open_gl_display(first, config);
    if (!display) return display.error();
    gl_display_ = std::move(*display);
    if (Result<void> started = first.start_gl(*gl_display_, config, "WindowId(1)"); !started) return started;
    make_not_current(first.gl());
    return second.start_gl(*gl_display_, config, "WindowId(2)");
  }

  Closing closing_;
  std::unique_ptr<LosingDisplay> gl_display_;
};

// A window's GL display, a second one asked for on the same window while it is open, then the first
// display ended and a new one opened on the same window system connection; the window draws a frame
// after each.
class DisplayPerConnectionScene final : public platform::EventHandler<int> {
 public:
  std::string failure;
  SceneWindow window;
  // What opening the second display answered: empty when it opened.
  std::string second_display_error;

  void on_wake(platform::ActiveEventLoop& loop, platform::StartCause cause) override {
    if (cause != platform::StartCause::Init) return;
    if (Result<void> ran = run(loop); !ran) failure = ran.error().message;
    loop.exit();
  }
  void on_window_event(platform::ActiveEventLoop&, platform::WindowId, const platform::WindowEvent&) override {}
  void on_user_event(platform::ActiveEventLoop&, int) override {}
  void on_exit(platform::ActiveEventLoop&) override {
    window.close();
    gl_display_.reset();
  }

 private:
  Result<void> run(platform::ActiveEventLoop& loop) {
    if (Result<void> opened = open(loop); !opened) return opened;
    {
      const platform::GlNativeWindow native = window.native();
      auto second = platform::create_gl_display(&native, false);
      if (!second) second_display_error = second.error().message;
    }
    window.draw(kRed);

    window.close();
    gl_display_.reset();
    if (Result<void> opened = open(loop); !opened) return make_error("again: " + opened.error().message);
    window.draw(kRed);
    window.close();
    return {};
  }

  Result<void> open(platform::ActiveEventLoop& loop) {
    if (Result<void> opened = window.open(loop, 16, 4); !opened) return opened;
    platform::GlConfig config;
    auto display = open_gl_display(window, config);
    if (!display) return display.error();
    gl_display_ = std::move(*display);
    return window.start_gl(*gl_display_, config, "WindowId(1)");
  }

  std::unique_ptr<LosingDisplay> gl_display_;
};

// What the frames of one window must show: its colour in the first cell, blue in the last, the
// background between, and a successful swap.
void expect_own_frames(const SceneWindow& window, Rgb colour, std::size_t frames) {
  ASSERT_EQ(window.frames.size(), frames);
  for (std::size_t i = 0; i < frames; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const Frame& frame = window.frames[i];
    EXPECT_EQ(frame.swap_error, "");
    EXPECT_EQ(frame.cell_centre(0, 0), pixel(colour));
    EXPECT_EQ(frame.cell_centre(frame.size.screen_lines - 1, frame.size.columns - 1), pixel(kBlue));
    EXPECT_EQ(frame.cell_centre(1, 2), pixel(kBackground));
  }
}

TEST(DisplayWindow, TwoWindowsDrawIntoTheirOwnSurfacesAndOutliveEachOther) {
  if (!window_system_available()) GTEST_SKIP() << "no window system (DISPLAY unset)";
  for (const Closing closing : {Closing::First, Closing::Second}) {
    SCOPED_TRACE(closing == Closing::First ? "the first window closes" : "the second window closes");
    // At the debug level the contexts are debug contexts and the renderers report GL errors as records.
    log::ScopedCapture capture(log::Level::Debug);
    auto loop = platform::EventLoop<int>::create();
    ASSERT_TRUE(loop) << loop.error().message;
    TwoWindowScene scene(closing);
    const Result<void> ran = loop->run(scene);
    ASSERT_TRUE(ran) << ran.error().message;
    ASSERT_EQ(scene.failure, "");

    EXPECT_EQ(scene.first.frames.front().size.columns, 16u);
    EXPECT_EQ(scene.second.frames.front().size.columns, 24u);
    expect_own_frames(scene.first, kRed, closing == Closing::First ? 3 : 4);
    expect_own_frames(scene.second, kGreen, closing == Closing::First ? 4 : 3);

    // The reset replaced the first window's context and refilled its glyphs; the second kept its own.
    EXPECT_EQ(scene.contexts_made, 3);
    EXPECT_EQ(scene.first.glyph_refills, 1);
    EXPECT_EQ(scene.second.glyph_refills, 0);

    std::vector<std::string> gl_errors;
    for (const log::CapturedRecord& record : capture.records()) {
      if (record.text.starts_with("[gl_render]")) gl_errors.push_back(record.text);
    }
    EXPECT_THAT(gl_errors, ::testing::IsEmpty());
  }
}

TEST(DisplayWindow, ClearsDrawsResizesRecoversAndRedraws) {
  if (!window_system_available()) GTEST_SKIP() << "no window system (DISPLAY unset)";
  for (const Recovery recovery : {Recovery::Reset, Recovery::Lost}) {
    SCOPED_TRACE(recovery == Recovery::Reset ? "context reset" : "context lost");
    auto loop = platform::EventLoop<int>::create();
    ASSERT_TRUE(loop) << loop.error().message;
    WindowScene scene(recovery);
    const Result<void> ran = loop->run(scene);
    ASSERT_TRUE(ran) << ran.error().message;
    ASSERT_EQ(scene.failure, "");
    ASSERT_EQ(scene.window.frames.size(), 2u);

    // The window opened at the size that shows 16 x 4 cells.
    const Frame& first = scene.window.frames[0];
    EXPECT_EQ(first.size.width, 2 * 2 + 16 * 10.0f);
    EXPECT_EQ(first.size.height, 2 * 38 + 4 * 20.0f);
    EXPECT_EQ(first.size.columns, 16u);
    EXPECT_EQ(first.size.screen_lines, 4u);
    EXPECT_EQ(first.cell_centre(0, 0), pixel(kRed));
    EXPECT_EQ(first.cell_centre(3, 15), pixel(kBlue));
    EXPECT_EQ(first.cell_centre(2, 7), pixel(kBackground));
    EXPECT_EQ(first.at(1, 100), pixel(kBackground));

    // Xvfb reports a refresh rate of 0 and Wine's virtual screen 60 Hz: both pace at 60 Hz, and the
    // first frame waits one whole interval.
    EXPECT_EQ(scene.first_timeout, std::chrono::microseconds(16'666));

    // Before the second frame the context was reset or lost: replaced by a second one, the glyphs
    // refilled once, the frame fully damaged, and the new renderer draws the same screen.
    EXPECT_EQ(scene.contexts_made, 2);
    EXPECT_EQ(scene.window.glyph_refills, 1);
    EXPECT_EQ(scene.window.full_damages, 1);

    // After the resize the grid is larger and the last cell moved with it.
    const Frame& second = scene.window.frames[1];
    EXPECT_EQ(second.size.width, 300.0f);
    EXPECT_EQ(second.size.columns, 29u);
    EXPECT_EQ(second.size.screen_lines, 6u);
    EXPECT_EQ(second.cell_centre(0, 0), pixel(kRed));
    EXPECT_EQ(second.cell_centre(5, 28), pixel(kBlue));
    EXPECT_EQ(second.cell_centre(3, 15), pixel(kBackground));
  }
}

// EGL keeps one display per native display for the whole process: a second GL display on the
// connection of an open one is refused, as its end would end the first one's display. Once the first
// has ended, the connection's display opens again. WGL has no display of its own: a second one opens,
// and its end leaves the first alone.
TEST(DisplayWindow, TheGlDisplayOfAConnectionOpensOnceAtATime) {
  if (!window_system_available()) GTEST_SKIP() << "no window system (DISPLAY unset)";
  auto loop = platform::EventLoop<int>::create();
  ASSERT_TRUE(loop) << loop.error().message;
  DisplayPerConnectionScene scene;
  const Result<void> ran = loop->run(scene);
  ASSERT_TRUE(ran) << ran.error().message;
  ASSERT_EQ(scene.failure, "");
#if defined(_WIN32)
  EXPECT_EQ(scene.second_display_error, "");
#else
  EXPECT_EQ(scene.second_display_error, "the EGL display of this native display is open already");
#endif
  expect_own_frames(scene.window, kRed, 2);
}

}  // namespace
}  // namespace vozizu::display
