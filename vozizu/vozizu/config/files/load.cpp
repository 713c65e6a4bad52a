/*
 * Locates, reads and merges configuration files into a UiConfig. load() calls load_from(), which
 * sets up one LoadState shared by the whole recursive load_chain() walk: the visited list, the
 * chain of file identities used for cycle checks, the byte count and the stop flag. Each
 * load_chain() reads its file through read_counted(), resolves its imports, recurses into them and
 * merges the imported trees under its own. load_startup() adds fallbacks ending in the built-in
 * text, and reload() reruns load() and then the options callback.
 */
#include "vozizu/config/files/load.h"
#include "vozizu/base/quoted.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "vozizu/base/log.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/config/files/builtin_config.h"
#include "vozizu/config/files/imports.h"
#include "vozizu/config/files/read_config.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/platform/known_folders.h"

namespace vozizu::config {

namespace {

std::string quoted_path(const std::filesystem::path& path) { return vozizu::quoted(platform::path_text(path)); }

// The main file always fits in the byte limit.
static_assert(kMaxLoadedBytes >= kMaxFileSize);

// One load: the paths visited, the files on the chain of imports being read and the bytes read.
struct LoadState {
  // The caller's vector, so paths recorded here outlive the load even when it fails.
  std::vector<std::filesystem::path>& visited;
  // The files being imported, main file first, by identity: a link, another letter case or a hard
  // link names the same file.
  std::vector<platform::FileIdentity> chain;
  std::uint64_t bytes_read = 0;
  // A limit was reached (and reported): no further import is read.
  bool limit_reached = false;
  MergeWork* work = nullptr;
};

// The file's tree; an empty one when its bytes would pass the load's byte limit (reported here).
// The bytes are gone when it returns, before the file's imports are read.
ConfigResult<Table> read_counted(const std::filesystem::path& path, LoadState& state) {
  ConfigResult<std::string> bytes = read_config_bytes(path);
  if (!bytes.ok()) return bytes.error();
  // Written as a subtraction so the sum cannot overflow; bytes_read never passes kMaxLoadedBytes,
  // so it cannot wrap. Example: with 15 MiB read, a 2 MiB file exceeds the 1 MiB left and is
  // skipped.
  if (bytes->size() > kMaxLoadedBytes - state.bytes_read) {
    log::error(kLoadTarget,
               "Config import limit reached: one load reads at most {} bytes; {} and the imports after it are skipped",
               kMaxLoadedBytes, quoted_path(path));
    state.limit_reached = true;
    // An empty tree is returned as success, so the caller merges nothing in and does not report a
    // load failure.
    return Table{};
  }
  state.bytes_read += bytes->size();
  return parse_config(path, bytes.value(), nullptr);
}

ConfigResult<Table> load_chain(const std::filesystem::path& path, unsigned depth, LoadState& state) {
  // Recorded before reading, so files that are missing or fail to parse are still listed.
  state.visited.push_back(path);
  ConfigResult<Table> read = read_counted(path, state);
  // A failure, or the empty tree of a file that passed the byte limit.
  if (!read.ok() || state.limit_reached) return read;
  Table own = std::move(read).value();

  ImportList list = imports(own, path, depth);
  // With a list error the entries are empty, so the loop below does nothing.
  if (list.error) log::error(kLoadTarget, "{}", *list.error);

  const std::optional<platform::FileIdentity> identity = platform::file_identity(path);
  // A file whose identity cannot be found is not on the chain, so it cannot be caught as a cycle;
  // the depth and file limits still end the walk.
  if (identity) state.chain.push_back(*identity);
  // The imported trees in order, then the file's own: merged in one step at the end.
  std::vector<Value> trees;
  for (const ImportEntry& entry : list.entries) {
    if (const std::string* error = std::get_if<std::string>(&entry)) {
      log::error(kLoadTarget, "{}", *error);
      continue;
    }
    const std::filesystem::path& import_path = std::get<ImportPath>(entry).path;
    if (state.limit_reached) break;
    // visited includes the main file and every file tried, so at most kMaxLoadedFiles paths are
    // recorded.
    if (state.visited.size() >= kMaxLoadedFiles) {
      log::error(
          kLoadTarget,
          "Config import limit reached: one load reads at most {} files; {} and the imports after it are skipped",
          kMaxLoadedFiles, quoted_path(import_path));
      state.limit_reached = true;
      break;
    }
    const std::optional<platform::FileIdentity> import_identity = platform::file_identity(import_path);
    // Only files on the current chain count, so importing the same file from two branches is
    // allowed and read twice.
    if (import_identity && std::find(state.chain.begin(), state.chain.end(), *import_identity) != state.chain.end()) {
      log::error(kLoadTarget, "Config import cycle: {} is already being loaded; import skipped",
                 quoted_path(import_path));
      continue;
    }
    // depth is at least one here, since with a depth of 0 imports() returns no entries, so this
    // cannot wrap.
    ConfigResult<Table> imported = load_chain(import_path, depth - 1, state);
    if (imported.ok()) {
      trees.emplace_back(std::move(imported).value());
    } else if (imported.error().kind == ConfigError::Kind::Io && imported.error().not_found) {
      log::info(kLoadTarget, "Config import not found:\n  {}", quoted_path(import_path));
    } else {
      log::error(kLoadTarget, "Unable to import config {}: {}", quoted_path(import_path), imported.error().display());
    }
  }
  // Popped once this file's imports are done, so a sibling may import it again without being taken
  // for a cycle.
  if (identity) state.chain.pop_back();

  // The file's own tree goes last, so it overrides every import.
  trees.emplace_back(std::move(own));
  Value merged = merge_all(std::move(trees), state.work);
  // Every tree is a table and the last one is the file's own, so merge_all returns a table.
  return std::move(*merged.as_table());
}

void log_load_failure(const std::filesystem::path& path, const ConfigError& error) {
  if (error.kind == ConfigError::Kind::Io && error.not_found) {
    log::error(kLoadTarget, "Unable to load config {}: File not found", quoted_path(path));
  } else {
    log::error(kLoadTarget, "Unable to load config {}: {}", quoted_path(path), error.display());
  }
}

}  // namespace

std::optional<std::filesystem::path> installed_config(std::string_view extension) {
  const std::optional<std::filesystem::path> folder = platform::user_config_folder();
  if (!folder) return std::nullopt;
  return installed_config_in(*folder, extension);
}

std::optional<std::filesystem::path> installed_config_in(const std::filesystem::path& config_folder,
                                                         std::string_view extension) {
  // Example: with folder F and extension "toml", the path is F/vozizu/vozizu.toml.
  std::filesystem::path path = config_folder / "vozizu" / platform::path_from_text("vozizu." + std::string(extension));
  if (!platform::entry_exists(path)) return std::nullopt;
  return path;
}

ConfigResult<Table> load_from(const std::filesystem::path& path, std::vector<std::filesystem::path>& visited,
                              unsigned depth, MergeWork* work) {
  // The chain starts empty and bytes_read at zero for each load.
  LoadState state{visited, {}};
  state.work = work;
  return load_chain(path, depth, state);
}

ConfigResult<UiConfig> load(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> visited;
  ConfigResult<Table> tree = load_from(path, visited, kImportDepth);
  if (!tree.ok()) {
    log_load_failure(path, tree.error());
    return tree.error();
  }
  // A tree that is not a valid configuration is reported as a Toml error.
  Result<UiConfig> config = read_ui_config(Value(std::move(tree).value()));
  if (!config.ok()) {
    ConfigError error{ConfigError::Kind::Toml, config.error().message};
    log_load_failure(path, error);
    return error;
  }
  // Set only on success; the failure paths return before it.
  config->config_paths = std::move(visited);
  return std::move(config).value();
}

UiConfig load_startup(const std::optional<std::filesystem::path>& config_file) {
  return load_startup(config_file, installed_config);
}

UiConfig load_startup(const std::optional<std::filesystem::path>& config_file,
                      const std::function<std::optional<std::filesystem::path>(std::string_view)>& find_installed) {
  std::optional<std::filesystem::path> path = config_file;
  // TOML is tried before YAML only when no path was given.
  if (!path) path = find_installed("toml");
  if (!path) path = find_installed("yml");

  if (path) {
    ConfigResult<UiConfig> loaded = load(*path);
    if (loaded.ok()) return std::move(loaded).value();
  }

  UiConfig config;
  // If the built-in text fails to parse or read, the default UiConfig is used.
  if (Result<Table> builtin = parse_toml(builtin_config_text()); builtin.ok()) {
    if (Result<UiConfig> read = read_ui_config(Value(std::move(builtin).value())); read.ok()) {
      config = std::move(read).value();
    }
  }
  // Reached with a path only after its load failed, so the failed path is still listed in
  // config_paths.
  if (path) {
    config.config_paths.push_back(*path);
  } else {
    log::info(kLoadTarget, "No config file found; using hardwired defaults");
  }
  return config;
}

ConfigResult<UiConfig> reload(const std::filesystem::path& path, const std::function<void(UiConfig&)>& apply_options) {
  log::debug("vozizu::config", "Reloading configuration file: {}", quoted_path(path));
  ConfigResult<UiConfig> loaded = load(path);
  // The options are applied only to a successful load; an empty callback is skipped.
  if (loaded.ok() && apply_options) apply_options(loaded.value());
  return loaded;
}

}  // namespace vozizu::config
