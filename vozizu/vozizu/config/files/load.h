#pragma once
// Loading the configuration: the installed file's place, a file with its imports, the start-up
// sequence with its fallbacks, and the reload.
//
// A load reads the main file, then its imports depth first, each import's tree merged under its
// importer (config/files/imports.h): a later import overrides an earlier one and the importer overrides
// all of them. A file's imported trees and its own are merged in one step once they are all read
// (`merge_all`), so the merge costs about what the load reads (each entry once per level of imports
// above it), not the number of imports times the keys merged so far. Every path is recorded in
// `config_paths` before it is read, so missing and failed files are listed too and a file imported
// twice is listed twice. Each level of imports has one less of the depth budget; a file whose budget
// is spent and that still imports fails its import list.
//
// A file already on the chain of files being imported (itself, or a file that imports it) is not
// read again: a cycle would otherwise be read round and round to the depth limit, each file many times
// over on every reload. Files are compared by identity, so a link, a hard link or (on Windows) another
// letter case of a file on the chain is that file. One ERROR record names it, and the import is
// skipped.
//
// One load reads at most `kMaxLoadedFiles` files (the main file included; the watcher watches no
// more) and at most `kMaxLoadedBytes` bytes over all of them: a few small files that each import the
// next level many times would otherwise make millions of reads, and a large file imported many times
// would be read and merged as often (its arrays concatenated each time), with time and memory
// growing without bound. A file imported twice counts twice, as it is read and merged twice. The
// import that would pass a limit and every later one are skipped after one ERROR record naming it;
// what was read before is used. (A file that passes the byte limit has been read, and is in
// `config_paths`, so an edit that makes it smaller reloads.)
//
// Messages about files that failed to load or import use the target "vozizu_config_derive", so the
// message bar can drop them before a reload.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "vozizu/config/files/config_error.h"
#include "vozizu/config/files/imports.h"
#include "vozizu/config/sections/ui_config.h"

namespace vozizu::config {

inline constexpr std::string_view kLoadTarget = "vozizu_config_derive";
inline constexpr std::size_t kMaxLoadedFiles = 1024;
// Four files of the largest size one file may have (read_config.h).
inline constexpr std::uint64_t kMaxLoadedBytes = 16 * 1024 * 1024;

// "vozizu/vozizu.{extension}" in the user's configuration folder, when that entry exists.
std::optional<std::filesystem::path> installed_config(std::string_view extension);
// The same in the configuration folder `config_folder`.
std::optional<std::filesystem::path> installed_config_in(const std::filesystem::path& config_folder,
                                                         std::string_view extension);

// The merged tree of the file and its imports; every path visited is appended to `visited`. `work`,
// when given, counts what the merges did.
ConfigResult<Table> load_from(const std::filesystem::path& path, std::vector<std::filesystem::path>& visited,
                              unsigned depth, MergeWork* work = nullptr);

// The file with its imports read into a configuration whose `config_paths` lists every file visited.
// A failure is logged ("Unable to load config ...") and returned.
ConfigResult<UiConfig> load(const std::filesystem::path& path);

// The configuration at start-up: the given path, else the installed TOML file, else the installed
// YAML file; when there is none or it fails to load, the built-in configuration (else the defaults),
// with the failed path, if any, in `config_paths`. Never fails.
UiConfig load_startup(const std::optional<std::filesystem::path>& config_file);
// The same with the installed-file lookup supplied (for tests).
UiConfig load_startup(const std::optional<std::filesystem::path>& config_file,
                      const std::function<std::optional<std::filesystem::path>(std::string_view)>& find_installed);

// Loads the file again and applies the command-line options to the result (`apply_options`, may be
// empty). No fallback: a failure is logged and returned.
ConfigResult<UiConfig> reload(const std::filesystem::path& path, const std::function<void(UiConfig&)>& apply_options);

}  // namespace vozizu::config
