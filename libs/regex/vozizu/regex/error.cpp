/*
 * Formats a build error: syntax and nesting errors get a byte-offset prefix, while size-limit
 * errors give the message alone.
 */
#include "vozizu/regex/error.h"

namespace vozizu::regex {

std::string BuildError::to_string() const {
  switch (kind) {
    case ErrorKind::Syntax: return "regex parse error at byte " + std::to_string(offset) + ": " + message;
    case ErrorKind::NestingLimit: return "regex nesting error at byte " + std::to_string(offset) + ": " + message;
    case ErrorKind::SizeLimit: return message;
  }
  return message;
}

}  // namespace vozizu::regex
