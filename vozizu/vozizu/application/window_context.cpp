/*
 * Implements the window context: opening a window, starting its terminal and PTY thread, then its
 * GL context, and later driving event batches, frames and configuration reloads. The child's PTY
 * loop is spawned before GL is set up, and only the first window creates the GL display and
 * configuration that later windows reuse. Each entry point builds short-lived adapters on the
 * stack over the context's fields: DisplayFrameWindow for frame pacing, DisplayLayout for
 * message-bar layout requests, BatchDisplayView for one batch, and ConfigUpdater for a reload.
 * These hold references only and must not outlive the call. The terminal lock is taken once per
 * batch and once per frame; the destructor tells the PTY thread to shut down.
 */
#include "vozizu/application/window_context.h"

#include <utility>

#include "vozizu/application/batch_context.h"
#include "vozizu/application/frame_snapshot.h"
#include "vozizu/application/ref_test.h"
#include "vozizu/base/log.h"
#include "vozizu/cli/after_loading.h"
#include "vozizu/display/frame_timer.h"
#include "vozizu/display/layout.h"
#include "vozizu/mouse/hint_highlight.h"
#include "vozizu/platform/window_monitor.h"
#include "vozizu/tty/event_loop.h"
#include "vozizu/tty/pseudo_console.h"
#include "vozizu/window/config_update.h"
#include "vozizu/window/config_update_context.h"
#include "vozizu/window/window_events.h"

namespace vozizu::application {
namespace {

// The PTY thread's bound on the replies waiting for the child holds what one batch of clipboard answers
// makes (less than the budget, and the answer that passes it, up to a budget's worth for the largest text
// a child can store), and what is left of the batch before.
static_assert(tty::kMaxWaitingReplyBytes >= 3 * window::kMaxClipboardAnswerBytesPerBatch);

// The child's program and folder from the configuration, then the command line's.
tty::PtyOptions pty_options(const config::UiConfig& config, const cli::TerminalOptions& options) {
  // Starts from the default PTY options; each field is replaced only when the configuration or the
  // command line sets it.
  tty::PtyOptions pty;
  if (const auto& shell = config.effective_shell())
    pty.shell = tty::Program{shell->program(), {shell->args().begin(), shell->args().end()}};
  if (const auto& folder = config.effective_working_directory()) pty.working_directory = folder->string();
  cli::apply_to_pty_options(options, pty);
  return pty;
}

// The display's window in frame pacing and closing; its ticks are the `Frame` timer the display
// schedules after each frame.
class DisplayFrameWindow final : public FrameWindow {
 public:
  // Holds references only; the callers construct one per call, so it never outlives the display's
  // window or the scheduler.
  DisplayFrameWindow(display::Window& window, event::Scheduler& scheduler) : window_(window), scheduler_(scheduler) {}

  bool has_frame() const override { return window_.has_frame; }
  void allow_frame() override { window_.has_frame = true; }
  void request_redraw() override { window_.request_redraw(); }
  void redraw_delivered() override { window_.requested_redraw = false; }
  bool hold() const override { return window_.hold; }
  void release_hold() override { window_.hold = false; }
  // Recomputed on each call from the monitor the window is currently on, so moving the window to
  // another monitor changes the frame interval.
  std::chrono::microseconds frame_interval() const override {
    return display::refresh_interval(platform::pacing_refresh_millihertz(window_.system().current_monitor()));
  }
  void schedule_fallback_tick(std::chrono::microseconds delay) override {
    // Cancelling first, under the same TimerId, keeps at most one fallback tick pending per
    // window.
    cancel_fallback_tick();
    scheduler_.schedule(event::Event{window_.id(), event::payloads::Frame{}}, delay, false, tick_id());
  }
  // The result of unschedule is ignored: cancelling when no tick is pending has no effect worth
  // reporting.
  void cancel_fallback_tick() override { (void)scheduler_.unschedule(tick_id()); }

 private:
  // The Frame topic with the window's id, so each window's tick is distinct from other windows'
  // ticks.
  event::TimerId tick_id() const { return event::TimerId{event::Topic::Frame, window_.id()}; }

  display::Window& window_;
  event::Scheduler& scheduler_;
};

}  // namespace

// The display's pending update, for the message bar's changes.
class WindowContext::DisplayLayout final : public LayoutRequests {
 public:
  explicit DisplayLayout(display::Display& display) : display_(display) {}

  // A layout request is only the display's pending-update dirty flag, and layout_requested reads
  // that same flag back.
  void request_layout() override { display_.pending_update.dirty = true; }
  bool layout_requested() const override { return display_.pending_update.dirty; }

 private:
  display::Display& display_;
};

// The display's part in one batch, with the terminal locked.
class WindowContext::BatchDisplayView final : public BatchDisplay {
 public:
  BatchDisplayView(WindowContext& w, terminal::Term& term, BatchContext& batch)
      : w_(w), term_(term), batch_(batch), layout_(*w.display), search_was_active_(w.searches.bar.active()) {}

  void request_layout() override { layout_.request_layout(); }
  bool layout_requested() const override { return layout_.layout_requested(); }

  void apply_update(const display::MessageBuffer& messages) override {
    // Noted before handle_update, which may change the display and the bar, so the scroll below
    // can use the state from before the update.
    const actions::SearchBarOpening opening = actions::note_search_bar_opening(term_, w_.searches.bar);
    // Forwards a new grid size to the PTY thread as lines, then columns.
    const auto resize_pty = [this](terminal::WindowSize size) { w_.notifier->resize({size.num_lines, size.num_cols}); };
    // When handle_update returns true, the focused search match is cleared.
    if (w_.display->handle_update(term_, resize_pty, messages, w_.searches.bar.active(), *w_.config)) {
      w_.searches.bar.focused_match.reset();
    }
    // Scrolls only when the bar was inactive at the start of the batch and is active now; a bar
    // that stays open never scrolls the view again.
    if (!search_was_active_ && w_.searches.bar.active()) actions::scroll_for_opened_search_bar(term_, opening);
  }

  bool refresh_hint_highlight(bool frame_changed) override {
    // Nothing is recomputed unless the frame changed or the mouse marked the highlight stale. In
    // that case it returns false, meaning nothing changed.
    if (!frame_changed && !w_.mouse.hint_highlight_stale) return false;
    const bool changed = mouse::update_hint_highlight(batch_, w_.hint_highlights, w_.mouse, w_.modifiers);
    // Cleared after the recompute, so a stale mark is consumed by exactly one refresh.
    w_.mouse.hint_highlight_stale = false;
    return changed;
  }

 private:
  WindowContext& w_;
  terminal::Term& term_;
  BatchContext& batch_;
  DisplayLayout layout_;
  // Noted before the batch's events: a search bar they open may scroll the view.
  const bool search_was_active_;
};

// The window context's side of a configuration reload.
class WindowContext::ConfigUpdater final : public window::ConfigUpdateContext {
 public:
  explicit ConfigUpdater(WindowContext& w) : w_(w) {}

  platform::WindowId window_id() const override { return w_.id(); }
  std::shared_ptr<const config::UiConfig> shared_config() const override { return w_.config; }
  void set_config(std::shared_ptr<const config::UiConfig> config) override { w_.config = std::move(config); }
  std::shared_ptr<const config::UiConfig> with_window_overrides(
      std::shared_ptr<const config::UiConfig> config) override {
    // The window's own command-line overrides are applied to a copy of the new configuration.
    return w_.window_config.overridden_copy(std::move(config));
  }
  bool preserve_title() const override { return w_.preserve_title; }
  void set_highlight_damage(bool) override {}  // read from the configuration by every frame
  void update_visual_bell(const config::BellConfig& bell) override { w_.display->visual_bell.update_config(bell); }
  void set_colors(ColorList colors) override { w_.display->colors = std::move(colors); }
  void request_display_update() override { w_.display->pending_update.dirty = true; }
  void request_cursor_glyphs_update() override {
    // A cursor glyph change also marks the whole display for update.
    w_.display->pending_update.dirty = true;
    w_.display->pending_update.cursor_dirty = true;
  }
  std::string_view hint_alphabet() const override { return w_.hint_state.alphabet(); }
  void set_hint_alphabet(std::string alphabet) override { w_.hint_state.update_alphabet(std::move(alphabet)); }
  config::FontSize font_size() const override { return w_.display->font_size; }
  void set_font_size(config::FontSize size) override {
    w_.display->font_size = size;
    // The font is copied from the current configuration with only its size replaced; the
    // configuration itself keeps its old size.
    config::FontConfig font = w_.config->font;
    font.size = size;
    w_.display->pending_update.set_font(std::move(font));
  }
  void set_terminal_options(terminal::TermOptions options) override {
    // The terminal lock is held only until the end of this scope.
    auto term = w_.terminal->lock();
    term->set_options(std::move(options));
  }
  double scale_factor() const override { return w_.display->window().scale_factor(); }
  std::string window_title() const override { return w_.display->window().title(); }
  void set_title(std::string_view title) override { w_.display->window().set_title(std::string(title)); }
  void set_theme(std::optional<platform::Theme> theme) override { w_.display->window().system().set_theme(theme); }
  void set_transparent(bool on) override { w_.display->window().system().set_transparent(on); }
  void set_blur(bool on) override { w_.display->window().system().set_blur(on); }
  void remove_messages(std::string_view target) override {
    // A temporary layout view lets the message removal request a new layout from the display.
    DisplayLayout layout(*w_.display);
    w_.events.remove_messages(layout, target);
  }
  // Only the payload is queued into this window's batch.
  void queue_event(event::Event event) override { w_.events.queue(std::move(event.payload)); }
  void mark_dirty() override { w_.frames.mark_dirty(); }

 private:
  WindowContext& w_;
};

void WindowContext::dismiss_message() {
  // The same layout view that ConfigUpdater::remove_messages builds, here for dismissing the bar's
  // current message.
  DisplayLayout layout(*display);
  events.dismiss_message(layout);
}

Result<std::unique_ptr<WindowContext>> WindowContext::initial(platform::ActiveEventLoop& loop, AppServices& services,
                                                              SharedConfig config, const cli::WindowOptions& options,
                                                              GlShared& gl) {
  // The first window goes through open with first set, so its GL display and configuration are
  // created.
  return open(loop, services, std::move(config), options, gl, true);
}

Result<std::unique_ptr<WindowContext>> WindowContext::additional(platform::ActiveEventLoop& loop, AppServices& services,
                                                                 SharedConfig config, const cli::WindowOptions& options,
                                                                 cli::ParsedOptions overrides, GlShared& gl) {
  auto context = open(loop, services, std::move(config), options, gl, false);
  // The overrides are stored only when the window opened; a failed open returns its error
  // unchanged.
  if (context) (*context)->window_config = std::move(overrides);
  return context;
}

Result<std::unique_ptr<WindowContext>> WindowContext::open(platform::ActiveEventLoop& loop, AppServices& services,
                                                           SharedConfig config, const cli::WindowOptions& options,
                                                           GlShared& gl, bool first) {
  // The identity is copied from the configuration, then the command line's window identity is laid
  // over it; its title names the new window.
  config::Identity identity = config->window.identity;
  options.window_identity.override_identity_config(identity);
  auto window = display::Window::create(loop, *config, identity.title, options.terminal_options.hold);
  if (!window) return window.error();
  auto display = display::Display::create(std::move(*window), *config);
  if (!display) return display.error();

  // The font gave the grid's size: the child starts now and gets ready while GL is set up, which
  // takes longer (loading the GL driver above all). A failure below shuts the terminal down again.
  auto context = create(std::move(*display), services, std::move(config), options);
  if (!context) return context.error();
  // `first` decides whether start_gl creates the GL display and configuration or reuses those in
  // `gl`.
  if (Result<void> started = (*context)->start_gl(gl, first); !started) return started.error();
  return context;
}

Result<void> WindowContext::start_gl(GlShared& gl, bool first) {
  const platform::GlNativeWindow native = platform::gl_native_window(display->window().system().native_handle());
  // Only the first window fills `gl`, and later windows dereference gl.display, so a further
  // window requires that the first one started GL successfully.
  if (first) {
    auto gl_display = platform::create_gl_display(&native, config->debug.prefer_egl);
    if (!gl_display) return gl_display.error();
    auto gl_config = platform::pick_gl_config(**gl_display, &native);
    if (!gl_config) return gl_config.error();
    gl.display = std::move(*gl_display);
    gl.config = *gl_config;
  }
  // Each window gets its own GL context on the shared display and configuration.
  auto context = platform::create_gl_context(*gl.display, gl.config, &native);
  if (!context) return context.error();
  return display->start_gl(display::GlTarget{gl.display.get(), gl.config}, std::move(*context), *config);
}

Result<std::unique_ptr<WindowContext>> WindowContext::create(std::unique_ptr<display::Display> display,
                                                             AppServices& services, SharedConfig config,
                                                             const cli::WindowOptions& options) {
  // Uses new rather than make_unique because the constructor is private.
  std::unique_ptr<WindowContext> w(new WindowContext());
  const tty::PtyOptions pty = pty_options(*config, options.terminal_options);
  // An explicit title on the command line keeps the window's title through configuration reloads.
  w->preserve_title = options.window_identity.title.has_value();
  const display::DisplaySize& size = display->size_info;
  log::info(kWindowContextLogTarget, "PTY dimensions: {} x {}", size.screen_lines, size.columns);

  // One proxy, tagged with this window's id, is shared by the terminal and the PTY loop.
  w->event_proxy = std::make_shared<event::EventProxy>(services.sender, display->window().id());
  w->terminal = std::make_shared<terminal::FairLock<terminal::Term>>(
      terminal::TermSize{size.columns, size.screen_lines}, window::term_options(*config), w->event_proxy);

  // The PTY size is derived from the display's size and given to the console when it is created.
  const terminal::WindowSize pty_size = display::pty_window_size(size);
  auto console = tty::PseudoConsole::create(pty, tty::PtyWindowSize{pty_size.num_lines, pty_size.num_cols});
  // When the console cannot be created, the error returns before any thread is spawned, and the
  // notifier stays empty.
  if (!console) return console.error();
  tty::PtyLoopOptions loop_options;
  loop_options.drain_on_exit = pty.drain_on_exit;
  loop_options.ref_test = config->debug.ref_test;
  auto pty_loop =
      std::make_unique<tty::PtyEventLoop>(w->terminal, w->event_proxy, std::move(*console), std::move(loop_options));
  // The notifier is taken before the loop is moved into spawn, since pty_loop is empty afterwards.
  w->notifier.emplace(pty_loop->notifier());
  tty::PtyEventLoop::spawn(std::move(pty_loop));

  const config::CursorBlinking blinking = config->cursor.style.blinking();
  // Only the On and Always blinking settings send a blinking change event at start.
  if (blinking == config::CursorBlinking::On || blinking == config::CursorBlinking::Always) {
    w->event_proxy->send_event(terminal::events::CursorBlinkingChange{});
  }
  w->hint_state = hints::HintState(config->hints.alphabet);
  // The time of the last click starts at the window's creation.
  w->mouse.last_click_time = std::chrono::steady_clock::now();
  w->scheduler = services.scheduler;
  // These moves come last: `size` refers into *display, and *config is read by every step above.
  w->display = std::move(display);
  w->config = std::move(config);
  return w;
}

WindowContext::~WindowContext() {
  // The notifier exists only once the PTY loop was created, so a context that failed before that
  // has no thread to stop.
  if (notifier) notifier->shutdown();
}

void WindowContext::handle_event(AppServices& services, std::optional<QueuedEvent> event, bool redraw_request) {
  // When accept returns false, the event was only queued and no batch runs now.
  if (!events.accept(std::move(event), redraw_request)) return;
  // One lock for the whole batch; the guard lives to the end of this function, while every view
  // below uses *term.
  auto term = terminal->lock();
  BatchContext batch(*this, *term, services);
  BatchDisplayView batch_display(*this, *term, batch);
  DisplayFrameWindow window(display->window(), *scheduler);
  // Pairs a query of whether the batch wrote typed input with the time the batch started.
  const TypingWritten typing_written{[&batch] { return batch.wrote_typing(); }, std::chrono::steady_clock::now()};
  // The batch is passed twice, once for each of the two roles it fills.
  events.run(batch, batch, batch_display, frames, window, redraw_request, typing_written);
}

void WindowContext::draw() {
  DisplayFrameWindow window(display->window(), *scheduler);
  // When pacing refuses the frame, the function returns before the terminal lock is taken.
  if (!frames.start_frame(window)) return;
  display->process_renderer_update();

  // A ringing bell ends once its duration has passed; another frame follows either way, so the
  // bell's last frame, drawn without it, is shown too.
  if (display->visual_bell.start_time()) {
    display->visual_bell.completed(std::chrono::steady_clock::now());
    frames.request_next_frame(window);
  }

  auto term = terminal->lock();
  // Taken under the lock; taking the snapshot may end a hint selection whose matches have gone
  // from the screen.
  const display::FrameSnapshot snapshot = take_frame_snapshot(*term, hint_state, hint_highlights, mouse, searches.bar);
  // The lock guard is moved into draw, so the display decides when the terminal is released.
  const display::FrameReport report = display->draw(std::move(term), *scheduler, events.messages(), *config, snapshot);
  // Ages the drawn highlights by one frame and drops those the report marks as expired.
  apply_frame_report(hint_highlights, report);
}

void WindowContext::on_wakeup() {
  DisplayFrameWindow window(display->window(), *scheduler);
  frames.on_wakeup(window);
}

void WindowContext::on_frame_tick() {
  DisplayFrameWindow window(display->window(), *scheduler);
  frames.on_frame_tick(window, std::chrono::steady_clock::now());
}

void WindowContext::close_by_user() {
  DisplayFrameWindow window(display->window(), *scheduler);
  request_close(window, *event_proxy);
}

bool WindowContext::held() const {
  DisplayFrameWindow window(display->window(), *scheduler);
  // The window is held exactly when it does not close on its child's exit.
  return !closes_on_exit(window);
}

void WindowContext::remove_messages_before_reload() {
  DisplayLayout layout(*display);
  events.remove_messages_before_reload(layout);
}

void WindowContext::update_config(SharedConfig new_config) {
  ConfigUpdater updater(*this);
  window::update_config(updater, std::move(new_config));
}

void WindowContext::write_ref_test_results() {
  // The lambda's deduced return type is a value, so the grid is copied while the lock is held. The
  // lock is released when the lambda returns, before any file is written.
  terminal::Grid grid = [&] {
    auto term = terminal->lock();
    return term->grid();
  }();
  // With no folder argument, the files go to the current folder.
  write_ref_test_files(std::move(grid), display->size_info.columns, display->size_info.screen_lines);
}

}  // namespace vozizu::application
