#pragma once
// The application's handler of the window-system event loop and the owner of everything that outlives
// one window: the open windows, the timers, the clipboard, the shared configuration and its file
// watcher, the command-line options and the GL display the windows share.
//
// The loop asks it to exit in three cases only: the last window closes without `--daemon`; the first
// window cannot be opened at start-up; or a window request that has to open the first window fails.
// The error of a first window that could not be opened ends the program through `run`.

#include <memory>
#include <optional>
#include <unordered_map>

#include "vozizu/actions/clipboard.h"
#include "vozizu/actions/launcher.h"
#include "vozizu/application/window_context.h"
#include "vozizu/cli/options.h"
#include "vozizu/config/monitor/monitor.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/event/event.h"
#include "vozizu/event/event_sender.h"
#include "vozizu/event/scheduler.h"
#include "vozizu/platform/event_loop.h"

namespace vozizu::application {

inline constexpr std::string_view kEventLogTarget = "vozizu::event";
inline constexpr std::string_view kWindowEventLogTarget = "vozizu_window_event";

class Processor final : public platform::EventHandler<event::Event> {
 public:
  Processor(config::UiConfig config, cli::Options options, std::shared_ptr<event::EventSender> sender,
            std::vector<std::string> own_arguments);
  ~Processor();

  // Runs the loop until it ends; the error of a first window that could not be opened, else the
  // loop's own result.
  Result<void> run(platform::EventLoop<event::Event>& loop);

  // The configuration watcher, taken out before shut-down.
  std::unique_ptr<config::ConfigMonitor> take_config_monitor() { return std::move(config_monitor_); }

  void on_wake(platform::ActiveEventLoop& loop, platform::StartCause cause) override;
  void on_window_event(platform::ActiveEventLoop& loop, platform::WindowId window,
                       const platform::WindowEvent& event) override;
  void on_user_event(platform::ActiveEventLoop& loop, event::Event event) override;
  void about_to_wait(platform::ActiveEventLoop& loop) override;
  void on_exit(platform::ActiveEventLoop& loop) override;

 private:
  Result<void> create_initial_window(platform::ActiveEventLoop& loop, const cli::WindowOptions& options);
  void reload_config(const std::filesystem::path& path);
  void create_window(platform::ActiveEventLoop& loop, const event::WindowOptions& options);
  void close_window(platform::ActiveEventLoop& loop, platform::WindowId id);
  bool print_events() const;

  std::shared_ptr<event::EventSender> sender_;
  event::Scheduler scheduler_;
  std::unique_ptr<config::ConfigMonitor> config_monitor_;
  cli::Options cli_options_;
  std::optional<cli::WindowOptions> initial_window_options_;
  std::unique_ptr<actions::Clipboard> clipboard_;
  actions::SystemLauncher launcher_;
  AppServices services_;
  GlShared gl_;
  SharedConfig config_;
  std::optional<Error> initial_window_error_;
  // Declared last: windows go before the GL display and the services they use.
  std::unordered_map<platform::WindowId, std::unique_ptr<WindowContext>> windows_;
};

}  // namespace vozizu::application
