// The GL set-up's order of attempts, against a display that records what it is asked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vozizu/base/log_capture.h"
#include "vozizu/platform/gl_display.h"

namespace vozizu::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Context handed out by FakeDisplay; it keeps the request it was made from, so is_es tells whether
// the successful attempt was an ES one.
class FakeContext final : public GlContext {
 public:
  FakeContext(GlDisplay& display, GlContextRequest made) : display_(display), request(made) {}
  Result<void, GlContextError> make_current(GlSurface&) override { return {}; }
  Result<void> make_not_current() override { return {}; }
  bool is_current(const GlSurface&) const override { return false; }
  bool is_es() const override { return request.attempt.api == GlClientApi::OpenGlEs; }
  GlDisplay& display() const override { return display_; }

  GlDisplay& display_;
  GlContextRequest request;
};

// Records every config template, context request and window surface size it receives;
// yielding_templates and succeed_at choose, by zero-based call index, which calls succeed.
class FakeDisplay final : public GlDisplay {
 public:
  GlDisplayApi api() const override { return GlDisplayApi::Egl; }
  std::string api_text() const override { return "EGL 1.5"; }
  bool supports_robustness() const override { return robustness; }
  void* get_proc_address(const char*) const override { return nullptr; }

  std::optional<GlConfig> first_config(const GlConfigTemplate& config_template, const GlNativeWindow*) override {
    // The template's position in the ask order is checked against yielding_templates, and 100 plus
    // it becomes the config handle, e.g. the third template asked gives handle 102.
    const int index = static_cast<int>(asked_templates.size());
    asked_templates.push_back(config_template);
    if (!yielding_templates.contains(index)) return std::nullopt;
    GlConfigInfo info;
    info.buffer_type = "Some(Rgb { r_size: 8, g_size: 8, b_size: 8 })";
    // Alpha size echoes the template, so the logged config shows which template won.
    info.alpha_size = config_template.alpha_bits;
    info.hardware_accelerated = true;
    info.config_api = "Api(OPENGL | GLES2)";
    return GlConfig{this, static_cast<std::uintptr_t>(100 + index), info};
  }

  Result<std::unique_ptr<GlContext>> create_context(const GlConfig&, const GlContextRequest& request,
                                                    const GlNativeWindow*) override {
    requests.push_back(request);
    // requests.size() - 1 is this attempt's zero-based index; failures name the one-based count,
    // so the sixth failure reads "attempt 6 failed".
    if (succeed_at && *succeed_at == requests.size() - 1) {
      return std::unique_ptr<GlContext>(std::make_unique<FakeContext>(*this, request));
    }
    return Error{"attempt " + std::to_string(requests.size()) + " failed"};
  }

  Result<std::unique_ptr<GlSurface>> create_window_surface(const GlConfig&, const GlNativeWindow&, std::uint32_t width,
                                                           std::uint32_t height) override {
    // Only the requested sizes matter to the tests; the surface itself always fails.
    surface_sizes.emplace_back(width, height);
    return Error{"no surfaces here"};
  }
  Result<std::unique_ptr<GlSurface>> create_offscreen_surface(const GlConfig&, std::uint32_t, std::uint32_t) override {
    return Error{"no surfaces here"};
  }

  // robustness answers supports_robustness; succeed_at, when set, is the zero-based request that
  // succeeds.
  bool robustness = false;
  std::set<int> yielding_templates;
  std::optional<std::size_t> succeed_at;
  std::vector<GlConfigTemplate> asked_templates;
  std::vector<GlContextRequest> requests;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> surface_sizes;
};

// The three attempts create_gl_context is expected to make, in the order the tests list them.
constexpr GlContextAttempt kCore33{GlClientApi::OpenGl, 3, 3, GlProfile::Core};
constexpr GlContextAttempt kEs20{GlClientApi::OpenGlEs, 2, 0, GlProfile::Core};
constexpr GlContextAttempt kCompat21{GlClientApi::OpenGl, 2, 1, GlProfile::Compatibility};

// Each case lists the template indices that yield; the expected handle is 100 plus the first
// yielding index, and expected_asks is that index plus one, since asking stops at the first yield.
TEST(GlConfigPick, FirstTemplateThatYieldsWins) {
  struct Case {
    std::set<int> yielding;
    std::uintptr_t expected_handle;
    std::size_t expected_asks;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, 100, 1},  // 8-bit transparent first
      {{2, 3}, 102, 3},        // no transparent configurations: 8-bit opaque
      {{3}, 103, 4},           // only 10-bit opaque
      {{1, 2}, 101, 2},
  };
  for (const Case& c : cases) {
    FakeDisplay display;
    display.yielding_templates = c.yielding;
    auto config = pick_gl_config(display, nullptr);
    ASSERT_TRUE(config.ok());
    EXPECT_EQ(config->handle, c.expected_handle);
    EXPECT_EQ(display.asked_templates.size(), c.expected_asks);
  }
}

// With no template yielding, all four are asked: 8 colour bits with 8 alpha bits, then 10 with 2,
// each first transparent and then opaque, after which picking fails.
TEST(GlConfigPick, TemplatesAreAskedInOrderWithTheirSizes) {
  FakeDisplay display;
  auto config = pick_gl_config(display, nullptr);
  ASSERT_FALSE(config.ok());
  EXPECT_EQ(config.error().message, "failed to find suitable GL configuration.");
  ASSERT_EQ(display.asked_templates.size(), 4u);
  const GlConfigTemplate expected[] = {{8, 8, true}, {10, 2, true}, {8, 8, false}, {10, 2, false}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(display.asked_templates[i].color_bits, expected[i].color_bits) << i;
    EXPECT_EQ(display.asked_templates[i].alpha_bits, expected[i].alpha_bits) << i;
    EXPECT_EQ(display.asked_templates[i].transparent, expected[i].transparent) << i;
  }
}

// The picked configuration is logged under the renderer's platform target when debug records are
// captured; at Info the same pick logs nothing.
TEST(GlConfigPick, LogsThePickedConfigurationAtDebugOnly) {
  {
    log::ScopedCapture capture(log::Level::Debug);
    FakeDisplay display;
    // Template 2 is 8-bit opaque, so the logged alpha_size is 8.
    display.yielding_templates = {2};
    ASSERT_TRUE(pick_gl_config(display, nullptr).ok());
    EXPECT_THAT(capture.records(),
                ElementsAre(log::CapturedRecord{log::Level::Debug, "vozizu::renderer::platform",
                                                "Picked GL Config:\n"
                                                "  buffer_type: Some(Rgb { r_size: 8, g_size: 8, b_size: 8 })\n"
                                                "  alpha_size: 8\n"
                                                "  num_samples: 0\n"
                                                "  hardware_accelerated: Some(true)\n"
                                                "  supports_transparency: None\n"
                                                "  config_api: Api(OPENGL | GLES2)\n"
                                                "  srgb_capable: false"}));
  }
  {
    log::ScopedCapture capture(log::Level::Info);
    FakeDisplay display;
    display.yielding_templates = {0};
    ASSERT_TRUE(pick_gl_config(display, nullptr).ok());
    EXPECT_TRUE(capture.records().empty());
  }
}

// With robustness supported, each API and version is tried first robust and then plain, giving six
// requests; all fail, and the last error is returned.
TEST(GlContextCreation, AttemptsInOrderWithRobustnessFirstWhenSupported) {
  log::ScopedCapture capture(log::Level::Info);
  FakeDisplay display;
  display.robustness = true;
  GlConfig config{&display, 1, {}};
  auto context = create_gl_context(display, config, nullptr);
  ASSERT_FALSE(context.ok());
  EXPECT_EQ(context.error().message, "attempt 6 failed");  // the last attempt's error
  EXPECT_THAT(display.requests, ElementsAreArray({
                                    GlContextRequest{kCore33, true, false},
                                    GlContextRequest{kCore33, false, false},
                                    GlContextRequest{kEs20, true, false},
                                    GlContextRequest{kEs20, false, false},
                                    GlContextRequest{kCompat21, true, false},
                                    GlContextRequest{kCompat21, false, false},
                                }));
}

// Without robustness the robust variant is skipped, so only three requests are made.
TEST(GlContextCreation, WithoutRobustnessNeverAsksForARobustContext) {
  log::ScopedCapture capture(log::Level::Warn);
  FakeDisplay display;
  GlConfig config{&display, 1, {}};
  auto context = create_gl_context(display, config, nullptr);
  ASSERT_FALSE(context.ok());
  EXPECT_EQ(context.error().message, "attempt 3 failed");
  EXPECT_THAT(display.requests, ElementsAreArray({
                                    GlContextRequest{kCore33, false, false},
                                    GlContextRequest{kEs20, false, false},
                                    GlContextRequest{kCompat21, false, false},
                                }));
}

// The debug flag is set on every request exactly when the captured level is Debug or finer; Info
// and Warn leave it off.
TEST(GlContextCreation, FirstSuccessIsReturnedAndTheDebugFlagFollowsTheLogLevel) {
  struct Case {
    log::Level level;
    bool debug;
  };
  for (const Case c : {Case{log::Level::Warn, false}, Case{log::Level::Info, false}, Case{log::Level::Debug, true},
                       Case{log::Level::Trace, true}}) {
    log::ScopedCapture capture(c.level);
    FakeDisplay display;
    display.robustness = true;
    // Index 3 is the fourth request, ES 2.0 without robustness, so creation stops there and yields
    // an ES context.
    display.succeed_at = 3;  // ES 2.0 without robustness: an ES-only driver
    GlConfig config{&display, 1, {}};
    auto context = create_gl_context(display, config, nullptr);
    ASSERT_TRUE(context.ok());
    EXPECT_TRUE((*context)->is_es());
    // Four requests show that no attempt follows the first success.
    ASSERT_EQ(display.requests.size(), 4u);
    for (const GlContextRequest& request : display.requests) EXPECT_EQ(request.debug, c.debug);
  }
}

// Each zero dimension is raised to one, e.g. 640 by 0 becomes 640 by 1; the results are ignored
// because this display never creates a surface.
TEST(GlSurfaceCreation, ZeroSizesAreRaisedToOne) {
  FakeDisplay display;
  GlConfig config{&display, 1, {}};
  (void)create_gl_surface(config, 0, 0, GlNativeWindow{});
  (void)create_gl_surface(config, 640, 0, GlNativeWindow{});
  EXPECT_THAT(display.surface_sizes, ElementsAre(std::pair<std::uint32_t, std::uint32_t>{1, 1},
                                                 std::pair<std::uint32_t, std::uint32_t>{640, 1}));
}

}  // namespace
}  // namespace vozizu::platform
