// The program's entry point: the command line, `migrate`, the event loop, the logger, the
// configuration, the environment the shells inherit, then the application until its last window closes.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vozizu/application/event_adapters.h"
#include "vozizu/application/processor.h"
#include "vozizu/base/fatal.h"
#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/cli/after_loading.h"
#include "vozizu/cli/options.h"
#include "vozizu/config/files/load.h"
#include "vozizu/event/event_sender.h"
#include "vozizu/logging/fatal_error_handler.h"
#include "vozizu/logging/install.h"
#include "vozizu/migrate/migrate.h"
#include "vozizu/platform/environment.h"
#include "vozizu/platform/event_loop.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/platform/message_box.h"
#include "vozizu/platform/standard_streams.h"
#include "vozizu/tty/terminal_env.h"

namespace vozizu {
namespace {

void write_stream(cli::OutputStream stream, std::string_view text) {
  std::FILE* file = stream == cli::OutputStream::Stdout ? stdout : stderr;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
}

void report_fatal_error(std::string_view description) {
  logging::fatal_error_handler(description, stderr, platform::show_error_box);
}

// A relative path of the command line made absolute against the current folder, before start-up
// changes that folder (left as it is when the folder cannot be told).
void make_absolute(std::optional<std::filesystem::path>& path) {
  if (!path || platform::is_absolute_path(*path)) return;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(*path, error);
  if (!error) path = std::move(absolute);
}

int run(std::vector<std::string> args, std::string program) {
  auto parsed = cli::parse_options(args);
  if (auto* exit = std::get_if<cli::ParseExit>(&parsed)) {
    write_stream(exit->stream, exit->text);
    return exit->status;
  }
  cli::Options options = std::get<cli::Options>(std::move(parsed));
  // Bad overrides are reported before anything else, also for `migrate`.
  options.config_options = options.window_options.parse_option_values(std::cerr);
  std::cerr.flush();

  if (options.subcommand) {
    const int status = migrate::run(options.subcommand->migrate, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    return status;
  }

  auto loop = platform::EventLoop<event::Event>::create();
  if (!loop) {
    write_stream(cli::OutputStream::Stderr, "Error: " + loop.error().message + "\n");
    return 1;
  }
  auto sender = std::make_shared<event::LoopEventSender>(loop->create_proxy());
  auto guard = logging::install_logger(options.log_level(), std::make_unique<application::LoggerMessagePoster>(sender));
  if (!guard) {
    fatal("Unable to initialize logger");
  }
  std::optional<logging::LogFileGuard> log_file(std::move(*guard));
  log::info("vozizu", "Welcome to Vozizu");
  log::info("vozizu", "Version {}", cli::version_text());

  // The file that is watched and reloaded is the one loaded, whatever the current folder becomes.
  make_absolute(options.config_file);
  config::UiConfig config = config::load_startup(options.config_file);
  cli::apply_to_config(options, config);
  if (!config.config_paths.empty()) {
    std::string text = "Configuration files loaded from:";
    for (const auto& path : config.config_paths) {
      text += "\n  " + vozizu::quoted(platform::path_text(path));
    }
    log::info("vozizu", "{}", text);
  }
  log::set_max_level(config.debug.log_level);

  tty::set_terminal_env();
  tty::set_configured_env(config.env);
  if (const std::optional<platform::EnvValue> home = platform::get_env("USERPROFILE")) {
    // A relative --working-directory names a folder in the one the program was started in.
    make_absolute(options.window_options.terminal_options.working_directory);
    std::error_code ignored;
    std::filesystem::current_path(platform::path_from_text(home->value), ignored);
  }
  if (config.debug.persistent_logging) {
    log_file->disarm();
  }

  // What a second instance is started with: this program and its arguments.
  std::vector<std::string> own_arguments;
  own_arguments.push_back(std::move(program));
  own_arguments.insert(own_arguments.end(), args.begin(), args.end());
  auto processor =
      std::make_unique<application::Processor>(std::move(config), std::move(options), sender, std::move(own_arguments));
  Result<void> result = processor->run(*loop);

  if (std::unique_ptr<config::ConfigMonitor> monitor = processor->take_config_monitor()) monitor->shutdown();
  platform::free_console();
  log::info("vozizu", "Goodbye");
  processor.reset();
  log_file.reset();  // the log file goes last
  if (!result) {
    write_stream(cli::OutputStream::Stderr, "Error: " + result.error().message + "\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace vozizu

int main(int argc, char** argv) {
  vozizu::set_fatal_handler(&vozizu::report_fatal_error);
  vozizu::platform::attach_parent_console();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string program = argc > 0 ? std::string(argv[0]) : std::string("vozizu");
  {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(program, error);
    if (!error && std::filesystem::exists(absolute, error)) program = absolute.string();
  }
  return vozizu::run_guarded_main([&] { return vozizu::run(std::move(args), std::move(program)); });
}
