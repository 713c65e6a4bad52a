/*
 * Renders a FileWatchError as debug text in the form Error { message: ..., paths: [..., ...] }.
 * The message and each path are quoted, and the paths are separated by ", ".
 */
#include "vozizu/platform/file_watcher.h"

#include "vozizu/base/quoted.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::platform {

std::string debug_text(const FileWatchError& error) {
  std::string text = "Error { message: " + vozizu::quoted(error.message) + ", paths: [";
  for (std::size_t i = 0; i < error.paths.size(); ++i) {
    if (i > 0) text += ", ";
    text += vozizu::quoted(path_text(error.paths[i]));
  }
  return text + "] }";
}

}  // namespace vozizu::platform
