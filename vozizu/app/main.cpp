// The program's entry point: the command line, the logger and the configuration. The terminal window
// and its event loop join here as they are built.

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vozizu/base/fatal.h"
#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/cli/after_loading.h"
#include "vozizu/cli/options.h"
#include "vozizu/config/load.h"
#include "vozizu/logging/fatal_error_handler.h"
#include "vozizu/logging/install.h"
#include "vozizu/migrate/migrate.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/platform/message_box.h"
#include "vozizu/platform/standard_streams.h"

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

int run(std::vector<std::string> args) {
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

  // TODO(events): create the event loop here and hand the logger a poster into it for the message bar.
  auto guard = logging::install_logger(options.log_level(), nullptr);
  if (!guard) {
    fatal("Unable to initialize logger");
  }
  log::info("vozizu", "Welcome to Vozizu");
  log::info("vozizu", "Version {}", cli::version_text());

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
  if (config.debug.persistent_logging) {
    guard->disarm();
  }

  // TODO(application): terminal environment, `env`, current folder, then the application handler.
  write_stream(cli::OutputStream::Stderr, "vozizu: the terminal window is not part of this build yet\n");

  platform::free_console();
  log::info("vozizu", "Goodbye");
  return 1;
}

}  // namespace
}  // namespace vozizu

int main(int argc, char** argv) {
  vozizu::set_fatal_handler(&vozizu::report_fatal_error);
  vozizu::platform::attach_parent_console();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return vozizu::run_guarded_main([&] { return vozizu::run(std::move(args)); });
}
