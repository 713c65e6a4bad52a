/*
 * Merges the configured variables ahead of the inherited ones into a single list, with one set of
 * ASCII-lowercased names deciding which pair of each name is kept.
 */
#include "vozizu/tty/child_environment.h"

#include <set>

#include "vozizu/base/log.h"
#include "vozizu/tty/pseudo_console.h"
#include "vozizu/unicode/text.h"

namespace vozizu::tty {
namespace {}  // namespace

std::optional<EnvironmentList> build_child_environment(const std::map<std::string, std::string>& configured,
                                                       const EnvironmentList& inherited) {
  if (configured.empty()) {
    return std::nullopt;
  }
  EnvironmentList result;
  std::set<std::string> seen;
  for (const auto& [name, value] : configured) {
    if (!seen.insert(unicode::ascii_lowercase(name)).second) {
      log::warn(kConptyLogTarget, "Omitting environment variable pair with duplicate key: '{}'", name);
      continue;
    }
    result.emplace_back(name, value);
  }
  for (const auto& [name, value] : inherited) {
    // Example: configured "Path" and inherited "PATH" both lower to "path", so the inherited pair
    // is dropped without a warning.
    if (seen.insert(unicode::ascii_lowercase(name)).second) {
      result.emplace_back(name, value);
    }
  }
  return result;
}

}  // namespace vozizu::tty
