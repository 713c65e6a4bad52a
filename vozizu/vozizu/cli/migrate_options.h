#pragma once
// The options of the `migrate` subcommand, as the command line fills them.

#include <filesystem>
#include <optional>

namespace vozizu::cli {

struct MigrateOptions {
  std::optional<std::filesystem::path> config_file;  // -c, --config-file: the file to migrate
  bool dry_run = false;                              // -d, --dry-run: print the result instead of writing it
  bool skip_imports = false;                         // -i, --skip-imports: do not follow imports
  bool skip_renames = false;                         // --skip-renames: leave moved keys at their old place
  bool silent = false;                               // -s, --silent: print nothing to standard output

  friend bool operator==(const MigrateOptions&, const MigrateOptions&) = default;
};

}  // namespace vozizu::cli
