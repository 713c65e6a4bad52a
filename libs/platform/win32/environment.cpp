#include "vozizu/platform/environment.h"

#include <windows.h>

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
