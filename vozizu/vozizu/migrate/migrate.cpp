/*
 * Runs the migrate subcommand and migrates one configuration file together with the files it
 * imports. `run` picks the file and first makes a dry, silent trial pass over the whole import
 * tree, then makes the real pass, and each pass has a fresh `Context`. `migrate_file` sends ".yml"
 * paths to `convert_yaml_file`. Other files are read as TOML with the renames applied, their
 * `general.import` strings are followed depth first, and then they are written back. Both kinds
 * record what a file became under its identity in the pass's `Context` once it is written or
 * skipped, and both count every read against one load's file and byte limits.
 */
#include "vozizu/migrate/migrate.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "vozizu/config/files/imports.h"
#include "vozizu/config/files/load.h"
#include "vozizu/config/files/read_config.h"
#include "vozizu/migrate/import_path.h"
#include "vozizu/migrate/renames.h"
#include "vozizu/migrate/replace_file.h"
#include "vozizu/migrate/toml_writer.h"
#include "vozizu/platform/environment.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/tomledit/document.h"

namespace vozizu::migrate {
namespace {

// A TOML file that has imports and is reached with no levels left fails with this text; a YAML
// file's depth error comes from `config::imports` instead, with "import error: " in front.
constexpr std::string_view kDepthExceeded = "Exceeded maximum configuration import depth";

// " to <new path>" when the file became another one.
std::string new_path_suffix(const MigratedFile& file) {
  // For example, {old.yml, new_path old.toml} gives " to old.toml", while a TOML file, which has
  // no new_path, gives an empty suffix.
  return file.new_path ? " to " + platform::path_text(*file.new_path) : std::string();
}

// The dry-run line of an import that migrated; a skipped one was reported by its own notice.
void report_import(const cli::MigrateOptions& options, const MigratedFile& file, std::ostream& out) {
  // Only dry runs print this line. A real run always follows a dry trial pass that already printed
  // it, and that pass sets `silent`, which is not checked here, so the import lines appear even in
  // a silent real run.
  if (!options.dry_run || file.skipped) return;
  out << "Successfully migrated import " << platform::path_text(file.path) << new_path_suffix(file) << '\n';
}

// What the file became earlier in this pass, as `path` names it; nothing when it is new here.
std::optional<MigratedFile> migrated_before(const Context& context,
                                            const std::optional<platform::FileIdentity>& identity,
                                            const std::filesystem::path& path) {
  // A file whose identity could not be taken is never found here, so it is migrated each time it
  // is met.
  if (!identity) return std::nullopt;
  const auto done = context.migrated.find(*identity);
  if (done == context.migrated.end()) return std::nullopt;
  MigratedFile file = done->second;
  // The first result is kept, including its new_path, but it takes the name the current importer
  // used, so the reports and `converted_import_text` see that spelling.
  file.path = path;
  return file;
}

// Keeps what a file became for the rest of the pass, and gives it back.
MigratedFile remember(Context& context, const std::optional<platform::FileIdentity>& identity, MigratedFile file) {
  // `emplace` keeps the first entry for an identity and drops any later one.
  if (identity) context.migrated.emplace(*identity, file);
  return file;
}

// Counts a file of `size` bytes read in this pass; an error when that passes a limit of one
// configuration load.
Result<void> count_read(const std::filesystem::path& path, std::size_t size, Context& context) {
  // The check runs before the count goes up. With the test's limit of 1024, files 1 to 1024 pass
  // and the 1025th fails.
  if (context.files_read >= config::kMaxLoadedFiles) {
    return Error{"import limit reached: one migration reads at most " + std::to_string(config::kMaxLoadedFiles) +
                 " files; " + platform::path_text(path) + " would be one more"};
  }
  // Written as size > limit − bytes_read, so no sum is formed. bytes_read only grows after this
  // check passes, so it never exceeds the limit and the subtraction cannot wrap.
  if (size > config::kMaxLoadedBytes - context.bytes_read) {
    return Error{"import limit reached: one migration reads at most " + std::to_string(config::kMaxLoadedBytes) +
                 " bytes; " + platform::path_text(path) + " would pass that"};
  }
  // The counters change only after both checks pass, so a failed check leaves them as they were.
  ++context.files_read;
  context.bytes_read += size;
  return {};
}

// A TOML file's document with the renames applied, its bytes counted (and gone once it returns).
Result<tomledit::Document> read_toml(const std::filesystem::path& path, Context& context) {
  platform::FileContent content = platform::read_file(path, config::kMaxFileSize);
  if (content.error) return Error{content.error->message};
  // The bytes are counted only after a successful read, so a file that cannot be read adds
  // nothing. The limit applies to the bytes actually read, not to the file's size on disk.
  if (Result<void> counted = count_read(path, content.bytes.size(), context); !counted) return counted.error();
  // Parse errors come back as "TOML parsing error: ..." from the renames step, so a TOML file is
  // parsed only once.
  return apply_key_renames(content.bytes);
}

// A YAML file's tree, its bytes counted (and gone once it returns).
Result<config::Table> read_yaml(const cli::MigrateOptions& options, const std::filesystem::path& path,
                                Context& context) {
  config::ConfigResult<std::string> bytes = config::read_config_bytes(path);
  if (!bytes.ok()) return Error{"YAML parsing error: " + bytes.error().display()};
  if (Result<void> counted = count_read(path, bytes->size(), context); !counted) return counted.error();
  config::ConfigResult<config::Table> read =
      config::parse_config(path, bytes.value(), options.dry_run ? nullptr : &context.err);
  if (!read.ok()) return Error{"YAML parsing error: " + read.error().display()};
  return std::move(read).value();
}

}  // namespace

int run(const cli::MigrateOptions& options, std::ostream& out, std::ostream& err) {
  std::optional<std::filesystem::path> home;
  // When no home folder is known, `home` stays empty, and "~" in an import is then an ordinary
  // folder name next to the importing file.
  if (std::optional<std::string> dir = platform::home_dir()) home = platform::path_from_text(*dir);
  return run(options, out, err, home, config::installed_config);
}

int run(const cli::MigrateOptions& options, std::ostream& out, std::ostream& err,
        const std::optional<std::filesystem::path>& home, const FindInstalled& find_installed) {
  std::optional<std::filesystem::path> path = options.config_file;
  // The lookup is reached only when no file was given, so callers that always set `config_file`
  // may pass an empty `FindInstalled`.
  if (!path) path = find_installed("toml");
  if (!path) path = find_installed("yml");
  if (!path) {
    err << "No configuration file found\n";
    return 1;
  }
  // Every failure, in any imported file, is reported against the top file's path.
  const auto fail = [&](const Error& error) {
    err << "Configuration file migration failed:\n    " << platform::path_text(*path) << ": " << error.message << '\n';
    return 1;
  };

  // The trial pass runs the whole tree without writing, so a parse, import, depth or limit error
  // anywhere ends the run before any file changes.
  if (!options.dry_run) {
    cli::MigrateOptions trial = options;
    trial.dry_run = true;
    // `silent` hides the dry-run texts and the result line, but the import and skip notices still
    // print.
    trial.silent = true;
    Context context{out, err, home};
    if (MigrationResult result = migrate_file(trial, *path, kMigrationDepth, context); !result) {
      return fail(result.error());
    }
  }

  // This must be a new `Context`. Reusing the trial's would find every file already in `migrated`
  // and return before writing, and its read counters would already be spent.
  Context context{out, err, home};
  MigrationResult result = migrate_file(options, *path, kMigrationDepth, context);
  if (!result) return fail(result.error());
  // A skipped top file gets no result line; its notice went to `err` during the trial pass.
  if (!options.silent && !result->skipped) {
    out << "Successfully migrated " << platform::path_text(*path) << new_path_suffix(*result) << '\n';
  }
  return 0;
}

MigrationResult migrate_file(const cli::MigrateOptions& options, const std::filesystem::path& path, unsigned depth,
                             Context& context) {
  const std::string path_text = platform::path_text(path);
  // The extension is the text after the last "." of the whole path. For example, "bad.yaml" is
  // taken as TOML, and "a.d/conf" has the extension "d/conf".
  const std::size_t dot = path_text.rfind('.');
  if (dot == std::string::npos) return Error{"missing file extension"};
  if (std::string_view(path_text).substr(dot + 1) == "yml") {
    return convert_yaml_file(options, path, depth, path_text.substr(0, dot), context);
  }

  // This is checked before any identity lookup or read, so the file's own imports are never
  // followed either. The notice prints only in dry runs, which means once per real run, from its
  // trial pass.
  if (options.skip_renames) {
    if (options.dry_run) context.err << "Ignoring TOML file " << path_text << " since `--skip-renames` was supplied\n";
    // A file skipped this way is not remembered; meeting it again just repeats the notice.
    return MigratedFile{path, std::nullopt, true};
  }

  // The lookup comes before the read, so a file met again costs no bytes or count against the
  // limits.
  if (std::optional<MigratedFile> done = migrated_before(context, platform::file_identity(path), path)) return *done;
  Result<tomledit::Document> document = read_toml(path, context);
  if (!document) return document.error();

  // The lookup happens after the renames, so a top-level `import` has already become
  // `general.import` here.
  const tomledit::Value* imports = document->find({"general", "import"});
  // The depth check applies only to a non-empty array. A file reached with depth 0 but no imports
  // still migrates; for example, f5 at the end of a chain that starts at f0 with 5 levels.
  if (imports != nullptr && imports->kind == tomledit::ValueKind::Array && !imports->items.empty()) {
    if (depth == 0) return Error{std::string(kDepthExceeded)};
    for (const tomledit::Value& element : imports->items) {
      // Entries that are not strings, such as 7, are neither followed nor removed from the list.
      if (element.kind != tomledit::ValueKind::String) continue;
      const std::filesystem::path import_path = expand_tilde_path(path, element.text, context.home);
      // A missing import is skipped and not an error. Its notice goes to `out`.
      if (!platform::entry_exists(import_path)) {
        if (options.dry_run) {
          context.out << "Skipping migration for nonexistent path: " << platform::path_text(import_path) << '\n';
        }
        continue;
      }
      // Imports are handled depth first, so their dry-run texts print before this file's own. The
      // first error ends the whole walk unchanged.
      MigrationResult imported = migrate_file(options, import_path, depth - 1, context);
      if (!imported) return imported;
      report_import(options, *imported, context.out);
    }
  }

  // The file is written even when the renames changed nothing, so running again rewrites the same
  // text.
  if (Result<void> written = replace_file_atomically(options, path, document->print(), context.out); !written) {
    return written.error();
  }
  // Identified only now: a file replaced is a new file, and the old one's number may be reused.
  return remember(context, platform::file_identity(path), MigratedFile{path});
}

MigrationResult convert_yaml_file(const cli::MigrateOptions& options, const std::filesystem::path& path, unsigned depth,
                                  const std::string& path_stem, Context& context) {
  // The identity is taken from the YAML file, which is never replaced, so it stays valid for the
  // whole pass.
  const std::optional<platform::FileIdentity> identity = platform::file_identity(path);
  if (std::optional<MigratedFile> done = migrated_before(context, identity, path)) return *done;
  // For example, path_stem "/cfg/old" gives "/cfg/old.toml".
  const std::filesystem::path new_path = platform::path_from_text(path_stem + ".toml");
  // An earlier run made it, or the user did: it is kept, and an importer names it. (A TOML file's
  // import list still names the YAML file after a first migration, so every later run meets it.)
  if (platform::entry_exists(new_path)) {
    if (options.dry_run) {
      context.err << "Skipping conversion of " << platform::path_text(path) << " since "
                  << platform::path_text(new_path) << " already exists\n";
    }
    // The existing TOML file is recorded as new_path, so a YAML importer's list names it. This
    // returns before the read, so a skipped file counts no bytes.
    return remember(context, identity, MigratedFile{path, new_path, true});
  }

  Result<config::Table> read = read_yaml(options, path, context);
  if (!read) return read.error();
  config::Table tree = std::move(read).value();

  // With `skip_imports`, the imports are neither migrated nor renamed in the list; the YAML list
  // is written out as it stands.
  if (!options.skip_imports) {
    const config::ImportList list = config::imports(tree, path, depth, context.home);
    // `config::imports` checks the list's type and the depth; a list-level error ends the
    // conversion.
    if (list.error) return Error{"import error: " + *list.error};
    config::Array new_list;
    for (const config::ImportEntry& entry : list.entries) {
      // An entry that is an error string, such as a number in the list, ends the conversion at
      // that entry.
      if (const std::string* message = std::get_if<std::string>(&entry)) return Error{"import error: " + *message};
      const config::ImportPath& import = std::get<config::ImportPath>(entry);
      if (!platform::entry_exists(import.path)) {
        if (options.dry_run) {
          context.err << "Keeping yaml config for nonexistent import: " << platform::path_text(import.path) << '\n';
        }
        // A missing import keeps the text it was written with, so the new file still names the
        // YAML path.
        new_list.emplace_back(import.text);
        continue;
      }
      MigrationResult imported = migrate_file(options, import.path, depth - 1, context);
      if (!imported) return imported;
      report_import(options, *imported, context.out);
      // An import that was converted is named by its new TOML file, in the same form it was
      // written; otherwise the text stays as written.
      new_list.emplace_back(converted_import_text(import.text, import.path, imported->new_path));
    }
    // The list is stored under the top-level "import" key; the renames below then move it to
    // `general.import`. A YAML file with no imports gets no key.
    if (!list.entries.empty()) tree.insert_or_assign("import", config::Value(std::move(new_list)));
  }

  Result<std::string> text = write_toml(tree);
  if (!text) return Error{"conversion error: " + text.error().message};
  // The tree goes through TOML text so that a converted file gets the same renames and layout as a
  // TOML file.
  Result<tomledit::Document> document = apply_key_renames(*text);
  if (!document) return document.error();
  if (Result<void> written =
          replace_file_atomically(options, new_path, document->print(), context.out, platform::ExistingFile::Keep);
      !written) {
    return written.error();
  }
  // The result carries new_path, so a later importer of this YAML file names the new TOML file.
  return remember(context, identity, MigratedFile{path, new_path});
}

}  // namespace vozizu::migrate
