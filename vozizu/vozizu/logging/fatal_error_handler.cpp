/*
 * Writes the description and a line feed to the stream, flushing before the box opens because the
 * box blocks, then shows the same description with a copy hint.
 */
#include "vozizu/logging/fatal_error_handler.h"

namespace vozizu::logging {

std::string fatal_box_text(std::string_view description) {
  return std::string(description) + "\n\nPress Ctrl-C to Copy";
}

void fatal_error_handler(std::string_view description, std::FILE* err, ErrorBox show_box) {
  const std::string line = std::string(description) + "\n";
  std::fwrite(line.data(), 1, line.size(), err);
  std::fflush(err);
  show_box(fatal_box_text(description), kFatalCaption);
}

}  // namespace vozizu::logging
