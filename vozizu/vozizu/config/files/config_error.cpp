/*
 * Turns a configuration error into the line shown to the user: a prefix chosen by its kind, then
 * the message.
 */
#include "vozizu/config/files/config_error.h"

namespace vozizu::config {

std::string ConfigError::display() const {
  switch (kind) {
    case Kind::Io: return "Error reading config file: " + message;
    case Kind::Toml:
    case Kind::Yaml: return "Config error: " + message;
    case Kind::YamlConversion: return "Yaml conversion error: " + message;
  }
  return message;
}

}  // namespace vozizu::config
