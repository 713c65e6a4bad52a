#include "vozizu/logging/install.h"

#include <string>
#include <utility>

#include "vozizu/base/fatal.h"
#include "vozizu/logging/logger.h"
#include "vozizu/platform/environment.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::logging {

Result<LogFileGuard> install_logger(log::Level level, std::unique_ptr<MessagePoster> message_poster) {
  if (log::sink() != nullptr) {
    return make_error("a logger is already installed");
  }
  log::set_max_level(level);
  const std::filesystem::path path = unused_log_file_path(platform::temp_directory(), platform::current_process_id());
  if (auto set = platform::set_env(kLogPathVariable, platform::path_text(path)); !set) {
    fatal("set " + std::string(kLogPathVariable) + ": " + set.error().message);
  }
  auto file = std::make_shared<LogFile>(path);
  LoggerSetup setup;
  setup.log_file = file;
  setup.message_poster = message_poster.release();  // lives as long as the logger: to the end
  // The logger serves every thread until the process ends, so it is never released.
  auto* logger = new AppLogger(std::move(setup));
  log::set_sink(logger);
  return LogFileGuard(std::move(file));
}

}  // namespace vozizu::logging
