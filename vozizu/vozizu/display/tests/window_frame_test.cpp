// A display's window on the real window system (Win32 under Wine, the stand-in on Xvfb): opened with
// the display's attributes, given a GL context and surface, cleared to the background and drawn with
// a static screen, paced at the monitor's rate, then resized, recovered from a context reset or a
// lost context and drawn again; each frame is read back before it is presented.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vozizu/display/frame.h"
#include "vozizu/display/gl_frame_canvas.h"
#include "vozizu/display/gl_session.h"
#include "vozizu/display/layout.h"
#include "vozizu/display/window_gl.h"
#include "vozizu/display/window_setup.h"
#include "vozizu/platform/event_loop.h"
#include "vozizu/platform/gl_display.h"
#include "vozizu/platform/window.h"
#include "vozizu/renderer/draw/testing/atlas_glyphs.h"

namespace vozizu::display {
namespace {

using Pixel = std::array<int, 3>;

constexpr Rgb kBackground{10, 20, 30};
constexpr Rgb kRed{200, 0, 0};
constexpr Rgb kBlue{0, 0, 200};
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

// What happens to the context before the second frame.
enum class Recovery { Reset, Lost };

// Runs on the event loop: opens the window and its GL objects at start, draws, asks for a new size,
// draws again when it arrives, then ends the loop. Failures are recorded, not thrown.
class WindowScene final : public platform::EventHandler<int> {
 public:
  struct Frame {
    DisplaySize size;
    std::vector<std::uint8_t> pixels;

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

  explicit WindowScene(Recovery recovery) : recovery_(recovery) {}

  std::string failure;
  std::vector<Frame> frames;
  int contexts_made = 0;
  int glyph_refills = 0;
  int full_damages = 0;
  // The delay before the second frame, paced by the window's monitor.
  std::chrono::microseconds first_timeout{-1};
  FrameTimer frame_timer{FrameTimer::Clock::now()};

  void on_wake(platform::ActiveEventLoop& loop, platform::StartCause cause) override {
    if (cause == platform::StartCause::Init) {
      if (!open(loop)) {
        loop.exit();
        return;
      }
      draw(window_->inner_size());
      window_->set_visible(true);
      first_timeout = next_frame_timeout(frame_timer, platform::pacing_refresh_millihertz(window_->current_monitor()),
                                         FrameTimer::Clock::now());
      window_->request_inner_size(kResized);
      loop.wait_until(platform::LoopClock::now() + std::chrono::seconds(10));
    } else if (cause == platform::StartCause::ResumeTimeReached) {
      failure = "no Resized event for the new size";
      close();
      loop.exit();
    }
  }

  void on_window_event(platform::ActiveEventLoop& loop, platform::WindowId,
                       const platform::WindowEvent& event) override {
    const auto* resized = std::get_if<platform::window_events::Resized>(&event);
    if (resized == nullptr || frames.size() != 1) return;
    if (resized->width != kResized.width || resized->height != kResized.height) return;
    if (recovery_ == Recovery::Reset) {
      fake_context_reset();
    } else {
      lose_context();
    }
    draw({resized->width, resized->height});
    contexts_made = gl_display_->contexts_made();
    close();
    loop.exit();
  }
  void on_user_event(platform::ActiveEventLoop&, int) override {}

  static constexpr platform::PhysicalSize kResized{300, 200};

 private:
  bool fail(std::string text) {
    failure = std::move(text);
    return false;
  }

  bool open(platform::ActiveEventLoop& loop) {
    config_.window.padding = {2, 2};
    platform::WindowAttributes attributes = window_attributes(config_.window, "display test");
    const ClientSize client = window_size_for_cells(16, 4, kCell, config_.window.padding, 1.0f);
    attributes.inner_size = {client.width, client.height};
    auto window = platform::Window::create(loop, attributes);
    if (!window) return fail("window: " + window.error().message);
    window_ = std::move(*window);
    const platform::GlNativeWindow native = platform::gl_native_window(window_->native_handle());
    auto display = platform::create_gl_display(&native, false);
    if (!display) return fail("display: " + display.error().message);
    gl_display_ = std::make_unique<LosingDisplay>(std::move(*display));
    auto config = platform::pick_gl_config(*gl_display_, &native);
    if (!config) return fail("config: " + config.error().message);
    auto context = platform::create_gl_context(*gl_display_, *config, &native);
    if (!context) return fail("context: " + context.error().message);
    metrics_.average_advance = kCell.width;
    metrics_.line_height = kCell.height;
    metrics_.descent = -4;

    WindowGl::Setup setup;
    setup.display = gl_display_.get();
    setup.config = *config;
    setup.window = native;
    setup.window_id = "WindowId(1)";
    // The glyphs lived in the old context's textures: new ones for the new context.
    setup.refill_glyphs = [this](renderer::TextRenderer&) {
      glyphs_ = std::make_unique<renderer::testing::AtlasGlyphs>(gl_->gl(), 256, metrics_);
      ++glyph_refills;
    };
    setup.mark_fully_damaged = [this] { ++full_damages; };
    const platform::PhysicalSize inner = window_->inner_size();
    auto gl = WindowGl::create(std::move(setup), std::move(*context),
                               compute_layout({static_cast<float>(inner.width), static_cast<float>(inner.height), 1.0f,
                                               kCell, config_.window.padding, false}));
    if (!gl) return fail("gl: " + gl.error().message);
    gl_ = std::move(*gl);
    glyphs_ = std::make_unique<renderer::testing::AtlasGlyphs>(gl_->gl(), 256, metrics_);
    return true;
  }

  // A reset as the driver reports it: the next frame's make-current replaces the context and the
  // renderer and refills the glyphs.
  void fake_context_reset() {
    gl_->fake_context_reset();
    make_current(*gl_);
  }

  // A lost context as the driver reports it: the window's context is released (another window drew
  // last), and making it current again fails; the next frame replaces it.
  void lose_context() {
    make_not_current(*gl_);
    gl_display_->lose_contexts();
  }

  void draw(platform::PhysicalSize inner) {
    Frame frame;
    frame.size = compute_layout({static_cast<float>(inner.width), static_cast<float>(inner.height), 1.0f, kCell,
                                 config_.window.padding, false});
    gl_->set_size(frame.size);
    std::optional<RendererUpdate> update = RendererUpdate{true, false};
    process_renderer_update(*gl_, update);
    FrameContents contents;
    contents.config = &config_;
    contents.size = frame.size;
    contents.background = kBackground;
    contents.cells = {cell(0, 0, kRed), cell(frame.size.screen_lines - 1, frame.size.columns - 1, kBlue)};
    GlFrameCanvas canvas({&gl_->renderer(), &gl_->text(), &gl_->rects(), glyphs_.get(), metrics_,
                          [this] { read_back(); }, [this] { return gl_->surface().swap_buffers(); }},
                         frame.size);
    DamageTracker damage(frame.size.screen_lines, frame.size.columns);
    Meter meter;
    frames.push_back(std::move(frame));
    draw_frame(canvas, damage, meter, contents, [] { return FrameTimer::Clock::now(); });
  }

  // Just before the frame is presented: what the back buffer holds.
  void read_back() {
    Frame& frame = frames.back();
    const int width = static_cast<int>(frame.size.width);
    const int height = static_cast<int>(frame.size.height);
    gl_->renderer().finish();
    frame.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    gl_->gl().glPixelStorei(gl::GL_PACK_ALIGNMENT, 1);
    gl_->gl().glReadPixels(0, 0, width, height, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, frame.pixels.data());
  }

  void close() {
    make_current(*gl_);
    glyphs_.reset();
    gl_.reset();
    // The GL display stays open until the process ends, as the program's does: closing Mesa's last
    // display unloads its driver and leaves its allocations without a module to name them by.
    static auto* open_displays = new std::vector<std::unique_ptr<platform::GlDisplay>>;
    open_displays->push_back(std::move(gl_display_));
    window_.reset();
  }

  static RenderableCell cell(std::size_t line, std::size_t column, Rgb bg) {
    RenderableCell out;
    out.point = {line, column};
    out.bg = bg;
    out.bg_alpha = 1;
    return out;
  }

  Recovery recovery_;
  config::UiConfig config_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<LosingDisplay> gl_display_;
  std::unique_ptr<WindowGl> gl_;
  renderer::FontMetrics metrics_;
  std::unique_ptr<renderer::testing::AtlasGlyphs> glyphs_;
};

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
    ASSERT_EQ(scene.frames.size(), 2u);

    // The window opened at the size that shows 16 x 4 cells.
    const WindowScene::Frame& first = scene.frames[0];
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
    EXPECT_EQ(scene.glyph_refills, 1);
    EXPECT_EQ(scene.full_damages, 1);

    // After the resize the grid is larger and the last cell moved with it.
    const WindowScene::Frame& second = scene.frames[1];
    EXPECT_EQ(second.size.width, 300.0f);
    EXPECT_EQ(second.size.columns, 29u);
    EXPECT_EQ(second.size.screen_lines, 6u);
    EXPECT_EQ(second.cell_centre(0, 0), pixel(kRed));
    EXPECT_EQ(second.cell_centre(5, 28), pixel(kBlue));
    EXPECT_EQ(second.cell_centre(3, 15), pixel(kBackground));
  }
}

}  // namespace
}  // namespace vozizu::display
