/*
 * Turns terminal state into window frames for one window, holding its glyph cache, GL objects,
 * layout and damage tracker. `create` loads the font, sizes the window for any configured
 * dimensions and computes the layout. `start_gl` must follow it, to build the GL objects, fill the
 * glyph cache, clear and show the window, and start the frame timer. `handle_update` applies
 * pending size and font changes through an `UpdateTarget`. `draw` collects what to show while the
 * terminal is locked, releases the lock, then presents the frame and schedules the next one.
 */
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

// No renderer set in the debug config gives nullopt, which leaves the choice to the renderer code.
std::optional<renderer::RendererPreference> renderer_preference(const config::UiConfig& config) {
  if (!config.debug.renderer) return std::nullopt;
  switch (*config.debug.renderer) {
    case config::RendererPreference::Glsl3: return renderer::RendererPreference::Glsl3;
    case config::RendererPreference::Gles2: return renderer::RendererPreference::Gles2;
    case config::RendererPreference::Gles2Pure: return renderer::RendererPreference::Gles2Pure;
  }
  return std::nullopt;
}

// Reloads the glyph cache into the window's atlases through the text renderer's bound texture; it
// runs at GL start and whenever the GL setup asks for a refill.
void reset_glyphs(renderer::GlyphCache& cache, WindowGl& gl) {
  renderer::AtlasLoader loader(gl.atlases(), gl.text().bound_texture().id);
  cache.reset(loader);
}

// The display's side of a size or font update.
class UpdateTarget final : public DisplayUpdateTarget {
 public:
  // Holds references only, so it is built and used inside a single `handle_update` call.
  UpdateTarget(Display& display, terminal::Term& term, const PtyResize& resize_pty, const MessageBuffer& messages,
               bool search_active)
      : display_(display), term_(term), resize_pty_(resize_pty), messages_(messages), search_active_(search_active) {}

  platform::FontMetrics update_font(const config::FontConfig& font) override {
    renderer::GlyphCache& cache = display_.glyph_cache();
    // If the font fails to load, the error is logged and `font_size` keeps the old value; the
    // metrics returned are always the cache's current ones.
    if (auto updated = cache.update_font_size(font); !updated) {
      log::error(config::kFontLoadLogTarget, "Unable to load font: {}", updated.error().message);
    } else {
      display_.font_size = font.size;
    }
    return cache.metrics();
  }
  std::size_t reserved_lines(const DisplaySize& size) override {
    // The search bar takes one line, and a pending message adds the lines of its message bar.
    std::size_t lines = search_active_ ? 1 : 0;
    if (const event::Message* message = messages_.message()) lines += message_bar_lines(*message, size);
    return lines;
  }
  void mark_fully_damaged() override { term_.mark_fully_damaged(); }
  void set_resize_increments(CellSize cell) override {
    display_.window().system().set_resize_increments(
        platform::PhysicalSize{static_cast<std::uint32_t>(cell.width), static_cast<std::uint32_t>(cell.height)});
  }
  void resize_pty(terminal::WindowSize size) override { resize_pty_(size); }
  void resize_terminal(const DisplaySize& size) override { term_.resize({size.columns, size.screen_lines}); }
  void resize_damage(std::size_t screen_lines, std::size_t columns) override {
    display_.damage_tracker.resize(screen_lines, columns);
  }
  // Only sets a flag here; `handle_update` returns it so the caller can clear the focused search
  // match.
  void clear_focused_match() override { layout_changed_ = true; }

  bool layout_changed() const { return layout_changed_; }

 private:
  Display& display_;
  terminal::Term& term_;
  const PtyResize& resize_pty_;
  const MessageBuffer& messages_;
  bool search_active_;
  bool layout_changed_ = false;
};

std::optional<ViewportPoint> viewport_point(terminal::Point point, std::size_t display_offset,
                                            std::size_t screen_lines) {
  const std::int64_t line = static_cast<std::int64_t>(point.line.value) + static_cast<std::int64_t>(display_offset);
  if (line < 0 || line >= static_cast<std::int64_t>(screen_lines)) return std::nullopt;
  return ViewportPoint{static_cast<std::size_t>(line), point.column.value};
}

// Whether a highlighted hint drawn before no longer marks what is on the screen; counts the frame.
bool hint_expired(const std::optional<FrameHint>& hint, std::size_t display_offset, const DamageTracker& damage) {
  // With no hint nothing can expire; otherwise `age_hint_highlight` decides from the hint's match
  // and age, the scroll offset and the current damage.
  if (!hint) return false;
  std::size_t age = hint->age;
  return age_hint_highlight(age, terminal::Match{hint->highlight.start, hint->highlight.end}, display_offset, damage);
}

}  // namespace

// Private: `create` is the only way in, and it sets the glyph cache, layout and tracker after
// building the object.
Display::Display(std::unique_ptr<Window> window, const config::UiConfig& config)
    : colors(config.colors), visual_bell(config.bell), window_(std::move(window)) {}

Result<std::unique_ptr<Display>> Display::create(std::unique_ptr<Window> window, const config::UiConfig& config) {
  const double scale = window->scale_factor();

  auto rasterizer = platform::create_font_rasterizer();
  if (!rasterizer) return make_error(rasterizer.error().message);

  config::FontConfig font = config.font;
  // The font is loaded at the configured size times the window's scale factor; `font_size` keeps
  // that scaled size.
  font.size = config::scaled_font_size(config.font.size, scale);
  log::debug(kDisplayLogTarget, "Loading \"{}\" font", font.normal.family);
  auto cache = renderer::GlyphCache::create(std::move(*rasterizer), font);
  // A rasterizer or font failure returns before any `Display` exists, so there is nothing to undo.
  if (!cache) return make_error(cache.error().message);

  std::unique_ptr<Display> display(new Display(std::move(window), config));
  display->font_size = font.size;
  display->glyph_cache_ = std::move(*cache);
  // The cell size comes from the font metrics plus the configured offset, so the window can only
  // be sized in cells after the font loads.
  const CellSize cell = cell_size(display->glyph_cache_->metrics(), config.font.offset);

  platform::Window& system = display->window_->system();
  const std::optional<config::Dimensions> dimensions = config.window.effective_dimensions();
  if (dimensions) {
    // The window size for the configured cells includes the configured padding and the scale
    // factor.
    const ClientSize client = window_size_for_cells(dimensions->columns, dimensions->lines, cell, config.window.padding,
                                                    static_cast<float>(scale));
    system.request_inner_size(platform::PhysicalSize{client.width, client.height});
  }
  // The layout uses the size the window reports after the request, not the size requested.
  const platform::PhysicalSize inner = system.inner_size();
  display->size_info =
      compute_layout({static_cast<float>(inner.width), static_cast<float>(inner.height), static_cast<float>(scale),
                      cell, config.window.padding, config.window.dynamic_padding && !dimensions});
  log::info(kDisplayLogTarget, "Cell size: {} x {}", cell.width, cell.height);
  display->log_sizes();
  // The tracker is rebuilt to the layout's grid, and its current frame starts fully damaged.
  display->damage_tracker = DamageTracker(display->size_info.screen_lines, display->size_info.columns);
  return display;
}

Result<void> Display::start_gl(GlTarget target, std::unique_ptr<platform::GlContext> context,
                               const config::UiConfig& config) {
  const platform::GlNativeWindow native = platform::gl_native_window(window_->system().native_handle());
  WindowGl::Setup setup;
  setup.display = target.display;
  setup.config = target.config;
  setup.window = native;
  setup.preference = renderer_preference(config);
  setup.window_id = fmt::format("WindowId({})", window_->id().value());
  // Both callbacks capture `this`; `gl_` is a member reset in the destructor, so they never
  // outlive the display.
  setup.refill_glyphs = [this](renderer::TextRenderer&) { reset_glyphs(*glyph_cache_, *gl_); };
  setup.mark_fully_damaged = [this] { damage_tracker.frame().mark_fully_damaged(); };
  auto gl = WindowGl::create(std::move(setup), std::move(context), size_info);
  if (!gl) return gl.error();
  gl_ = std::move(*gl);

  log::debug(kDisplayLogTarget, "Filling glyph cache with common glyphs");
  // Texture unit 0 is made active before the glyphs are uploaded into the atlases.
  gl_->gl().glActiveTexture(gl::GL_TEXTURE0);
  reset_glyphs(*glyph_cache_, *gl_);

  gl_->set_size(size_info);
  gl_->resize_renderer();

  // The window is cleared to the background color and presented once before it is made visible, so
  // it first shows the background.
  gl_->renderer().clear(config.colors.primary.background, config.window.opacity);
  if (Result<void> swapped = gl_->surface().swap_buffers(); !swapped) {
    // A failed first swap ends the program.
    fatal("failed to swap buffers.: " + swapped.error().message);
  }
  gl_->renderer().finish();

  platform::Window& system = window_->system();
  // Resize increments use the same cell size as `create`, taken from the loaded font metrics and
  // the configured offset.
  if (config.window.resize_increments) {
    const CellSize cell = cell_size(glyph_cache_->metrics(), config.font.offset);
    system.set_resize_increments(
        platform::PhysicalSize{static_cast<std::uint32_t>(cell.width), static_cast<std::uint32_t>(cell.height)});
  }
  system.set_visible(true);

  // Frames are paced by the frame timer; a swap must not wait for the retrace as well.
  if (Result<void> vsync = gl_->surface().set_swap_interval(0); !vsync) {
    log::info(kDisplayLogTarget, "Failed to disable vsync: {}", vsync.error().message);
  }
  // The frame timer starts when the window is first shown.
  frame_timer = FrameTimer(FrameTimer::Clock::now());
  return {};
}

Display::~Display() {
  // The context is made current first, so GL objects are released in this window's own context.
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
  // Does nothing unless an update is pending; the new size goes to GL before the update is
  // processed.
  if (!pending_renderer_update) return;
  gl_->set_size(size_info);
  display::process_renderer_update(*gl_, pending_renderer_update);
  log_sizes();
}

bool Display::handle_update(terminal::Term& term, const PtyResize& resize_pty, const MessageBuffer& messages,
                            bool search_active, const config::UiConfig& config) {
  UpdateTarget target(*this, term, resize_pty, messages, search_active);
  DisplayUpdateInput input;
  input.current = size_info;
  input.scale_factor = static_cast<float>(window_->scale_factor());
  input.padding = config.window.padding;
  input.dynamic_padding = config.window.dynamic_padding;
  input.resize_increments = config.window.resize_increments;
  // `take` consumes the pending update, so the same change is never applied twice; the layout
  // returned replaces `size_info`.
  size_info = handle_display_update(pending_update.take(), input, target, pending_renderer_update);
  return target.layout_changed();
}

// Holds copies of everything drawing needs from the terminal, so presenting can happen after the
// terminal lock is released.
struct Display::CollectedFrame {
  FrameContents contents;
  std::size_t display_offset = 0;
  bool vi_mode = false;
  std::optional<terminal::SelectionRange> selection;
  std::size_t total_lines = 0;
  terminal::Point vi_point;
  terminal::Point cursor_point;
  std::optional<Rgb> background_override;
  std::optional<Rgb> foreground_override;
};

FrameReport Display::draw(terminal::FairLock<terminal::Term>::Guard terminal, event::Scheduler& scheduler,
                          const MessageBuffer& messages, const config::UiConfig& config,
                          const FrameSnapshot& snapshot) {
  CollectedFrame frame = collect_frame(*terminal, config, snapshot);
  { auto released = std::move(terminal); }
  return present_frame(std::move(frame), scheduler, messages, snapshot);
}

Display::CollectedFrame Display::collect_frame(terminal::Term& term, const config::UiConfig& config,
                                               const FrameSnapshot& snapshot) {
  CollectedFrame frame;
  FrameContents& contents = frame.contents;
  contents.config = &config;
  contents.size = size_info;
  FrameInputs inputs;
  inputs.config = &config;
  inputs.colors = &colors;
  inputs.columns = size_info.columns;
  inputs.cursor_hidden = cursor_hidden;
  inputs.search_active = snapshot.search_bar.has_value();
  inputs.preedit_shown = ime.preedit.has_value();
  inputs.search_regex = snapshot.search_regex;
  inputs.focused_match = snapshot.focused_match;
  // Hint labels are passed on only while hint selection is active.
  if (snapshot.hint_selection) inputs.hints = std::span<const HintLabel>(snapshot.hint_labels);

  {
    // The content reader lives only inside this block, so it is gone before the terminal's state
    // is read below.
    RenderableContent content(term, inputs);
    content.collect(contents.cells);
    contents.cursor = content.cursor();
  }
  frame.display_offset = term.grid().display_offset();
  frame.vi_mode = terminal::contains(term.mode(), terminal::TermMode::VI);
  frame.selection = term.selection() ? term.selection()->to_range(term) : std::nullopt;
  frame.total_lines = term.grid().total_lines();
  frame.vi_point = term.vi_mode_cursor().point;
  // In vi mode the vi cursor stands in for the terminal cursor, for example as the place for IME
  // composition.
  frame.cursor_point = frame.vi_mode ? frame.vi_point : term.grid().cursor.point;
  frame.background_override = term.colors()[terminal::ColorSlot::Background];
  frame.foreground_override = term.colors()[terminal::ColorSlot::Foreground];
  // The terminal's damage is moved into the tracker and then cleared, so each change is counted in
  // exactly one frame.
  damage_tracker.collect_terminal_damage(term.damage());
  term.reset_damage();
  return frame;
}

FrameReport Display::present_frame(CollectedFrame frame, event::Scheduler& scheduler, const MessageBuffer& messages,
                                   const FrameSnapshot& snapshot) {
  FrameContents& contents = frame.contents;
  const std::size_t display_offset = frame.display_offset;
  const bool search_active = snapshot.search_bar.has_value();

  // Highlights whose cells this frame damaged are dropped (the owner is told through the report).
  FrameReport report;
  std::optional<FrameHint> mouse_hint = snapshot.mouse_hint;
  std::optional<FrameHint> vi_hint = snapshot.vi_hint;
  // When a highlight's cells changed, the hint is dropped from this frame, the mouse cursor goes
  // back to the default, and the whole frame is redrawn.
  if (hint_expired(mouse_hint, display_offset, damage_tracker)) {
    report.mouse_hint_expired = true;
    mouse_hint.reset();
    window_->set_mouse_cursor(platform::CursorIcon::Default);
    damage_tracker.frame().mark_fully_damaged();
  }
  if (hint_expired(vi_hint, display_offset, damage_tracker)) {
    report.vi_hint_expired = true;
    vi_hint.reset();
    damage_tracker.frame().mark_fully_damaged();
  }

  // Forced, vi cursor and selection damage.
  const FrameTimer::TimePoint now = FrameTimer::Clock::now();
  contents.bell_intensity = visual_bell.intensity_at_instant(now);
  // Bell intensity, hint selection and an active search can each force full damage before cursor
  // and selection damage is added.
  force_full_damage(damage_tracker, contents.bell_intensity, snapshot.hint_selection, search_active);
  // Outside vi mode, or with the vi cursor scrolled off screen, nullopt is passed, so only its old
  // cell is damaged.
  damage_tracker.damage_vi_cursor(frame.vi_mode ? viewport_point(frame.vi_point, display_offset, size_info.screen_lines)
                                                : std::nullopt);
  damage_tracker.damage_selection(frame.selection, display_offset);

  // GL from here on.
  make_current();

  // A background color the terminal has set overrides the configured one.
  contents.background = frame.background_override.value_or(colors[terminal::ColorSlot::Background]);
  contents.line_indicator = frame_line_indicator(frame.vi_mode, search_active, frame.vi_point, display_offset,
                                                 size_info.screen_lines, frame.total_lines);
  if (snapshot.search_bar) {
    contents.search_bar = search_bar_text(unicode::utf32_lossy(snapshot.search_bar->text), snapshot.search_bar->forward,
                                          size_info.columns);
  }
  contents.preedit_shown = ime.preedit.has_value();
  if (ime.enabled) {
    // The composition goes to the vi cursor in vi mode, else to the terminal cursor, when shown.
    const std::optional<ViewportPoint> point =
        viewport_point(frame.cursor_point, display_offset, size_info.screen_lines);
    // IME content is drawn when the cursor is on screen or a search is active; otherwise the
    // preedit is not drawn.
    if (point || search_active) {
      contents.ime =
          ImeDraw{ime.preedit ? &*ime.preedit : nullptr, point.value_or(ViewportPoint{}),
                  frame.foreground_override.value_or(colors[terminal::ColorSlot::Foreground]), contents.background};
    }
  }
  contents.message = messages.message();
  contents.toast = toast;
  if (mouse_hint || vi_hint) {
    HyperlinkPreviews previews;
    // Only hints that carry a hyperlink add a URI to the preview.
    for (const auto* hint : {&mouse_hint, &vi_hint}) {
      if (*hint && (*hint)->highlight.hyperlink) previews.uris.push_back((*hint)->highlight.hyperlink->uri());
    }
    if (snapshot.hint_mouse_point) previews.mouse_line = snapshot.hint_mouse_point->line;
    previews.cursor_line = frame.cursor_point.line;
    previews.display_offset = display_offset;
    contents.hyperlinks = std::move(previews);
  }
  contents.mouse = std::make_pair(snapshot.mouse_x, snapshot.mouse_y);

  // The glyph view and canvas borrow the GL objects for this frame only; the canvas notifies the
  // window system before it swaps.
  renderer::CachedGlyphs glyphs(*glyph_cache_, gl_->atlases());
  GlFrameCanvas canvas(
      {&gl_->renderer(), &gl_->text(), &gl_->rects(), &glyphs, glyph_cache_->metrics(),
       [this] { window_->system().pre_present_notify(); }, [this] { return gl_->surface().swap_buffers(); }},
      size_info);
  renderer::HintContext hint_context;
  hint_context.display_offset = display_offset;
  if (mouse_hint) hint_context.highlighted = &mouse_hint->highlight;
  if (vi_hint) hint_context.vi_highlighted = &vi_hint->highlight;
  hint_context.any_highlighted = hint_context.highlighted != nullptr || hint_context.vi_highlighted != nullptr;
  canvas.set_hints(std::move(hint_context));
  // Drawing goes through the damage tracker and the meter; the clock is passed in as a function.
  const FrameOutcome outcome =
      draw_frame(canvas, damage_tracker, meter, contents, [] { return FrameTimer::Clock::now(); });
  // The IME window follows where the frame drew the composition.
  if (outcome.ime_position) window_->update_ime_position(*outcome.ime_position, size_info);

  // The next frame waits for the monitor's next tick.
  window_->has_frame = false;
  // The wait until the next frame comes from the frame timer and the refresh rate of the monitor
  // the window is on.
  const std::chrono::microseconds timeout = next_frame_timeout(
      frame_timer, platform::pacing_refresh_millihertz(window_->system().current_monitor()), FrameTimer::Clock::now());
  const event::WindowId id = window_->id();
  // The timer ID is made from the Frame topic and the window ID, so each window gets its own frame
  // timer.
  scheduler.schedule(event::Event{id, event::payloads::Frame{}}, timeout, false,
                     event::TimerId{event::Topic::Frame, id});
  // Runs after drawing, so damage marked for the next frame becomes current and this frame's
  // damage is cleared.
  damage_tracker.swap_damage();
  return report;
}

}  // namespace vozizu::display
