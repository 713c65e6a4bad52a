/*
 * Checks a list of environment name/value pairs and sorts them by name, ignoring the case of ASCII
 * letters. The first bad pair stops the check with an error that quotes its name, showing any NUL
 * in it as \0. Sorting is stable, so names that differ only in case keep their input order.
 */
#include "vozizu/platform/environment_block.h"

#include <algorithm>
#include <string_view>

namespace vozizu::platform {
namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Both characters are upper-cased and compared as unsigned bytes, so "path" and "PATH" compare
// equal and only letters a to z fold.
bool name_less(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(ascii_upper(x)) < static_cast<unsigned char>(ascii_upper(y));
  });
}

// Names are safe to show; values may be secrets and never are.
std::string printable_name(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    shown += c == '\0' ? std::string_view("\\0") : std::string_view(&c, 1);
  }
  return shown;
}

}  // namespace

Result<EnvironmentPairs> windows_environment_order(EnvironmentPairs environment) {
  for (const auto& [name, value] : environment) {
    if (name.empty()) {
      return make_error("an environment variable has an empty name");
    }
    // The '=' search starts at index 1, so a leading '=' is allowed: "=C:" passes, while "A=B"
    // fails.
    if (name.find('=', 1) != std::string::npos || name.find('\0') != std::string::npos) {
      return make_error("the environment variable name \"" + printable_name(name) +
                        "\" contains '=' or a NUL character");
    }
    if (value.find('\0') != std::string::npos) {
      return make_error("the value of the environment variable \"" + name + "\" contains a NUL character");
    }
  }
  std::stable_sort(environment.begin(), environment.end(),
                   [](const auto& a, const auto& b) { return name_less(a.first, b.first); });
  return environment;
}

}  // namespace vozizu::platform
