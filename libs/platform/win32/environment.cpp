#include "vozizu/platform/environment.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string_view>
#include <unordered_map>

#include "win32/system_error.h"
#include "win32/wide_string.h"

namespace vozizu::platform {

std::optional<EnvValue> get_env(std::string_view name) {
  const std::wstring wide_name = to_wide(name);
  std::wstring value(256, L'\0');
  for (;;) {
    // A set but empty variable returns 0 without touching the last error.
    SetLastError(0);
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
        return std::nullopt;
      }
      return EnvValue{std::string(), true};
    }
    if (length < value.size()) {
      value.resize(length);
      return EnvValue{from_wide(value), valid_utf16(value)};
    }
    value.resize(length);  // `length` includes the terminating NUL here
  }
}

Result<void> set_env(std::string_view name, std::string_view value) {
  if (!SetEnvironmentVariableW(to_wide(name).c_str(), to_wide(value).c_str())) {
    return make_error(last_error_text());
  }
  return {};
}

namespace {

// The name of an entry "NAME=VALUE". The system's own entries, a folder for each drive, have names that
// start with '=' ("=C:=C:\\dir"): a name ends at the first '=' after its first character.
std::wstring_view entry_name(std::wstring_view entry) { return entry.substr(0, entry.find(L'=', 1)); }

// A name with its ASCII letters as capitals: names that differ only there are one variable, and the
// environment is kept in the order of these keys.
std::wstring name_key(std::wstring_view name) {
  std::wstring key(name);
  for (wchar_t& c : key) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return key;
}

bool can_hold(std::string_view name, std::string_view value) {
  return !name.empty() && name.find('=', 1) == std::string_view::npos && name.find('\0') == std::string_view::npos &&
         value.find('\0') == std::string_view::npos;
}

}  // namespace

Result<std::vector<EnvFailure>> set_envs(const std::vector<std::pair<std::string, std::string>>& variables) {
  // The entries as wide text: a value that is not valid UTF-16 stays as it is.
  std::vector<std::wstring> entries;
  wchar_t* current = GetEnvironmentStringsW();
  if (current == nullptr) return make_error(last_error_text());
  for (const wchar_t* entry = current; *entry != L'\0'; entry += std::wcslen(entry) + 1) entries.emplace_back(entry);
  FreeEnvironmentStringsW(current);

  std::vector<EnvFailure> failures;
  std::unordered_map<std::wstring, std::size_t> position;  // each name's key and its first entry
  for (std::size_t i = 0; i < entries.size(); ++i) position.emplace(name_key(entry_name(entries[i])), i);
  bool changed = false;
  for (const auto& [name, value] : variables) {
    if (!can_hold(name, value)) {
      failures.push_back({name, system_error_text(ERROR_INVALID_PARAMETER)});
      continue;
    }
    std::wstring entry = to_wide(name) + L'=' + to_wide(value);
    const auto [found, added] = position.emplace(name_key(entry_name(entry)), entries.size());
    if (added) {
      entries.push_back(std::move(entry));
    } else {
      entries[found->second] = std::move(entry);
    }
    changed = true;
  }
  if (!changed) return failures;

  // The system's own entries go one by one afterwards: Wine refuses a block that holds them.
  std::vector<std::wstring> own_entries;
  std::vector<std::pair<std::wstring, std::wstring>> keyed;  // key, entry
  for (std::wstring& entry : entries) {
    if (entry.starts_with(L'=')) {
      own_entries.push_back(std::move(entry));
    } else {
      std::wstring key = name_key(entry_name(entry));
      keyed.emplace_back(std::move(key), std::move(entry));
    }
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::wstring block;
  for (const auto& [key, entry] : keyed) {
    block += entry;
    block += L'\0';
  }
  block += L'\0';
  if (keyed.empty()) block += L'\0';  // an empty block is still two NULs
  if (!SetEnvironmentStringsW(block.data())) return make_error(last_error_text());
  for (const std::wstring& entry : own_entries) {
    const std::wstring_view name = entry_name(entry);
    const std::wstring variable(name);
    const std::wstring text = entry.substr(std::min(entry.size(), name.size() + 1));
    if (!SetEnvironmentVariableW(variable.c_str(), text.c_str()))
      failures.push_back({from_wide(name), last_error_text()});
  }
  return failures;
}

std::vector<std::pair<std::string, std::string>> environment() {
  std::vector<std::pair<std::string, std::string>> vars;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) {
    return vars;
  }
  for (const wchar_t* entry = block; *entry != L'\0';) {
    const std::wstring_view text(entry);
    // Entries such as "=C:=C:\dir" begin with '=': the name ends at the first '=' after that.
    const std::size_t eq = text.find(L'=', 1);
    if (eq != std::wstring_view::npos) {
      vars.emplace_back(from_wide(text.substr(0, eq)), from_wide(text.substr(eq + 1)));
    }
    entry += text.size() + 1;
  }
  FreeEnvironmentStringsW(block);
  return vars;
}

std::optional<std::string> home_dir() {
  if (auto profile = get_env("USERPROFILE"); profile && !profile->value.empty()) {
    return profile->value;
  }
  auto drive = get_env("HOMEDRIVE");
  auto path = get_env("HOMEPATH");
  if (drive && path && !path->value.empty()) {
    return drive->value + path->value;
  }
  return std::nullopt;
}

std::uint32_t current_process_id() { return ::GetCurrentProcessId(); }

}  // namespace vozizu::platform
