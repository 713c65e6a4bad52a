/*
 * Runs the window-system event loop's callbacks for every window and owns what the windows share.
 * Window events and routed application events reach a window through `handle_event`, which queues
 * them or runs a batch. A redraw request runs a batch and then draws. Reloads, new windows and
 * exits are handled here at once, before any batch. `about_to_wait` gives every window a batch,
 * then fires due timers and sleeps until the next deadline. Windows are destroyed before the GL
 * display and the clipboard they use.
 */
#include "vozizu/application/processor.h"

#include <iostream>
#include <utility>

#include "vozizu/actions/system_clipboard_provider.h"
#include "vozizu/application/app_event_route.h"
#include "vozizu/application/event_adapters.h"
#include "vozizu/base/log.h"
#include "vozizu/cli/after_loading.h"
#include "vozizu/config/files/load.h"
#include "vozizu/platform/window_event.h"

namespace vozizu::application {
namespace {

// Field-by-field copy; the window class is rebuilt as a `config::Class` from its general and
// instance names.
cli::WindowOptions to_cli_options(const event::WindowOptions& options) {
  cli::WindowOptions out;
  out.terminal_options.working_directory = options.terminal_options.working_directory;
  out.terminal_options.hold = options.terminal_options.hold;
  out.terminal_options.command = options.terminal_options.command;
  out.window_identity.title = options.window_identity.title;
  if (options.window_identity.window_class) {
    out.window_identity.window_class =
        config::Class{options.window_identity.window_class->general, options.window_identity.window_class->instance};
  }
  out.option = options.option;
  return out;
}

}  // namespace

// The clipboard starts inert and gets the system provider on the first wake, which needs the
// active loop. The file watcher exists only with live reload and posts reloads through `sender_`.
Processor::Processor(config::UiConfig config, cli::Options options, std::shared_ptr<event::EventSender> sender,
                     std::vector<std::string> own_arguments)
    : sender_(std::move(sender)),
      scheduler_(sender_),
      cli_options_(std::move(options)),
      initial_window_options_(cli_options_.window_options),
      clipboard_(std::make_unique<actions::Clipboard>(actions::Clipboard::inert())) {
  if (config.effective_live_config_reload()) {
    config_monitor_ = config::ConfigMonitor::create(config.config_paths, std::make_shared<ConfigReloadPoster>(sender_));
  }
  config_ = std::make_shared<const config::UiConfig>(std::move(config));
  services_.sender = sender_;
  services_.clipboard = clipboard_.get();
  services_.scheduler = &scheduler_;
  services_.launcher = &launcher_;
  // The first argument is the executable; the rest are kept as its arguments.
  if (!own_arguments.empty()) {
    services_.own_executable = own_arguments.front();
    services_.own_arguments.assign(own_arguments.begin() + 1, own_arguments.end());
  }
}

// Windows first: they use the GL display.
Processor::~Processor() {
  windows_.clear();
  gl_.display.reset();
}

Result<void> Processor::run(platform::EventLoop<event::Event>& loop) {
  Result<void> result = loop.run(*this);
  // A failed first window outranks the loop's own result.
  if (initial_window_error_) return *initial_window_error_;
  return result;
}

bool Processor::print_events() const { return config_->debug.print_events && log::enabled(log::Level::Info); }

void Processor::on_wake(platform::ActiveEventLoop& loop, platform::StartCause cause) {
  // Only the start-up wake does anything. The exchange empties the initial options, so the first
  // window is tried at most once.
  if (cause != platform::StartCause::Init) return;
  *clipboard_ = actions::Clipboard(std::make_unique<actions::SystemClipboardProvider>(loop));
  if (cli_options_.daemon) return;
  std::optional<cli::WindowOptions> options = std::exchange(initial_window_options_, std::nullopt);
  if (!options) return;
  if (Result<void> created = create_initial_window(loop, *options); !created) {
    initial_window_error_ = created.error();
    loop.exit();
    return;
  }
  log::info(kEventLogTarget, "Initialisation complete");
}

Result<void> Processor::create_initial_window(platform::ActiveEventLoop& loop, const cli::WindowOptions& options) {
  auto context = WindowContext::initial(loop, services_, config_, options, gl_);
  if (!context) return context.error();
  const platform::WindowId id = (*context)->id();
  windows_[id] = std::move(*context);
  return {};
}

void Processor::on_window_event(platform::ActiveEventLoop&, platform::WindowId window,
                                const platform::WindowEvent& event) {
  if (print_events()) log::info(kWindowEventLogTarget, "{}", platform::debug_form(event));
  // Synthetic key presses are dropped before any window sees them.
  if (const auto* key = std::get_if<platform::window_events::KeyboardInput>(&event); key && key->is_synthetic) return;
  const auto found = windows_.find(window);
  if (found == windows_.end()) return;
  WindowContext& context = *found->second;
  if (std::holds_alternative<platform::window_events::RedrawRequested>(event)) {
    // A batch with `redraw_request` set does not ask for another frame, because `draw` follows
    // right away.
    context.handle_event(services_, std::nullopt, true);
    context.draw();
  } else {
    context.handle_event(services_, QueuedEvent(event), false);
  }
}

void Processor::on_user_event(platform::ActiveEventLoop& loop, event::Event event) {
  if (print_events()) log::info(kWindowEventLogTarget, "{}", event::to_string(event));

  const AppEventRoute route = route_app_event(event);
  switch (route) {
    case AppEventRoute::ReloadConfig:
      reload_config(std::get<event::payloads::ConfigReload>(event.payload).path);
      return;
    case AppEventRoute::CreateWindow:
      create_window(loop, std::get<event::payloads::CreateWindow>(event.payload).options);
      return;
    case AppEventRoute::EveryWindow:
      // Each window queues its own copy of the payload.
      for (auto& [id, context] : windows_) context->handle_event(services_, QueuedEvent(event.payload), false);
      return;
    case AppEventRoute::Exit: close_window(loop, *event.window_id); return;
    case AppEventRoute::Output:
    case AppEventRoute::FrameTick:
    case AppEventRoute::Queue: break;
  }
  const auto found = windows_.find(*event.window_id);
  // Events for a window already closed are dropped.
  if (found == windows_.end()) return;
  WindowContext& context = *found->second;
  if (route == AppEventRoute::Output) {
    context.on_wakeup();
  } else if (route == AppEventRoute::FrameTick) {
    context.on_frame_tick();
  } else {
    context.handle_event(services_, QueuedEvent(std::move(event.payload)), false);
  }
}

void Processor::reload_config(const std::filesystem::path& path) {
  for (auto& [id, context] : windows_) {
    // Runs before the reload, so messages queued by earlier events survive and the reload's
    // complaints arrive as new messages. A reload that fails still removes the reader's old
    // messages and keeps `config_`.
    context->remove_messages_before_reload();
  }
  // Command-line options are applied again on top of the reloaded file.
  auto reloaded =
      config::reload(path, [this](config::UiConfig& config) { cli::apply_to_config(cli_options_, config); });
  if (!reloaded) return;
  config_ = std::make_shared<const config::UiConfig>(std::move(*reloaded));
  // The watcher is recreated only when its set of paths changed.
  if (config_monitor_ && config_monitor_->needs_restart(config_->config_paths)) {
    config_monitor_->shutdown();
    config_monitor_ =
        config::ConfigMonitor::create(config_->config_paths, std::make_shared<ConfigReloadPoster>(sender_));
  }
  for (auto& [id, context] : windows_) context->update_config(config_);
}

void Processor::create_window(platform::ActiveEventLoop& loop, const event::WindowOptions& event_options) {
  // Every window releases the current GL context before a new one is created.
  for (auto& [id, context] : windows_) context->make_not_current();
  const cli::WindowOptions options = to_cli_options(event_options);
  // With no GL display yet, this request opens the first window, and its failure ends the loop as
  // at start-up.
  if (!gl_.display) {
    if (Result<void> created = create_initial_window(loop, options); !created) {
      initial_window_error_ = created.error();
      loop.exit();
    }
    return;
  }
  // Bad override values are reported on standard error. A window that fails to open is only
  // logged.
  cli::ParsedOptions overrides = options.parse_option_values(std::cerr);
  SharedConfig window_config = overrides.overridden_copy(config_);
  auto context =
      WindowContext::additional(loop, services_, std::move(window_config), options, std::move(overrides), gl_);
  if (!context) {
    log::error(kEventLogTarget, "Could not open window: {}", context.error().message);
    return;
  }
  const platform::WindowId id = (*context)->id();
  windows_[id] = std::move(*context);
}

void Processor::close_window(platform::ActiveEventLoop& loop, platform::WindowId id) {
  const auto found = windows_.find(id);
  // A held window stays open.
  if (found == windows_.end() || found->second->held()) return;
  // Moved out before erasing, so the context outlives its map entry long enough to write the
  // reference-test results.
  std::unique_ptr<WindowContext> context = std::move(found->second);
  windows_.erase(found);
  scheduler_.unschedule_window(id);
  // With `--daemon` the loop keeps running with no windows.
  if (windows_.empty() && !cli_options_.daemon) {
    if (config_->debug.ref_test) context->write_ref_test_results();
    loop.exit();
  }
}

void Processor::about_to_wait(platform::ActiveEventLoop& loop) {
  if (print_events()) log::info(kWindowEventLogTarget, "About to wait");
  // An empty optional runs a batch only for windows with queued events.
  for (auto& [id, context] : windows_) context->handle_event(services_, std::nullopt, false);
  // `fire_due` returns the next timer's deadline, if any; without one the loop sleeps until an
  // event arrives.
  if (const std::optional<event::Scheduler::TimePoint> deadline = scheduler_.fire_due()) {
    loop.wait_until(*deadline);
  } else {
    loop.wait_indefinitely();
  }
}

void Processor::on_exit(platform::ActiveEventLoop&) {
  if (print_events()) log::info(kEventLogTarget, "Exiting the event loop");
  windows_.clear();
  gl_.display.reset();
  *clipboard_ = actions::Clipboard::inert();
}

}  // namespace vozizu::application
