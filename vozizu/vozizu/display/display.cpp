#include "vozizu/display/display.h"

#include <utility>

#include <fmt/format.h>
#include "vozizu/base/fatal.h"
#include "vozizu/base/log.h"
#include "vozizu/display/frame.h"
#include "vozizu/display/gl_frame_canvas.h"
#include "vozizu/display/gl_session.h"
#include "vozizu/display/layout.h"
#include "vozizu/display/renderable_content.h"
#include "vozizu/display/window_gl.h"
#include "vozizu/platform/window_monitor.h"
#include "vozizu/renderer/draw/cached_glyphs.h"
#include "vozizu/renderer/glyphs/glyph_cache.h"
#include "vozizu/renderer/glyphs/load_glyph.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::display {
namespace {

std::optional<renderer::RendererPreference> renderer_preference(const config::UiConfig& config) {
  if (!config.debug.renderer) return std::nullopt;
  switch (*config.debug.renderer) {
    case config::RendererPreference::Glsl3: return renderer::RendererPreference::Glsl3;
    case config::RendererPreference::Gles2: return renderer::RendererPreference::Gles2;
    case config::RendererPreference::Gles2Pure: return renderer::RendererPreference::Gles2Pure;
  }
  return std::nullopt;
}

void reset_glyphs(renderer::GlyphCache& cache, WindowGl& gl) {
  renderer::AtlasLoader loader(gl.atlases(), gl.text().bound_texture().id);
  cache.reset(loader);
}

// The display's side of a size or font update.
class UpdateTarget final : public DisplayUpdateTarget {
 public:
  UpdateTarget(Display& display, terminal::Term& term, terminal::PtyResizeHandle& pty, const MessageBuffer& messages,
               actions::SearchState& search)
      : display_(display), term_(term), pty_(pty), messages_(messages), search_(search) {}

  platform::FontMetrics update_font(const config::FontConfig& font) override {
    renderer::GlyphCache& cache = display_.glyph_cache();
    if (auto updated = cache.update_font_size(font); !updated) {
      log::error(config::kFontLoadLogTarget, "Unable to load font: {}", updated.error().message);
    } else {
      display_.font_size = font.size;
    }
    return cache.metrics();
  }
  std::size_t reserved_lines(const DisplaySize& size) override {
    std::size_t lines = search_.active() ? 1 : 0;
    if (const event::Message* message = messages_.message()) lines += message_bar_lines(*message, size);
    return lines;
  }
  void mark_fully_damaged() override { term_.mark_fully_damaged(); }
  void set_resize_increments(CellSize cell) override {
    display_.window().system().set_resize_increments(
        platform::PhysicalSize{static_cast<std::uint32_t>(cell.width), static_cast<std::uint32_t>(cell.height)});
  }
  void resize_pty(terminal::WindowSize size) override { pty_.resize({size.num_lines, size.num_cols}); }
  void resize_terminal(const DisplaySize& size) override { term_.resize({size.columns, size.screen_lines}); }
  void resize_damage(std::size_t screen_lines, std::size_t columns) override {
    display_.damage_tracker.resize(screen_lines, columns);
  }
  void clear_focused_match() override { search_.focused_match.reset(); }

 private:
  Display& display_;
  terminal::Term& term_;
  terminal::PtyResizeHandle& pty_;
  const MessageBuffer& messages_;
  actions::SearchState& search_;
};

std::optional<ViewportPoint> viewport_point(terminal::Point point, std::size_t display_offset,
                                            std::size_t screen_lines) {
  const std::int64_t line = static_cast<std::int64_t>(point.line.value) + static_cast<std::int64_t>(display_offset);
  if (line < 0 || line >= static_cast<std::int64_t>(screen_lines)) return std::nullopt;
  return ViewportPoint{static_cast<std::size_t>(line), point.column.value};
}

renderer::HintHighlight to_highlight(const hints::HintMatch& match) {
  return {match.bounds.start, match.bounds.end, match.hyperlink};
}

}  // namespace

Display::Display(std::unique_ptr<Window> window, const config::UiConfig& config)
    : colors(config.colors), hint_state(config.hints.alphabet), visual_bell(config.bell), window_(std::move(window)) {}

Result<std::unique_ptr<Display>> Display::create(std::unique_ptr<Window> window, GlTarget target,
                                                 std::unique_ptr<platform::GlContext> context,
                                                 const config::UiConfig& config) {
  const platform::GlNativeWindow native = platform::gl_native_window(window->system().native_handle());
  const double scale = window->scale_factor();

  auto rasterizer = platform::create_font_rasterizer();
  if (!rasterizer) return make_error(rasterizer.error().message);

  config::FontConfig font = config.font;
  font.size = config::scaled_font_size(config.font.size, scale);
  log::debug(kDisplayLogTarget, "Loading \"{}\" font", font.normal.family);
  auto cache = renderer::GlyphCache::create(std::move(*rasterizer), font);
  if (!cache) return make_error(cache.error().message);

  std::unique_ptr<Display> display(new Display(std::move(window), config));
  display->font_size = font.size;
  display->glyph_cache_ = std::move(*cache);
  const CellSize cell = cell_size(display->glyph_cache_->metrics(), config.font.offset);

  platform::Window& system = display->window_->system();
  const std::optional<config::Dimensions> dimensions = config.window.effective_dimensions();
  if (dimensions) {
    const ClientSize client = window_size_for_cells(dimensions->columns, dimensions->lines, cell, config.window.padding,
                                                    static_cast<float>(scale));
    system.request_inner_size(platform::PhysicalSize{client.width, client.height});
  }

  const auto layout = [&] {
    const platform::PhysicalSize inner = system.inner_size();
    return compute_layout({static_cast<float>(inner.width), static_cast<float>(inner.height), static_cast<float>(scale),
                           cell, config.window.padding, config.window.dynamic_padding && !dimensions});
  };

  WindowGl::Setup setup;
  setup.display = target.display;
  setup.config = target.config;
  setup.window = native;
  setup.preference = renderer_preference(config);
  setup.window_id = fmt::format("WindowId({})", display->window_->id().value());
  Display* self = display.get();
  setup.refill_glyphs = [self](renderer::TextRenderer&) { reset_glyphs(*self->glyph_cache_, *self->gl_); };
  setup.mark_fully_damaged = [self] { self->damage_tracker.frame().mark_fully_damaged(); };
  auto gl = WindowGl::create(std::move(setup), std::move(context), layout());
  if (!gl) return gl.error();
  display->gl_ = std::move(*gl);

  log::debug(kDisplayLogTarget, "Filling glyph cache with common glyphs");
  display->gl_->gl().glActiveTexture(gl::GL_TEXTURE0);
  reset_glyphs(*display->glyph_cache_, *display->gl_);

  display->size_info = layout();
  log::info(kDisplayLogTarget, "Cell size: {} x {}", cell.width, cell.height);
  display->log_sizes();
  display->gl_->set_size(display->size_info);
  display->gl_->resize_renderer();

  display->gl_->renderer().clear(config.colors.primary.background, config.window.opacity);
  if (Result<void> swapped = display->gl_->surface().swap_buffers(); !swapped) {
    fatal("failed to swap buffers.: " + swapped.error().message);
  }
  display->gl_->renderer().finish();

  if (config.window.resize_increments) {
    system.set_resize_increments(
        platform::PhysicalSize{static_cast<std::uint32_t>(cell.width), static_cast<std::uint32_t>(cell.height)});
  }
  system.set_visible(true);

  display->damage_tracker = DamageTracker(display->size_info.screen_lines, display->size_info.columns);
  // Frames are paced by the frame timer; a swap must not wait for the retrace as well.
  if (Result<void> vsync = display->gl_->surface().set_swap_interval(0); !vsync) {
    log::info(kDisplayLogTarget, "Failed to disable vsync: {}", vsync.error().message);
  }
  display->frame_timer = FrameTimer(FrameTimer::Clock::now());
  return display;
}

Display::~Display() {
  if (gl_) display::make_current(*gl_);
  gl_.reset();
}

void Display::log_sizes() const {
  log::info(kDisplayLogTarget, "Padding: {} x {}", size_info.padding_x, size_info.padding_y);
  log::info(kDisplayLogTarget, "Width: {}, Height: {}", size_info.width, size_info.height);
}

void Display::make_current() { display::make_current(*gl_); }

void Display::make_not_current() { display::make_not_current(*gl_); }

void Display::process_renderer_update() {
  if (!pending_renderer_update) return;
  gl_->set_size(size_info);
  display::process_renderer_update(*gl_, pending_renderer_update);
  log_sizes();
}

void Display::handle_update(terminal::Term& term, terminal::PtyResizeHandle& pty, const MessageBuffer& messages,
                            actions::SearchState& search, const config::UiConfig& config) {
  UpdateTarget target(*this, term, pty, messages, search);
  DisplayUpdateInput input;
  input.current = size_info;
  input.scale_factor = static_cast<float>(window_->scale_factor());
  input.padding = config.window.padding;
  input.dynamic_padding = config.window.dynamic_padding;
  input.resize_increments = config.window.resize_increments;
  size_info = handle_display_update(pending_update.take(), input, target, pending_renderer_update);
}

void Display::draw(terminal::FairLock<terminal::Term>::Guard terminal, event::Scheduler& scheduler,
                   const MessageBuffer& messages, const config::UiConfig& config, const mouse::Mouse& mouse,
                   actions::SearchState& search) {
  terminal::Term& term = *terminal;
  const bool search_active = search.active();

  // Hint labels while hints are being selected, recomputed from this frame's screen: output that
  // moved the text moves its labels (and a typed label picks the match drawn with it); output that
  // took every match away ends the selection.
  hint_state.update_matches(term);
  std::vector<HintLabel> hint_labels;
  if (hint_state.active()) {
    for (std::size_t i = 0; i < hint_state.matches().size(); ++i) {
      const auto& label = hint_state.labels()[i];
      hint_labels.push_back(HintLabel{hint_state.matches()[i], std::u32string(label.begin(), label.end())});
    }
  }

  FrameContents contents;
  contents.config = &config;
  contents.size = size_info;
  FrameInputs inputs;
  inputs.config = &config;
  inputs.colors = &colors;
  inputs.columns = size_info.columns;
  inputs.cursor_hidden = cursor_hidden;
  inputs.search_active = search_active;
  inputs.preedit_shown = ime.preedit.has_value();
  inputs.search_regex = search.compiled_search ? &*search.compiled_search : nullptr;
  inputs.focused_match = search.focused_match;
  if (hint_state.active()) inputs.hints = std::span<const HintLabel>(hint_labels);

  // 1-2: content and damage with the terminal locked.
  {
    RenderableContent content(term, inputs);
    content.collect(contents.cells);
    contents.cursor = content.cursor();
  }
  const std::size_t display_offset = term.grid().display_offset();
  const terminal::TermMode mode = term.mode();
  const bool vi_mode = terminal::contains(mode, terminal::TermMode::VI);
  const std::optional<terminal::SelectionRange> selection =
      term.selection() ? term.selection()->to_range(term) : std::nullopt;
  const std::size_t total_lines = term.grid().total_lines();
  const terminal::Point vi_point = term.vi_mode_cursor().point;
  const terminal::Point cursor_point = vi_mode ? vi_point : term.grid().cursor.point;
  const std::optional<Rgb> background_override = term.colors()[terminal::ColorSlot::Background];
  const std::optional<Rgb> foreground_override = term.colors()[terminal::ColorSlot::Foreground];
  damage_tracker.collect_terminal_damage(term.damage());
  term.reset_damage();

  // 3: nothing below touches the terminal.
  { auto released = std::move(terminal); }

  // 4: stale hint highlights.
  if (highlights.highlighted_hint &&
      age_hint_highlight(highlights.highlighted_hint_age, highlights.highlighted_hint->bounds, display_offset,
                         damage_tracker)) {
    highlights.highlighted_hint.reset();
    window_->set_mouse_cursor(platform::CursorIcon::Default);
    damage_tracker.frame().mark_fully_damaged();
  }
  if (highlights.vi_highlighted_hint &&
      age_hint_highlight(highlights.vi_highlighted_hint_age, highlights.vi_highlighted_hint->bounds, display_offset,
                         damage_tracker)) {
    highlights.vi_highlighted_hint.reset();
    damage_tracker.frame().mark_fully_damaged();
  }

  // 5-7: forced, vi cursor and selection damage.
  const FrameTimer::TimePoint now = FrameTimer::Clock::now();
  contents.bell_intensity = visual_bell.intensity_at_instant(now);
  force_full_damage(damage_tracker, contents.bell_intensity, hint_state.active(), search_active);
  damage_tracker.damage_vi_cursor(vi_mode ? viewport_point(vi_point, display_offset, size_info.screen_lines)
                                          : std::nullopt);
  damage_tracker.damage_selection(selection, display_offset);

  // 8 onwards: GL.
  make_current();

  contents.background = background_override.value_or(colors[terminal::ColorSlot::Background]);
  contents.line_indicator =
      frame_line_indicator(vi_mode, search_active, vi_point, display_offset, size_info.screen_lines, total_lines);
  if (search_active) {
    const std::string* text = search.current_text();
    contents.search_bar = search_bar_text(unicode::utf32_lossy(text ? *text : std::string()),
                                          search.direction == terminal::Direction::Right, size_info.columns);
  }
  contents.preedit_shown = ime.preedit.has_value();
  if (ime.enabled) {
    // The composition goes to the vi cursor in vi mode, else to the terminal cursor, when shown.
    const std::optional<ViewportPoint> point = viewport_point(cursor_point, display_offset, size_info.screen_lines);
    if (point || search_active) {
      contents.ime =
          ImeDraw{ime.preedit ? &*ime.preedit : nullptr, point.value_or(ViewportPoint{}),
                  foreground_override.value_or(colors[terminal::ColorSlot::Foreground]), contents.background};
    }
  }
  contents.message = messages.message();
  contents.toast = toast;
  std::vector<renderer::HintHighlight> hint_highlights;
  if (highlights.highlighted_hint || highlights.vi_highlighted_hint) {
    HyperlinkPreviews previews;
    for (const auto* hint : {&highlights.highlighted_hint, &highlights.vi_highlighted_hint}) {
      if (*hint && (*hint)->hyperlink) previews.uris.push_back((*hint)->hyperlink->uri());
    }
    if (highlights.hint_mouse_point) previews.mouse_line = highlights.hint_mouse_point->line;
    previews.cursor_line = cursor_point.line;
    previews.display_offset = display_offset;
    contents.hyperlinks = std::move(previews);
  }
  contents.mouse = std::make_pair(static_cast<double>(mouse.x), static_cast<double>(mouse.y));

  renderer::CachedGlyphs glyphs(*glyph_cache_, gl_->atlases());
  GlFrameCanvas canvas(
      {&gl_->renderer(), &gl_->text(), &gl_->rects(), &glyphs, glyph_cache_->metrics(),
       [this] { window_->system().pre_present_notify(); }, [this] { return gl_->surface().swap_buffers(); }},
      size_info);
  renderer::HintHighlight mouse_highlight;
  renderer::HintHighlight vi_highlight;
  renderer::HintContext hint_context;
  hint_context.display_offset = display_offset;
  if (highlights.highlighted_hint) {
    mouse_highlight = to_highlight(*highlights.highlighted_hint);
    hint_context.highlighted = &mouse_highlight;
  }
  if (highlights.vi_highlighted_hint) {
    vi_highlight = to_highlight(*highlights.vi_highlighted_hint);
    hint_context.vi_highlighted = &vi_highlight;
  }
  hint_context.any_highlighted = hint_context.highlighted != nullptr || hint_context.vi_highlighted != nullptr;
  canvas.set_hints(std::move(hint_context));
  const FrameOutcome outcome =
      draw_frame(canvas, damage_tracker, meter, contents, [] { return FrameTimer::Clock::now(); });
  if (outcome.ime_position) window_->update_ime_position(*outcome.ime_position, size_info);

  // The next frame waits for the monitor's next tick.
  window_->has_frame = false;
  const std::chrono::microseconds timeout = next_frame_timeout(
      frame_timer, platform::pacing_refresh_millihertz(window_->system().current_monitor()), FrameTimer::Clock::now());
  const event::WindowId id = window_->id();
  scheduler.schedule(event::Event{id, event::payloads::Frame{}}, timeout, false,
                     event::TimerId{event::Topic::Frame, id});
  damage_tracker.swap_damage();
}

}  // namespace vozizu::display
