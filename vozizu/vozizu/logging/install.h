#pragma once
// Installing the program's logger as the logging facade's sink, once per process.

#include <memory>

#include "vozizu/base/log.h"
#include "vozizu/base/result.h"
#include "vozizu/logging/log_file_guard.h"
#include "vozizu/logging/message_bar.h"

namespace vozizu::logging {

// Sets the maximum level to `level` (the command line's), puts the log file's path
// ("Vozizu-{pid}.log" in the temporary folder, or that name with a counter when it is taken:
// log_file.h) into VOZIZU_LOG, and installs the logger for the rest of the process. No file is created
// yet. Fails when a sink is already installed.
Result<LogFileGuard> install_logger(log::Level level, std::unique_ptr<MessagePoster> message_poster);

}  // namespace vozizu::logging
