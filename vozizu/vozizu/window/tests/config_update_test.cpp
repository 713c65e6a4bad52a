// The per-window configuration update and its decisions, over a fake window context.

#include "vozizu/window/config_update.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hints/tests/screen.h"
#include "vozizu/cli/options.h"
#include "vozizu/config/sections/lazy_regex.h"
#include "vozizu/display/display_update.h"
#include "vozizu/display/layout.h"
#include "vozizu/display/message_bar.h"
#include "vozizu/display/visual_bell.h"
#include "vozizu/hints/hint_state.h"

namespace vozizu::window {
namespace {

using ::testing::ElementsAre;

// Records what the update asks of the window; the display's and terminal's state as plain fields.
class FakeConfigWindow final : public ConfigUpdateContext {
 public:
  // Seeds the fake's state from the initial configuration so that an unchanged reload finds
  // nothing to change. That covers the bell, the hint alphabet, the title, and the font size as
  // the old configured size at scale 1.5 (11 pt gives 16'500'000 millionths). The font initializer
  // reads scale, and bell and hints read config_, so those members must stay declared before the
  // ones that use them.
  explicit FakeConfigWindow(config::UiConfig initial)
      : config_(std::make_shared<const config::UiConfig>(std::move(initial))),
        bell(config_->bell),
        hints(config_->hints.alphabet),
        font(config::scaled_font_size(config_->font.size, scale).millionths),
        title(config_->window.identity.title) {}

  platform::WindowId window_id() const override { return id; }
  std::shared_ptr<const config::UiConfig> shared_config() const override { return config_; }
  void set_config(std::shared_ptr<const config::UiConfig> config) override { config_ = std::move(config); }
  std::shared_ptr<const config::UiConfig> with_window_overrides(
      std::shared_ptr<const config::UiConfig> config) override {
    // With no overrides parsed, the returned configuration has the new configuration's values,
    // which is what most tests below compare against.
    return overrides.overridden_copy(std::move(config));
  }
  bool preserve_title() const override { return preserve_title_; }
  void set_highlight_damage(bool on) override { highlight_damage = on; }
  // A real VisualBell, so the tests read back the duration and animation it took.
  void update_visual_bell(const config::BellConfig& config) override { bell.update_config(config); }
  void set_colors(ColorList list) override { colors = list; }
  void request_display_update() override { pending.dirty = true; }
  // Sets both flags; the thickness test expects dirty and cursor_dirty to move together.
  void request_cursor_glyphs_update() override {
    pending.dirty = true;
    pending.cursor_dirty = true;
  }
  // A real HintState: changing its alphabet drops the keys typed so far, which the typed-keys test
  // observes.
  std::string_view hint_alphabet() const override { return hints.alphabet(); }
  void set_hint_alphabet(std::string alphabet) override { hints.update_alphabet(std::move(alphabet)); }
  config::FontSize font_size() const override { return config::FontSize{font}; }
  // Stores the size and records a pending font copied from config_. update_config has already
  // replaced config_ with the new configuration, so the pending font carries the new family with
  // this size.
  void set_font_size(config::FontSize size) override {
    font = size.millionths;
    pending.set_font(config::FontConfig{config_->font});
    pending.font->size = size;
  }
  void set_terminal_options(terminal::TermOptions options) override { term_options = std::move(options); }
  double scale_factor() const override { return scale; }
  std::string window_title() const override { return title; }
  // Recorded in calls so the tests can check that the title is set before the final mark_dirty.
  void set_title(std::string_view text) override {
    title = std::string(text);
    calls.push_back(fmt::format("set_title({})", text));
  }
  void set_theme(std::optional<platform::Theme> value) override { theme = value; }
  void set_transparent(bool on) override { transparent = on; }
  void set_blur(bool on) override { blur = on; }
  // A real MessageBuffer, so removal by log target can be checked on its remaining messages.
  void remove_messages(std::string_view target) override { messages.remove_target(target); }
  // Events are kept as their string form so tests compare them as text.
  void queue_event(event::Event event) override { queue.push_back(event::to_string(event)); }
  void mark_dirty() override { calls.emplace_back("mark_dirty"); }

  platform::WindowId id{3};
  std::shared_ptr<const config::UiConfig> config_;
  cli::ParsedOptions overrides;
  bool preserve_title_ = false;
  bool highlight_damage = false;
  display::VisualBell bell;
  std::optional<ColorList> colors;
  display::DisplayUpdate pending;
  hints::HintState hints;
  // Every font-size number in the tests is computed at this scale.
  double scale = 1.5;
  // Millionths of a point, as in config::FontSize.
  std::uint32_t font;
  std::optional<terminal::TermOptions> term_options;
  std::string title;
  std::optional<platform::Theme> theme;
  bool transparent = false;
  bool blur = false;
  std::vector<std::string> queue;
  std::vector<std::string> calls;
  display::MessageBuffer messages;
};

// Whole points become millionths: 11 gives 11'000'000, 14 gives 14'000'000.
config::FontSize points(float size) { return config::FontSize{static_cast<std::uint32_t>(size * 1'000'000.0F)}; }

TEST(ConfigUpdate, FontSizeFollowsTheConfigurationOnlyWhileTheUserLeftItAlone) {
  // Each case starts from 11 pt, which is 16'500'000 at scale 1.5. A current size of 16'500'000
  // still equals that, so it follows the new size: 14 pt at 1.5 gives 21'000'000. A current size
  // of 18'000'000 was changed by the user and stays. 3000 pt at 1.5 would be 4500 pt, and the
  // expected 3'999'000'000 is where scaled_font_size caps it. The last case expects no font
  // change, so nothing is pending and the current size stays.
  const struct {
    const char* name;
    std::uint32_t current;  // the window's size before the reload, at scale 1.5 (old size 11 pt)
    config::FontSize new_size;
    const char* new_family;
    std::optional<std::uint32_t> pending_size;
  } cases[] = {
      {"untouched size follows the new size", 16'500'000, points(14), "Consolas", 21'000'000},
      {"enlarged size stays when only the family changes", 18'000'000, points(11), "Cascadia Mono", 18'000'000},
      {"enlarged size stays when the size changes", 18'000'000, points(14), "Consolas", 18'000'000},
      {"untouched size follows the family change unchanged", 16'500'000, points(11), "Cascadia Mono", 16'500'000},
      {"the new size is clamped at the scale", 16'500'000, points(3000), "Consolas", 3'999'000'000},
      {"no font change, no font reload", 18'000'000, points(11), "Consolas", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config::UiConfig old_config;
    old_config.font.size = points(11);
    FakeConfigWindow window(old_config);
    // Stands for a size changed with the font-size actions after the window opened.
    window.font = c.current;
    config::UiConfig new_config = old_config;
    new_config.font.size = c.new_size;
    new_config.font.normal.family = c.new_family;

    update_config(window, std::make_shared<const config::UiConfig>(new_config));

    // Without a font change set_font_size never runs, so the current size is untouched.
    if (!c.pending_size) {
      EXPECT_EQ(window.pending.font, std::nullopt);
      EXPECT_EQ(window.font, c.current);
      continue;
    }
    ASSERT_TRUE(window.pending.font.has_value());
    EXPECT_EQ(window.pending.font->size.millionths, *c.pending_size);
    // The pending font is the new configuration's font section with the window's size put in.
    EXPECT_EQ(window.pending.font->normal.family, c.new_family);
    EXPECT_TRUE(window.pending.dirty);
    EXPECT_EQ(window.font, *c.pending_size);
  }
}

// Messages that using the old configuration caused go with it; others stay. (The reader's own
// messages are removed by the application before every reload.)
TEST(ConfigUpdate, MessagesOfTheOldConfigurationsUseAreRemoved) {
  // One message per case that matters here: the font loader's target, the UI configuration's
  // target, another target, and no target.
  const event::Message font{"[ERROR] Font family \"Hack\" not found", event::MessageType::Error,
                            std::string(config::kFontLoadLogTarget)};
  const event::Message regex{"[ERROR] could not compile hint regex", event::MessageType::Error,
                             std::string(config::kUiConfigLogTarget)};
  const event::Message other{"[WARN] something else", event::MessageType::Warning, std::string("vozizu")};
  const event::Message untargeted{"no target", event::MessageType::Error, std::nullopt};
  const struct {
    const char* name;
    const char* new_family;
    std::vector<event::Message> kept;
  } cases[] = {
      // The fonts load again and report afresh what still fails.
      {"the fonts reload", "Hack Nerd", {other, untargeted}},
      // The fonts stay loaded as they are: what their load reported still holds.
      {"the fonts stay", "Consolas", {font, other, untargeted}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConfigWindow window(config::UiConfig{});
    for (const event::Message& message : {font, regex, other, untargeted}) window.messages.push(message);
    config::UiConfig new_config;
    new_config.font.normal.family = c.new_family;

    // The UI configuration target is removed on every reload; the font target only when
    // font_changed holds, which the differing family triggers in the first case.
    update_config(window, std::make_shared<const config::UiConfig>(new_config));

    std::vector<event::Message> kept;
    // Drains the buffer front first, so kept lists the survivors in their pushed order.
    while (const event::Message* front = window.messages.message()) {
      kept.push_back(*front);
      window.messages.pop();
    }
    EXPECT_EQ(kept, c.kept);
  }
}

// use_thin_strokes is the one font field whose change reports nothing; every other case changes
// one field from the default and must report a change.
TEST(ConfigUpdate, FontChangeCoversEverySettingThatReloadsTheFonts) {
  const config::FontConfig base;
  const struct {
    const char* name;
    void (*change)(config::FontConfig&);
    bool changed;
  } cases[] = {
      {"nothing", [](config::FontConfig&) {}, false},
      {"thin strokes (read for older files only)", [](config::FontConfig& f) { f.use_thin_strokes = true; }, false},
      {"family", [](config::FontConfig& f) { f.normal.family = "Hack"; }, true},
      {"bold style", [](config::FontConfig& f) { f.bold.style = "Heavy"; }, true},
      {"italic family", [](config::FontConfig& f) { f.italic.family = "Hack"; }, true},
      {"bold italic style", [](config::FontConfig& f) { f.bold_italic.style = "Oblique"; }, true},
      {"size", [](config::FontConfig& f) { f.size = points(12); }, true},
      {"offset", [](config::FontConfig& f) { f.offset.y = 1; }, true},
      {"glyph offset", [](config::FontConfig& f) { f.glyph_offset.x = -1; }, true},
      {"box drawing", [](config::FontConfig& f) { f.builtin_box_drawing = false; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config::FontConfig changed = base;
    c.change(changed);
    EXPECT_EQ(font_changed(base, changed), c.changed);
  }
}

TEST(ConfigUpdate, CursorThicknessClearsTheGlyphCacheOnlyBeyondTheEpsilon) {
  // 0.15F to 0.15000001F differs by at most about 1e-8, under the float epsilon of about 1.19e-7,
  // so nothing is requested. 0.15 to 0.2 differs by 0.05 in either direction and clears the cache.
  const struct {
    float from, to;
    bool cursor_dirty;
  } cases[] = {
      {0.15F, 0.15000001F, false},
      {0.15F, 0.15F, false},
      {0.15F, 0.2F, true},
      {0.2F, 0.15F, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} -> {}", c.from, c.to));
    config::UiConfig old_config;
    old_config.cursor.thickness = c.from;
    FakeConfigWindow window(old_config);
    config::UiConfig new_config = old_config;
    new_config.cursor.thickness = c.to;
    update_config(window, std::make_shared<const config::UiConfig>(new_config));
    EXPECT_EQ(window.pending.cursor_dirty, c.cursor_dirty);
    // Nothing else in these reloads requests a display update, so dirty follows cursor_dirty.
    EXPECT_EQ(window.pending.dirty, c.cursor_dirty);
  }
}

TEST(ConfigUpdate, TitleFollowsTheConfigurationUnlessThePeerOrTheWindowOwnsIt) {
  // All cases start from the configured title "Old" with dynamic titles on. A shown "Old" still
  // equals it, so "New" is set; "vim" under dynamic titles belongs to the peer and stays. With
  // dynamic titles turned off the new title wins anyway, and a preserved title is never touched.
  const struct {
    const char* name;
    bool preserve_title;
    bool new_dynamic_title;
    const char* shown;
    std::vector<std::string> calls;
  } cases[] = {
      {"still the configured title", false, true, "Old", {"set_title(New)"}},
      {"set by the peer, dynamic titles on", false, true, "vim", {}},
      {"set by the peer, dynamic titles off", false, false, "vim", {"set_title(New)"}},
      {"the window's own title", true, false, "Mine", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config::UiConfig old_config;
    old_config.window.identity.title = "Old";
    old_config.window.dynamic_title = true;
    FakeConfigWindow window(old_config);
    window.preserve_title_ = c.preserve_title;
    window.title = c.shown;
    config::UiConfig new_config = old_config;
    new_config.window.identity.title = "New";
    new_config.window.dynamic_title = c.new_dynamic_title;

    update_config(window, std::make_shared<const config::UiConfig>(new_config));

    std::vector<std::string> expected = c.calls;
    // mark_dirty always comes last, after any set_title.
    expected.emplace_back("mark_dirty");
    EXPECT_EQ(window.calls, expected);
  }
}

TEST(ConfigUpdate, LayoutSettingsLayTheWindowOutAgain) {
  // Opacity and blur reach the window through their own setters and need no new layout.
  const struct {
    const char* name;
    void (*change)(config::WindowConfig&);
    bool relayout;
  } cases[] = {
      {"padding x", [](config::WindowConfig& w) { w.padding.x = 4; }, true},
      {"padding y", [](config::WindowConfig& w) { w.padding.y = 4; }, true},
      {"dynamic padding", [](config::WindowConfig& w) { w.dynamic_padding = true; }, true},
      {"resize increments", [](config::WindowConfig& w) { w.resize_increments = true; }, true},
      {"opacity", [](config::WindowConfig& w) { w.opacity = 0.5F; }, false},
      {"blur", [](config::WindowConfig& w) { w.blur = true; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config::WindowConfig changed;
    c.change(changed);
    EXPECT_EQ(layout_changed(config::WindowConfig{}, changed), c.relayout);
  }
}

TEST(ConfigUpdate, ColoursAloneRebuildTheListAndRedrawWithoutLayout) {
  config::UiConfig old_config;
  FakeConfigWindow window(old_config);
  config::UiConfig new_config = old_config;
  // Only the background differs from the defaults.
  new_config.colors.primary.background = Rgb{0x10, 0x20, 0x30};

  update_config(window, std::make_shared<const config::UiConfig>(new_config));

  ASSERT_TRUE(window.colors.has_value());
  EXPECT_EQ((*window.colors)[terminal::ColorSlot::Background], (Rgb{0x10, 0x20, 0x30}));
  // No layout, font or thickness change, so no display update is requested beyond mark_dirty.
  EXPECT_FALSE(window.pending.dirty);
  EXPECT_EQ(window.pending.font, std::nullopt);
  EXPECT_EQ(window.pending.dimensions, std::nullopt);
  // Without dynamic titles every reload puts the configured title back.
  EXPECT_THAT(window.calls, ElementsAre("set_title(Vozizu)", "mark_dirty"));
  // The blinking re-evaluation is queued on every reload, addressed to the fake's window id 3.
  EXPECT_THAT(window.queue,
              ElementsAre("Event { window_id: Some(WindowId(3)), payload: Terminal(CursorBlinkingChange) }"));
}

TEST(ConfigUpdate, WindowSettingsFollowTheNewConfiguration) {
  config::UiConfig old_config;
  FakeConfigWindow window(old_config);
  config::UiConfig new_config = old_config;
  new_config.window.opacity = 0.9F;
  new_config.window.blur = true;
  new_config.window.decorations_theme_variant = config::Theme::Dark;
  new_config.debug.highlight_damage = true;
  new_config.bell.duration = 250;
  new_config.bell.animation = config::BellAnimation::EaseOut;
  new_config.hints.alphabet = "asdf";

  update_config(window, std::make_shared<const config::UiConfig>(new_config));

  EXPECT_TRUE(window.transparent);
  EXPECT_TRUE(window.blur);
  EXPECT_EQ(window.theme, platform::Theme::Dark);
  EXPECT_TRUE(window.highlight_damage);
  EXPECT_EQ(window.bell.duration(), std::chrono::milliseconds(250));
  EXPECT_EQ(window.bell.animation(), config::BellAnimation::EaseOut);
  EXPECT_EQ(window.hints.alphabet(), "asdf");
  // No overrides are parsed, so the stored configuration equals the new one.
  EXPECT_EQ(*window.config_, new_config);
}

TEST(ConfigUpdate, TypedHintKeysSurviveAReloadUnlessTheAlphabetChanges) {
  for (const bool new_alphabet : {false, true}) {
    SCOPED_TRACE(new_alphabet ? "new alphabet" : "same alphabet");
    // Ten matches: two-character labels, so one typed key stays pending.
    hints::testing::Screen screen(10, 12);
    for (int i = 0; i < 10; ++i) screen.feed(fmt::format("{}w{}", i > 0 ? "\r\n" : "", i));
    config::UiConfig old_config;
    FakeConfigWindow window(old_config);
    window.hints.start(hints::testing::HintBuilder("w[0-9]+"));
    window.hints.update_matches(screen.term);
    // Typing one key of a two-character label selects nothing yet and leaves that key pending.
    ASSERT_FALSE(window.hints.keyboard_input(screen.term, U'g').has_value());
    ASSERT_EQ(window.hints.keys().size(), 1u);
    config::UiConfig new_config = old_config;
    if (new_alphabet) new_config.hints.alphabet = "asdf";

    update_config(window, std::make_shared<const config::UiConfig>(new_config));

    // An unchanged alphabet skips set_hint_alphabet, so the pending key survives; a new one drops
    // it.
    EXPECT_EQ(window.hints.keys().size(), new_alphabet ? 0u : 1u);
    EXPECT_EQ(window.hints.alphabet(), new_config.hints.alphabet);
  }
}

TEST(ConfigUpdate, TheWindowsOwnOverridesStayOnTopOfTheNewConfiguration) {
  config::UiConfig old_config;
  FakeConfigWindow window(old_config);
  cli::WindowOptions options;
  options.option = {"scrolling.history=42"};
  std::ostringstream errors;
  // The window's own override, parsed as from `-o`, with no parse errors.
  window.overrides = options.parse_option_values(errors);
  ASSERT_EQ(errors.str(), "");
  config::UiConfig new_config = old_config;
  new_config.scrolling.history = 5000;
  new_config.selection.semantic_escape_chars = ",\xE2\x94\x82";

  update_config(window, std::make_shared<const config::UiConfig>(new_config));

  // 42 beats the new configuration's 5000 in the stored configuration and in the terminal options,
  // so the options are built from the overridden configuration.
  EXPECT_EQ(window.config_->scrolling.history, 42u);
  ASSERT_TRUE(window.term_options.has_value());
  EXPECT_EQ(window.term_options->scrolling_history, 42u);
  // The UTF-8 escape characters arrive as UTF-32 code points in the terminal options.
  EXPECT_EQ(window.term_options->semantic_escape_chars, U",\u2502");
}

TEST(ConfigUpdate, TerminalOptionsComeFromTheConfiguration) {
  config::UiConfig config;
  config.cursor.style = config::ConfigCursorStyle(
      config::ConfigCursorStyle::WithBlinking{config::CursorShape::Beam, config::CursorBlinking::Always});
  config.cursor.vi_mode_style = config::ConfigCursorStyle(config::CursorShape::Underline);
  config.terminal.osc52 = config::Osc52::CopyPaste;
  config.scrolling.history = 0;

  const terminal::TermOptions options = term_options(config);

  // Blinking Always in the style makes the default style blink; the vi-mode style, given a shape
  // only, does not.
  EXPECT_EQ(options.default_cursor_style.shape, config::CursorShape::Beam);
  EXPECT_TRUE(options.default_cursor_style.blinking);
  ASSERT_TRUE(options.vi_mode_cursor_style.has_value());
  EXPECT_EQ(options.vi_mode_cursor_style->shape, config::CursorShape::Underline);
  EXPECT_FALSE(options.vi_mode_cursor_style->blinking);
  // On regardless of the configuration.
  EXPECT_TRUE(options.kitty_keyboard);
  EXPECT_EQ(options.osc52, config::Osc52::CopyPaste);
  // A history of 0 passes through unchanged.
  EXPECT_EQ(options.scrolling_history, 0u);
  // The selection settings were not touched, so the escape characters are the terminal's defaults.
  EXPECT_EQ(options.semantic_escape_chars, terminal::kDefaultSemanticEscapeChars);

  // With no vi-mode style configured the option stays empty.
  EXPECT_EQ(term_options(config::UiConfig{}).vi_mode_cursor_style, std::nullopt);
}

}  // namespace
}  // namespace vozizu::window
