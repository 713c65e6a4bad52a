#pragma once
// The error of reading and loading configuration files, and the result type that carries it.

#include <string>

#include "vozizu/base/result.h"

namespace vozizu::config {

struct ConfigError {
  enum class Kind {
    Io,              // the file cannot be read, or is not UTF-8
    Toml,            // not valid TOML, or the merged tree is not a configuration
    YamlConversion,  // a YAML value that TOML cannot express
    Yaml,            // not valid YAML
  };

  Kind kind;
  std::string message;     // the reader's or the system's own text
  bool not_found = false;  // Io only: the file does not exist

  // "Error reading config file: ...", "Config error: ...", "Yaml conversion error: ...".
  std::string display() const;

  bool operator==(const ConfigError&) const = default;
};

template <typename T>
using ConfigResult = Result<T, ConfigError>;

}  // namespace vozizu::config
