#include "vozizu/tty/child_environment.h"

#include <set>

#include "vozizu/base/log.h"
#include "vozizu/tty/pseudo_console.h"

namespace vozizu::terminal {
namespace {

std::string ascii_lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

}  // namespace

std::optional<EnvironmentList> build_child_environment(const std::map<std::string, std::string>& configured,
                                                       const EnvironmentList& inherited) {
  if (configured.empty()) {
    return std::nullopt;
  }
  EnvironmentList result;
  std::set<std::string> seen;
  for (const auto& [name, value] : configured) {
    if (!seen.insert(ascii_lower(name)).second) {
      log::warn(kConptyLogTarget, "Omitting environment variable pair with duplicate key: '{}'", name);
      continue;
    }
    result.emplace_back(name, value);
  }
  for (const auto& [name, value] : inherited) {
    if (seen.insert(ascii_lower(name)).second) {
      result.emplace_back(name, value);
    }
  }
  return result;
}

}  // namespace vozizu::terminal
