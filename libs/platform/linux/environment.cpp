#include "vozizu/platform/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "linux/errno_text.h"
#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"
#include "vozizu/unicode/utf8.h"

extern char** environ;

namespace vozizu::platform {

std::optional<EnvValue> get_env(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return EnvValue{value, unicode::is_valid_utf8(value)};
}

Result<void> set_env(std::string_view name, std::string_view value) {
  if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) {
    const int err = errno;
    return make_error(std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")");
  }
  return {};
}

namespace {

// One environment `set_envs` installed: the entries it added and the array `environ` points to.
struct InstalledEnvironment {
  std::vector<std::string> entries;
  std::vector<char*> array;
};

// The memory of every environment `set_envs` installed. None is ever freed: `environ` points into the
// latest, the C library copies its pointers when a later setenv adds a variable, and a reader may
// hold an entry for as long as the process lives. (The environment itself is the process's global
// state; this only keeps what ours of it is made of.) Never destroyed, so it outlives every reader.
struct InstalledEnvironments {
  Mutex mutex;
  std::vector<std::unique_ptr<InstalledEnvironment>> all VOZIZU_GUARDED_BY(mutex);
};

InstalledEnvironments& installed_environments() {
  static auto* const installed = new InstalledEnvironments;
  return *installed;
}

bool can_hold(std::string_view name, std::string_view value) {
  return !name.empty() && name.find('=') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
         value.find('\0') == std::string_view::npos;
}

std::string_view entry_name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

Result<std::vector<EnvFailure>> set_envs(const std::vector<std::pair<std::string, std::string>>& variables) {
  std::vector<EnvFailure> failures;
  auto environment = std::make_unique<InstalledEnvironment>();
  std::vector<std::string>& entries = environment->entries;
  entries.reserve(variables.size());
  std::unordered_map<std::string_view, std::size_t> entry_of;  // each name's entry; a later pair replaces it
  for (const auto& [name, value] : variables) {
    if (!can_hold(name, value)) {
      failures.push_back({name, errno_text(EINVAL)});
      continue;
    }
    std::string entry = name + '=' + value;
    if (const auto [found, added] = entry_of.try_emplace(name, entries.size()); added) {
      entries.push_back(std::move(entry));
    } else {
      entries[found->second] = std::move(entry);
    }
  }
  if (entries.empty()) return failures;

  // The entries as they are, the first of a name that is set replaced where it stands (as setenv
  // does), then the names that are new.
  std::vector<bool> placed(entries.size(), false);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const auto found = entry_of.find(entry_name(*entry));
    if (found != entry_of.end() && !placed[found->second]) {
      environment->array.push_back(entries[found->second].data());
      placed[found->second] = true;
    } else {
      environment->array.push_back(*entry);
    }
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!placed[i]) environment->array.push_back(entries[i].data());
  }
  environment->array.push_back(nullptr);

  InstalledEnvironments& installed = installed_environments();
  const MutexLock lock(installed.mutex);
  environ = environment->array.data();
  installed.all.push_back(std::move(environment));
  return failures;
}

std::vector<std::pair<std::string, std::string>> environment() {
  std::vector<std::pair<std::string, std::string>> vars;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    const std::size_t eq = text.find('=', 1);
    if (eq == std::string_view::npos) {
      continue;
    }
    vars.emplace_back(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
  }
  return vars;
}

std::optional<std::string> home_dir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home);
  }
  passwd entry{};
  passwd* found = nullptr;
  std::string buffer(16384, '\0');
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace vozizu::platform
