#pragma once
// The error of reading and loading configuration files, and the result type that carries it.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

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
class [[nodiscard]] ConfigResult {
 public:
  ConfigResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}            // NOLINT
  ConfigResult(ConfigError error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  const ConfigError& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, ConfigError> state_;
};

}  // namespace vozizu::config
