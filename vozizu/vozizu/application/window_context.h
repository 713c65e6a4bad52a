#pragma once
// One terminal window: its display, the terminal shared with the window's PTY thread, the sending end
// of that thread's channel, the window's own configuration and its input state.
//
// Events are not handled one by one: the application hands every event of the window to
// `handle_event`, which queues it; the queue is processed in one batch, under one hold of the terminal
// lock, when a redraw is requested or when the event loop is about to sleep. So every input event
// between two frames costs one lock acquisition, and output from the PTY thread only marks the window
// dirty: the window draws at most once per frame interval however much output arrives (frame_pacing.h).
//
// Dropping a context tells its PTY thread to shut down; the display, the window and the GL objects go
// with it. UI thread only.
//
// The window's state is private: the application handler reaches it through the operations below,
// the input handling of a batch through `BatchContext` and a configuration reload through the
// context's `ConfigUpdater`, which are this class's own views of it.

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "vozizu/actions/clipboard.h"
#include "vozizu/actions/launcher.h"
#include "vozizu/actions/search.h"
#include "vozizu/application/event_batch.h"
#include "vozizu/application/frame_pacing.h"
#include "vozizu/cli/options.h"
#include "vozizu/cli/parsed_options.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/display/display.h"
#include "vozizu/event/event.h"
#include "vozizu/event/event_sender.h"
#include "vozizu/event/scheduler.h"
#include "vozizu/hints/hint_state.h"
#include "vozizu/mouse/hint_highlight.h"
#include "vozizu/mouse/mouse_state.h"
#include "vozizu/mouse/touch.h"
#include "vozizu/platform/event_loop.h"
#include "vozizu/platform/window_event.h"
#include "vozizu/terminal/sync/fair_lock.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/tty/notifier.h"
#include "vozizu/window/clipboard_answers.h"

namespace vozizu::application {

inline constexpr std::string_view kWindowContextLogTarget = "vozizu::window_context";

using SharedConfig = std::shared_ptr<const config::UiConfig>;
using SharedTerm = std::shared_ptr<terminal::FairLock<terminal::Term>>;

class BatchContext;

// What the application shares with every window while it handles the window's events.
struct AppServices {
  std::shared_ptr<event::EventSender> sender;
  actions::Clipboard* clipboard = nullptr;
  event::Scheduler* scheduler = nullptr;
  actions::Launcher* launcher = nullptr;
  // This program's executable and the arguments it was started with (a second instance).
  std::string own_executable;
  std::vector<std::string> own_arguments;
};

// The GL display and configuration of the first window; later windows make only a context.
struct GlShared {
  std::unique_ptr<platform::GlDisplay> display;
  platform::GlConfig config;
};

class WindowContext {
 public:
  // The first window: creates the GL display and picks the configuration kept in `gl`.
  static Result<std::unique_ptr<WindowContext>> initial(platform::ActiveEventLoop& loop, AppServices& services,
                                                        SharedConfig config, const cli::WindowOptions& options,
                                                        GlShared& gl);
  // A further window with the first window's GL display and configuration.
  static Result<std::unique_ptr<WindowContext>> additional(platform::ActiveEventLoop& loop, AppServices& services,
                                                           SharedConfig config, const cli::WindowOptions& options,
                                                           cli::ParsedOptions overrides, GlShared& gl);
  ~WindowContext();
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  platform::WindowId id() const { return display->window().id(); }

  // Queues the event; a redraw request or the about-to-wait call (`event` empty) processes the queue.
  void handle_event(AppServices& services, std::optional<QueuedEvent> event, bool redraw_request);
  // Draws a frame (on a redraw request).
  void draw();
  // A reloaded configuration; the window's own overrides go on top.
  void update_config(SharedConfig new_config);
  // The ref-test files of the terminal's final state, in the current folder.
  void write_ref_test_results();
  // Makes the display's GL context not current (before another window is created).
  void make_not_current() { display->make_not_current(); }

  // The terminal has new output: the window needs a frame, requested now when one may be drawn.
  void on_wakeup();
  // The monitor's tick for the next frame came: a frame may be drawn, and is requested when needed.
  void on_frame_tick();
  // The window stays open after its child exited (until the user closes it).
  bool held() const;
  // Before a configuration reload: the configuration reader's messages are removed, and the window is
  // laid out again when one was.
  void remove_messages_before_reload();

 private:
  friend class BatchContext;
  class ConfigUpdater;
  class DisplayLayout;
  class BatchDisplayView;

  WindowContext() = default;
  static Result<std::unique_ptr<WindowContext>> create(std::unique_ptr<display::Display> display, AppServices& services,
                                                       SharedConfig config, const cli::WindowOptions& options);
  static Result<std::unique_ptr<WindowContext>> open(platform::ActiveEventLoop& loop, AppServices& services,
                                                     SharedConfig config, const cli::WindowOptions& options,
                                                     GlShared& gl, bool first);
  // The display's GL side, on the GL display of `gl` (created and its configuration picked when
  // `first`).
  Result<void> start_gl(GlShared& gl, bool first);
  // The user dismisses the message the bar shows.
  void dismiss_message();
  // The user closes the window: the hold dropped, the window's exit posted.
  void close_by_user();

  std::unique_ptr<display::Display> display;
  SharedTerm terminal;
  std::optional<tty::PtyNotifier> notifier;
  SharedConfig config;
  cli::ParsedOptions window_config;
  actions::Searches searches;
  hints::HintState hint_state{""};
  mouse::Mouse mouse;
  mouse::HintHighlights hint_highlights;
  mouse::TouchGesture touch;
  std::uint32_t modifiers = 0;
  // The queue of events and the message bar's messages.
  EventBatch events;
  std::optional<std::chrono::steady_clock::time_point> prev_bell_cmd;
  bool cursor_blink_timed_out = false;
  window::ClipboardAnswerBudget clipboard_answers;
  FramePacing frames;
  // The application's timers (they outlive every window): the frame ticks.
  event::Scheduler* scheduler = nullptr;
  bool preserve_title = false;
  std::shared_ptr<event::EventProxy> event_proxy;
};

}  // namespace vozizu::application
