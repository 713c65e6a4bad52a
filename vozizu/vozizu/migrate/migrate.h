#pragma once
// The `migrate` subcommand: brings configuration files of older layouts into the current one.
//
// A YAML file X.yml becomes a new TOML file X.toml beside it (the YAML file stays); in a TOML file the
// keys that moved into sections (renames.h) are moved, editing the document so that its comments and
// layout survive. Imported files are migrated too, depth first, at most five levels below the file
// given.
//
// Each pass migrates a file at most once: a file imported again (under any name: files are compared
// by identity, so links count) gives what it became the first time. A pass reads no more files and
// bytes than one configuration load may (config/files/load.h); past either limit it fails with an
// error naming the file that would pass it.
//
// Nothing changes unless everything can: unless the run is a dry run, a trial pass migrates the whole
// tree with the dry-run and silent options first, and any error there ends the run before a file is
// written. Only failures of the writes themselves can stop the real pass half-way; files written
// before such a failure stay migrated. Each file is replaced atomically (replace_file.h). A conversion
// never overwrites a TOML file that is already there: the YAML file is skipped with a notice and the
// run goes on, so a tree whose TOML files still import a YAML file converted by an earlier run
// migrates again.
//
// Reports go to the two streams given: the result lines and the dry-run texts to `out`, errors and
// the notices about files skipped to `err` (a few notices go to `out`, as listed with each function).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "vozizu/base/result.h"
#include "vozizu/cli/migrate_options.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::migrate {

// The levels of imports below the file given that are followed.
inline constexpr unsigned kMigrationDepth = 5;

// What one file became.
struct MigratedFile {
  std::filesystem::path path;
  // The TOML file made from a YAML file (or, when it was skipped, the one already there).
  std::optional<std::filesystem::path> new_path = std::nullopt;
  // Left alone: a TOML file by `--skip-renames`, a YAML file whose TOML file exists.
  bool skipped = false;
};

using MigrationResult = Result<MigratedFile>;

// What one pass of a migration works with.
struct Context {
  std::ostream& out;
  std::ostream& err;
  std::optional<std::filesystem::path> home;  // the user's home folder, for imports under "~"
  // The files migrated in this pass, by identity, and what each became (a YAML file skipped because
  // its TOML file was there included). Without it a few small files that each import the next one
  // many times would be migrated millions of times.
  std::map<platform::FileIdentity, MigratedFile> migrated = {};
  // The files and bytes read in this pass.
  std::size_t files_read = 0;
  std::uint64_t bytes_read = 0;
};

// Finds the installed configuration file of an extension ("toml", "yml"), when there is one.
using FindInstalled = std::function<std::optional<std::filesystem::path>(std::string_view)>;

// The whole subcommand on `config_file`, else the installed TOML file, else the installed YAML file.
// Returns the exit status: 0 on success, 1 when there is no file or a migration failed (the error,
// with the path of the file given, goes to `err`). On success "Successfully migrated <path>" (and
// " to <new path>" for a converted YAML file) goes to `out` unless `silent`; a file left alone is
// reported by the skip notice on `err` instead.
int run(const cli::MigrateOptions& options, std::ostream& out, std::ostream& err);
// The same with the home folder and the installed-file lookup given (for tests).
int run(const cli::MigrateOptions& options, std::ostream& out, std::ostream& err,
        const std::optional<std::filesystem::path>& home, const FindInstalled& find_installed);

// One file and its imports, with `depth` levels of imports left. "yml" files (by the text after the
// last "." of the whole path) are converted; any other file is taken as TOML. With `dry_run`, the
// import notices are printed: "Successfully migrated import <path>" to `out`, "Skipping migration for
// nonexistent path: <path>" to `out`, "Ignoring TOML file <path> since `--skip-renames` was supplied"
// to `err`. A TOML file's imports are its `general.import` strings after the renames; they are always
// followed and the list itself is kept.
MigrationResult migrate_file(const cli::MigrateOptions& options, const std::filesystem::path& path, unsigned depth,
                             Context& context);

// A YAML file to the TOML file `path_stem` + ".toml". Unless `skip_imports`, its imports are migrated
// first and its import list then names what they became, each entry in the form it was written
// (import_path.h: `converted_import_text`); a missing import is kept, with the notice "Keeping yaml
// config for nonexistent import: <path>" on `err` in a dry run. The renames always apply. When the
// TOML file is already there the YAML file is skipped, unread, with the notice "Skipping conversion
// of <path> since <TOML path> already exists" on `err` in a dry run.
MigrationResult convert_yaml_file(const cli::MigrateOptions& options, const std::filesystem::path& path, unsigned depth,
                                  const std::string& path_stem, Context& context);

}  // namespace vozizu::migrate
