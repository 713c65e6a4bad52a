// Whole migrations in temporary folders: what each run prints, writes and leaves alone.

#include "vozizu/migrate/migrate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vozizu/base/log_capture.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/config/files/load.h"
#include "vozizu/config/files/read_config.h"
#include "vozizu/platform/environment.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::migrate {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using vozizu::TempFolder;

// Returns only the bytes and checks no error, so tests can compare file texts directly.
std::string read(const std::filesystem::path& path) { return platform::read_file(path).bytes; }
std::string text(const std::filesystem::path& path) { return platform::path_text(path); }

// The report of a failed run, up to the end of `message`.
std::string failure_start(const std::filesystem::path& top, const std::string& message) {
  // There is no trailing newline, so `StartsWith` can match reports whose message ends in system
  // text.
  return "Configuration file migration failed:\n    " + text(top) + ": " + message;
}
std::string failure(const std::filesystem::path& top, const std::string& message) {
  return failure_start(top, message) + "\n";
}

std::string dry_run_text(const std::filesystem::path& path, const std::string& contents) {
  // Matches the framing that `replace_file_atomically` prints in a dry run.
  return "\nv-----Start TOML for " + text(path) + "-----v\n\n" + contents + "\n^-----End TOML for " + text(path) +
         "-----^\n\n";
}

// The flags of a run.
struct Flags {
  bool dry_run = false;
  bool skip_imports = false;
  bool skip_renames = false;
  bool silent = false;
};

// Each test gets its own temporary folder and two streams that collect `out` and `err`.
class Migration : public ::testing::Test {
 protected:
  // Runs the subcommand on `path` with no installed files; the streams collect what it prints.
  int run_on(const std::filesystem::path& path, Flags flags = {}) {
    cli::MigrateOptions options;
    options.config_file = path;
    options.dry_run = flags.dry_run;
    options.skip_imports = flags.skip_imports;
    options.skip_renames = flags.skip_renames;
    options.silent = flags.silent;
    // Since `config_file` is set, this lookup is never consulted; it finds nothing either way.
    return run_with(options, [](std::string_view) { return std::optional<std::filesystem::path>(); });
  }
  int run_with(const cli::MigrateOptions& options, const FindInstalled& find_installed) {
    // The streams are cleared before each run, so each check sees only that run's output.
    out.str("");
    err.str("");
    // The home folder lies inside the temporary folder, so "~/" imports resolve there.
    return run(options, out, err, folder.path() / "home", find_installed);
  }
  std::filesystem::path write(const char* name, std::string_view bytes) { return folder.write(name, bytes); }
  std::filesystem::path path(const char* name) const { return folder.path() / name; }

  TempFolder folder;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(Migration, WithoutAFileItFailsAndSaysSo) {
  // With no file given and neither extension found, the run fails before any migration starts.
  EXPECT_EQ(run_with({}, [](std::string_view) { return std::optional<std::filesystem::path>(); }), 1);
  EXPECT_EQ(err.str(), "No configuration file found\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(Migration, TheInstalledTomlFileComesBeforeTheYamlFile) {
  const std::filesystem::path toml = write("vozizu.toml", "shell = \"fish\"\n");
  const std::filesystem::path yml = write("vozizu.yml", "shell: fish\n");
  const auto installed = [&](std::string_view extension) -> std::optional<std::filesystem::path> {
    if (extension == "toml" && platform::entry_exists(toml)) return toml;
    if (extension == "yml") return yml;
    return std::nullopt;
  };
  // Both files exist, and the lookup is asked for "toml" first, so the YAML file is never read.
  EXPECT_EQ(run_with({}, installed), 0);
  EXPECT_EQ(out.str(), "Successfully migrated " + text(toml) + "\n");
  // The top-level `shell` moved to `[terminal]`.
  EXPECT_EQ(read(toml), "[terminal]\nshell = \"fish\"\n");

  // Without the TOML file, the YAML file is converted.
  std::filesystem::remove(toml);
  // With the TOML file removed, the "toml" lookup finds nothing and the YAML file is converted to
  // a new vozizu.toml.
  EXPECT_EQ(run_with({}, installed), 0);
  EXPECT_EQ(out.str(), "Successfully migrated " + text(yml) + " to " + text(toml) + "\n");
  EXPECT_EQ(read(toml), "[terminal]\nshell = \"fish\"\n");
}

TEST_F(Migration, MovedKeysMoveWithTheirComments) {
  const std::filesystem::path file = write("vozizu.toml",
                                           "# Vozizu\n"
                                           "\n"
                                           "# The shell to run\n"
                                           "shell = { program = \"pwsh\", args = [\"-NoLogo\"] }\n"
                                           "\n"
                                           "[font]\n"
                                           "size = 11.5  # points\n");
  EXPECT_EQ(run_on(file), 0);
  EXPECT_EQ(out.str(), "Successfully migrated " + text(file) + "\n");
  EXPECT_EQ(err.str(), "");
  // The comment directly above `shell` moves with it into the new `[terminal]` section, which goes
  // after `[font]`; the file's opening comment stays put.
  EXPECT_EQ(read(file),
            "# Vozizu\n"
            "\n"
            "[font]\n"
            "size = 11.5  # points\n"
            "\n"
            "[terminal]\n"
            "# The shell to run\n"
            "shell = { program = \"pwsh\", args = [\"-NoLogo\"] }\n");
}

// main.toml imports a.toml (which has a key to move), a file that is not there and a number.
class ImportedFiles : public Migration {
 protected:
  // The top-level `import` becomes `general.import` before the list is read. Then a.toml is
  // followed, missing.toml is skipped, and 7 is ignored.
  ImportedFiles()
      : main_(write("main.toml", "import = [\"a.toml\", \"missing.toml\", 7]\n")),
        a_(write("a.toml", "live_config_reload = true\n")) {}

  // The list is kept as written, with the missing path and the number.
  const std::string main_after_ = "[general]\nimport = [\"a.toml\", \"missing.toml\", 7]\n";
  const std::string a_after_ = "[general]\nlive_config_reload = true\n";
  std::filesystem::path main_;
  std::filesystem::path a_;
};

TEST_F(ImportedFiles, AreMigratedTooAndTheTrialPassReportsThemEvenWhenSilent) {
  const std::string import_lines = "Successfully migrated import " + text(a_) +
                                   "\nSkipping migration for nonexistent path: " + text(path("missing.toml")) + "\n";
  EXPECT_EQ(run_on(main_, {.silent = true}), 0);
  // The import lines come from the dry trial pass. The real pass prints none, and `silent` hides
  // its result line.
  EXPECT_EQ(out.str(), import_lines);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(read(main_), main_after_);
  EXPECT_EQ(read(a_), a_after_);

  // Again, now that there is nothing left to move: the same lines, and the result line.
  EXPECT_EQ(run_on(main_), 0);
  // The second run rewrites the same texts and, no longer silent, adds the result line after the
  // trial's import lines.
  EXPECT_EQ(out.str(), import_lines + "Successfully migrated " + text(main_) + "\n");
  EXPECT_EQ(read(main_), main_after_);
}

TEST_F(ImportedFiles, ADryRunPrintsEveryNewTextAndChangesNothing) {
  EXPECT_EQ(run_on(main_, {.dry_run = true}), 0);
  // Depth first: a's text and its line, then the missing-file notice, then main's own text and the
  // result line.
  EXPECT_EQ(out.str(), dry_run_text(a_, a_after_) + "Successfully migrated import " + text(a_) + "\n" +
                           "Skipping migration for nonexistent path: " + text(path("missing.toml")) + "\n" +
                           dry_run_text(main_, main_after_) + "Successfully migrated " + text(main_) + "\n");
  // A dry run writes nothing; both files keep their old layout.
  EXPECT_EQ(read(main_), "import = [\"a.toml\", \"missing.toml\", 7]\n");
  EXPECT_EQ(read(a_), "live_config_reload = true\n");

  // Silent as well: only the notices about imports.
  EXPECT_EQ(run_on(main_, {.dry_run = true, .silent = true}), 0);
  // Silent drops the texts and the result line but keeps the import notices.
  EXPECT_EQ(out.str(), "Successfully migrated import " + text(a_) +
                           "\nSkipping migration for nonexistent path: " + text(path("missing.toml")) + "\n");
  EXPECT_EQ(read(a_), "live_config_reload = true\n");
}

TEST_F(ImportedFiles, AreFollowedEvenWithSkipImportsAndResolvedUnderHome) {
  const std::filesystem::path theme = folder.write("home/theme.toml", "draw_bold_text_with_bright_colors = true\n");
  // This rewrites main.toml in the new layout, so its only import is "~/theme.toml".
  write("main.toml", "[general]\nimport = [\"~/theme.toml\"]\n");
  // `skip_imports` affects only YAML lists; a TOML file's imports are followed anyway, and "~"
  // resolves under folder/home.
  EXPECT_EQ(run_on(main_, {.skip_imports = true}), 0);
  EXPECT_EQ(read(theme), "[colors]\ndraw_bold_text_with_bright_colors = true\n");
}

TEST_F(Migration, AYamlFileBecomesATomlFileBesideIt) {
  const std::string yaml =
      "# old layout\n"
      "live_config_reload: true\n"
      "font:\n"
      "  size: 11.5\n"
      "key_bindings:\n"
      "  - { key: V, mods: Control|Shift, action: Paste }\n";
  const std::filesystem::path yml = write("vozizu.yml", yaml);
  const std::filesystem::path toml = path("vozizu.toml");
  EXPECT_EQ(run_on(yml), 0);
  EXPECT_EQ(out.str(), "Successfully migrated " + text(yml) + " to " + text(toml) + "\n");
  // The YAML comment is lost. The binding becomes an array of tables under `keyboard`, and
  // `live_config_reload` lands in `[general]`.
  EXPECT_EQ(read(toml),
            "[font]\n"
            "size = 11.5\n"
            "\n"
            "[[keyboard.bindings]]\n"
            "action = \"Paste\"\n"
            "key = \"V\"\n"
            "mods = \"Control|Shift\"\n"
            "\n"
            "[keyboard]\n"
            "\n"
            "[general]\n"
            "live_config_reload = true\n");
  // The YAML file stays byte for byte as it was.
  EXPECT_EQ(read(yml), yaml);
}

TEST_F(Migration, AYamlFileNeverOverwritesAnExistingTomlFileAndIsSkipped) {
  const std::filesystem::path yml = write("vozizu.yml", "shell: fish\n");
  const std::filesystem::path toml = write("vozizu.toml", "# my current configuration\n");
  // In a real run the notice comes from the trial pass; in a dry run, from the pass itself. Either
  // way there is no result line and no write.
  for (const bool dry_run : {false, true}) {
    SCOPED_TRACE(dry_run ? "dry run" : "real run");
    EXPECT_EQ(run_on(yml, {.dry_run = dry_run}), 0);
    EXPECT_EQ(err.str(), "Skipping conversion of " + text(yml) + " since " + text(toml) + " already exists\n");
    EXPECT_EQ(out.str(), "");  // not "Successfully migrated"
    EXPECT_EQ(read(toml), "# my current configuration\n");
  }
}

TEST_F(Migration, ATreeWhoseTomlFileImportsAYamlFileMigratesAgain) {
  // The TOML file's import list keeps naming b.yml after the first run has made b.toml.
  const std::filesystem::path a = write("a.toml", "import = [\"b.yml\", \"c.yml\"]\n");
  const std::filesystem::path b = write("b.yml", "shell: fish\n");
  const std::filesystem::path c = write("c.yml", "working_directory: /tmp\n");
  ASSERT_EQ(run_on(a), 0) << err.str();
  const std::string b_toml = read(path("b.toml"));
  const std::string a_toml = read(a);
  EXPECT_EQ(b_toml, "[terminal]\nshell = \"fish\"\n");

  // c.toml made by hand since then: it is kept too.
  write("c.toml", "# mine\n");
  const std::string notices = "Skipping conversion of " + text(b) + " since " + text(path("b.toml")) +
                              " already exists\nSkipping conversion of " + text(c) + " since " + text(path("c.toml")) +
                              " already exists\n";
  for (const bool dry_run : {true, false}) {
    SCOPED_TRACE(dry_run ? "dry run" : "real run");
    // Both YAML files are skipped without being read. a.toml is still rewritten, with the same
    // text.
    EXPECT_EQ(run_on(a, {.dry_run = dry_run, .silent = true}), 0);
    EXPECT_EQ(err.str(), notices);
    EXPECT_EQ(read(path("b.toml")), b_toml);
    EXPECT_EQ(read(path("c.toml")), "# mine\n");
    EXPECT_EQ(read(a), a_toml);
  }

  // A YAML file that imports a skipped one names the TOML file that is there.
  const std::filesystem::path top = write("top.yml", "import: [b.yml]\n");
  EXPECT_EQ(run_on(top), 0) << err.str();
  const Result<config::Table> converted = config::parse_toml(read(path("top.toml")));
  ASSERT_TRUE(converted.ok());
  // top.yml's only import was skipped, yet its list names b.toml, taken from the remembered
  // new_path; the renames put the list under `general`.
  EXPECT_EQ(*converted, (config::Table{{"general", config::Table{{"import", config::Array{"b.toml"}}}}}));
}

TEST_F(Migration, SkipRenamesLeavesTomlFilesAloneAndReportsThemAsSkipped) {
  const std::filesystem::path file = write("vozizu.toml", "import = [\"a.toml\"]\nshell = \"fish\"\n");
  const std::filesystem::path a = write("a.toml", "shell = \"bash\"\n");
  const std::string notice = "Ignoring TOML file " + text(file) + " since `--skip-renames` was supplied\n";
  for (const bool dry_run : {false, true}) {
    SCOPED_TRACE(dry_run ? "dry run" : "real run");
    // The top TOML file is not read, so its import is never followed and a.toml stays as it was.
    EXPECT_EQ(run_on(file, {.dry_run = dry_run, .skip_renames = true}), 0);
    EXPECT_EQ(err.str(), notice);
    EXPECT_EQ(out.str(), "");  // not "Successfully migrated"
    EXPECT_EQ(read(file), "import = [\"a.toml\"]\nshell = \"fish\"\n");
    EXPECT_EQ(read(a), "shell = \"bash\"\n");
  }

  // A converted YAML file still gets the renames; the TOML file it imports is skipped.
  const std::filesystem::path yml = write("old.yml", "shell: zsh\nimport: [a.toml]\n");
  EXPECT_EQ(run_on(yml, {.skip_renames = true}), 0);
  // Only the imported TOML file is ignored; the YAML file is still converted and renamed.
  EXPECT_EQ(err.str(), "Ignoring TOML file " + text(a) + " since `--skip-renames` was supplied\n");
  EXPECT_EQ(out.str(), "Successfully migrated " + text(yml) + " to " + text(path("old.toml")) + "\n");
  EXPECT_EQ(read(a), "shell = \"bash\"\n");
  const Result<config::Table> converted = config::parse_toml(read(path("old.toml")));
  ASSERT_TRUE(converted.ok());
  // The entry stays "a.toml", because an ignored TOML file has no new_path.
  EXPECT_EQ(*converted, (config::Table{{"general", config::Table{{"import", config::Array{"a.toml"}}}},
                                       {"terminal", config::Table{{"shell", "zsh"}}}}));
}

TEST_F(Migration, YamlImportsAreConvertedUnlessSkippedAndTheListNamesTheNewFiles) {
  // left and right share an import, and gone.yml does not exist.
  const std::filesystem::path top = write("top.yml", "import:\n  - left.yml\n  - right.yml\n  - gone.yml\n");
  // Both import the same file: it is converted once.
  write("left.yml", "import: [shared.yml]\n");
  write("right.yml", "import: [shared.yml]\n");
  write("shared.yml", "working_directory: /tmp\n");

  // With `skip_imports` no import is converted, and the list is kept as written.
  EXPECT_EQ(run_on(top, {.skip_imports = true}), 0);
  EXPECT_FALSE(platform::entry_exists(path("left.toml")));
  const Result<config::Table> kept = config::parse_toml(read(path("top.toml")));
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(
      *kept,
      (config::Table{{"general", config::Table{{"import", config::Array{"left.yml", "right.yml", "gone.yml"}}}}}));
  // Removed so that the next run converts top.yml instead of skipping it.
  std::filesystem::remove(path("top.toml"));

  EXPECT_EQ(run_on(top), 0);
  // In a real run the missing-import notice comes only from the trial pass.
  EXPECT_EQ(err.str(), "Keeping yaml config for nonexistent import: " + text(path("gone.yml")) + "\n");
  // shared.yml is reported twice, once under each importer. The second report is the remembered
  // result, and shared.yml is not converted again.
  EXPECT_EQ(out.str(), "Successfully migrated import " + text(path("shared.yml")) + " to " + text(path("shared.toml")) +
                           "\nSuccessfully migrated import " + text(path("left.yml")) + " to " +
                           text(path("left.toml")) + "\nSuccessfully migrated import " + text(path("shared.yml")) +
                           " to " + text(path("shared.toml")) + "\nSuccessfully migrated import " +
                           text(path("right.yml")) + " to " + text(path("right.toml")) + "\nSuccessfully migrated " +
                           text(top) + " to " + text(path("top.toml")) + "\n");
  const Result<config::Table> converted = config::parse_toml(read(path("top.toml")));
  ASSERT_TRUE(converted.ok());
  EXPECT_EQ(
      *converted,
      (config::Table{{"general", config::Table{{"import", config::Array{"left.toml", "right.toml", "gone.yml"}}}}}));
  // The shared file's `working_directory` moved into `[general]`.
  EXPECT_EQ(read(path("shared.toml")), "[general]\nworking_directory = \"/tmp\"\n");
}

// Sets an environment variable for its lifetime, then puts back what was there (an empty value when
// it was not set, which the home lookup takes as unset).
class ScopedEnv {
 public:
  // The old value is read before the new one is set.
  ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)), saved_(platform::get_env(name_)) {
    EXPECT_TRUE(platform::set_env(name_, value).ok()) << name_;
  }
  // An unset variable is put back as an empty value, which the home lookup takes as unset.
  ~ScopedEnv() { (void)platform::set_env(name_, saved_ ? saved_->value : std::string()); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<platform::EnvValue> saved_;
};

// Makes a folder the current one for its lifetime, then goes back whatever happens (the other tests
// of this process run from the folder they started in).
class ScopedCurrentFolder {
 public:
  // The folder to return to is read before the change.
  explicit ScopedCurrentFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedCurrentFolder() {
    std::error_code ignored;
    // The error is ignored, so the destructor never throws.
    std::filesystem::current_path(saved_, ignored);
  }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

// Imports resolve next to the importing file, so a migrated file must name its imports the way they
// were written: loading it then reads the files they became, however the file was named to `migrate`
// (`vozizu migrate -c userdir/old.yml` from the parent folder, or an absolute path).
TEST(MigratedImports, TheMigratedFileLoadsWhatItsImportsBecame) {
#ifdef _WIN32
  // The environment variable that `config::load` reads for the home folder on each platform.
  constexpr const char* kHomeVariable = "USERPROFILE";
#else
  constexpr const char* kHomeVariable = "HOME";
#endif
  struct Import {
    const char* name;
    std::string text;  // in userdir/old.*; "{root}" stands for the test's folder
    const char* file;  // the file it names, under the test's folder
    // What a converted file's list says instead, and the file that names.
    std::string converted_text;
    const char* converted_file;
  };
  const Import imports[] = {
      {"relative with a folder", "sub/extra.yml", "userdir/sub/extra.yml", "sub/extra.toml", "userdir/sub/extra.toml"},
      {"bare name", "extra.yml", "userdir/extra.yml", "extra.toml", "userdir/extra.toml"},
      {"under ~/", "~/themes/extra.yml", "home/themes/extra.yml", "~/themes/extra.toml", "home/themes/extra.toml"},
      {"absolute", "{root}/elsewhere/extra.yml", "elsewhere/extra.yml", "{root}/elsewhere/extra.toml",
       "elsewhere/extra.toml"},
      {"a TOML file", "sub/extra.toml", "userdir/sub/extra.toml", "sub/extra.toml", "userdir/sub/extra.toml"},
  };
  // Replaces the first "{root}" only; each case holds at most one.
  const auto with_root = [](std::string text, const std::filesystem::path& root) {
    if (const std::size_t at = text.find("{root}"); at != std::string::npos) {
      text.replace(at, 6, platform::path_text(root));
    }
    return text;
  };
  // There are 2 × 2 × 5 = 20 trees, each in its own temporary folder.
  for (const bool top_is_yaml : {true, false}) {
    for (const bool relative_top : {true, false}) {
      for (const Import& import : imports) {
        SCOPED_TRACE(std::string(top_is_yaml ? "old.yml" : "old.toml") +
                     (relative_top ? " by a relative path, " : " by an absolute path, ") + import.name);
        TempFolder tree;
        const std::filesystem::path& root = tree.path();
        const std::string import_text = with_root(import.text, root);
        // Literal strings in both languages: a Windows path's backslashes stay as they are.
        const std::filesystem::path top = top_is_yaml
                                              ? tree.write("userdir/old.yml", "import: ['" + import_text + "']\n")
                                              : tree.write("userdir/old.toml", "import = ['" + import_text + "']\n");
        // The imported file holds the same setting in the language its extension names.
        const std::string imported_text = std::string_view(import.file).ends_with(".yml")
                                              ? "scrolling:\n  history: 4321\n"
                                              : "[scrolling]\nhistory = 4321\n";
        tree.write(import.file, imported_text);

        cli::MigrateOptions options;
        options.config_file = top;
        std::ostringstream out;
        std::ostringstream err;
        int status = 0;
        {
          // The working folder changes only for relative runs and is restored when the inner block
          // ends, before the load below.
          std::optional<ScopedCurrentFolder> current;
          if (relative_top) {
            current.emplace(root);
            // For example, "userdir/old.yml", relative to the tree's root.
            options.config_file = std::filesystem::path("userdir") / top.filename();
          }
          // No lookup is needed, since `config_file` is set.
          status = run(options, out, err, root / "home", nullptr);
        }
        ASSERT_EQ(status, 0) << err.str();

        const std::filesystem::path migrated = root / "userdir" / "old.toml";
        // A TOML top keeps the import exactly as written; a YAML top writes the converted text.
        const std::string written = top_is_yaml ? with_root(import.converted_text, root) : import_text;
        const Result<config::Table> table = config::parse_toml(read(migrated));
        ASSERT_TRUE(table.ok());
        const config::Value* general = table->find("general");
        const config::Value* list =
            general != nullptr && general->as_table() != nullptr ? general->as_table()->find("import") : nullptr;
        ASSERT_TRUE(list != nullptr && list->as_array() != nullptr && list->as_array()->size() == 1) << read(migrated);
        const std::string* written_text = list->as_array()->front().as_string();
        ASSERT_NE(written_text, nullptr) << read(migrated);
        EXPECT_EQ(*written_text, written);

        ScopedEnv home(kHomeVariable, platform::path_text(root / "home"));
        log::ScopedCapture capture;
        // A history of 4321 and two config paths prove that the import the migrated file names was
        // found and read.
        const config::ConfigResult<config::UiConfig> loaded = config::load(migrated);
        ASSERT_TRUE(loaded.ok()) << loaded.error().display();
        EXPECT_EQ(loaded->scrolling.history, 4321u);
        ASSERT_EQ(loaded->config_paths.size(), 2u);
        const char* loaded_file = top_is_yaml ? import.converted_file : import.file;
        EXPECT_EQ(loaded->config_paths[1].lexically_normal(), (root / loaded_file).lexically_normal());
        for (const log::CapturedRecord& record : capture.records()) {
          // Any import the load could not find would show up in the captured log.
          EXPECT_THAT(record.text, Not(HasSubstr("Config import not found"))) << record.text;
        }
      }
    }
  }
}

// Every error of every file stops the run before anything is written, and is reported against the
// file given.
TEST_F(Migration, AFailureAnywhereChangesNoFile) {
  struct Case {
    const char* name;
    const char* bad_file;
    const char* bad_text;
    const char* message;
  };
  const Case cases[] = {
      {"TOML that does not parse", "bad.toml", "x = = 1\n", "TOML parsing error: line 1"},
      {"a key that cannot move", "bad.toml", "colors = 5\ndraw_bold_text_with_bright_colors = true\n",
       "cannot move 'draw_bold_text_with_bright_colors' to 'colors.draw_bold_text_with_bright_colors'"},
      {"a YAML extension that is not yml is TOML", "bad.yaml", "shell: fish\n", "TOML parsing error: "},
      {"YAML that does not parse", "bad.yml", "a: [1\n", "YAML parsing error: "},
      {"a YAML import list that is not a list", "bad.yml", "import: 5\n",
       "import error: Invalid import type: expected a sequence"},
      {"a YAML import that is not a path", "bad.yml", "import: [5]\n",
       "import error: Invalid import element type: expected path string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tree;
    // good.toml comes before the bad file, so the trial pass reports it and then stops.
    const std::string main_text = std::string("shell = \"fish\"\nimport = [\"good.toml\", \"") + c.bad_file + "\"]\n";
    const std::filesystem::path main = tree.write("main.toml", main_text);
    const std::filesystem::path good = tree.write("good.toml", "shell = \"bash\"\n");
    tree.write(c.bad_file, c.bad_text);
    out.str("");
    err.str("");
    cli::MigrateOptions options;
    options.config_file = main;
    // Without a home folder or lookup; the failing file is always an import.
    EXPECT_EQ(run(options, out, err, std::nullopt, nullptr), 1);
    EXPECT_THAT(err.str(), StartsWith(failure_start(main, c.message)));
    // From the trial pass, which stopped at the next file.
    EXPECT_EQ(out.str(), "Successfully migrated import " + text(good) + "\n");
    EXPECT_EQ(read(main), main_text);
    EXPECT_EQ(read(good), "shell = \"bash\"\n");
    // A bad YAML file never gets a TOML file beside it.
    if (std::string_view(c.bad_file).ends_with(".yml")) {
      EXPECT_FALSE(platform::entry_exists(tree.path() / "bad.toml"));
    }
  }
}

TEST_F(Migration, ImportsNestDeeperThanFiveLevelsFail) {
  // f0 imports f1, ..., each file also has a key to move.
  const auto chain = [&](int files, bool last_imports) {
    for (int i = 0; i < files; ++i) {
      std::string body = "shell = \"sh\"\n";
      // Each file imports the next; the last one does so only when `last_imports` is set.
      if (i + 1 < files || last_imports) body += "import = [\"f" + std::to_string(i + 1) + ".toml\"]\n";
      folder.write("f" + std::to_string(i) + ".toml", body);
    }
  };
  chain(6, false);
  // Six files: f0 starts with 5 levels left and f5 is reached with 0, but f5 has no imports, so it
  // passes.
  EXPECT_EQ(run_on(path("f0.toml"), {.silent = true}), 0);
  EXPECT_EQ(read(path("f5.toml")), "[terminal]\nshell = \"sh\"\n");

  // The sixth file has an import of its own (to a file that is there).
  chain(7, false);
  EXPECT_EQ(run_on(path("f0.toml")), 1);
  EXPECT_EQ(err.str(), failure(path("f0.toml"), "Exceeded maximum configuration import depth"));
  // The trial pass failed, so even f0, the first file, is unchanged.
  EXPECT_EQ(read(path("f0.toml")), "shell = \"sh\"\nimport = [\"f1.toml\"]\n");
}

TEST_F(Migration, YamlImportsNestDeeperThanFiveLevelsFail) {
  // y6 imports a y7 that does not exist, but the depth error comes before it is reached.
  for (int i = 0; i < 7; ++i) {
    folder.write("y" + std::to_string(i) + ".yml", "import: [y" + std::to_string(i + 1) + ".yml]\n");
  }
  EXPECT_EQ(run_on(path("y0.yml")), 1);
  EXPECT_EQ(err.str(), failure(path("y0.yml"), "import error: Exceeded maximum configuration import depth"));
  EXPECT_FALSE(platform::entry_exists(path("y0.toml")));
  // Nothing is written anywhere in the chain.
  EXPECT_FALSE(platform::entry_exists(path("y5.toml")));
}

TEST_F(Migration, EachFileIsMigratedOncePerPass) {
#ifdef _WIN32
  // A name in another letter case also names a.toml on Windows' usual filesystem.
  constexpr const char* kOtherLetterCase = ", \"A.TOML\"";
#else
  constexpr const char* kOtherLetterCase = "";
#endif
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // the first is the top file
    // Made as a symbolic link to a.toml; where links cannot be made, that import names nothing and
    // is skipped.
    const char* link = nullptr;
  };
  // f0.toml ... f5.toml, each with a key to move; each but the last imports the next one 20 times.
  std::vector<std::pair<std::string, std::string>> fan_out;
  for (int i = 0; i < 6; ++i) {
    std::string text = "shell = \"sh\"\n";
    if (i < 5) {
      text += "import = [";
      // f1 is met 20 times, f2 400 times, and f5 20⁵ = 3,200,000 times unless repeats are cut
      // short.
      for (int n = 0; n < 20; ++n) text += "\"f" + std::to_string(i + 1) + ".toml\", ";
      text += "]\n";
    }
    fan_out.emplace_back("f" + std::to_string(i) + ".toml", text);
  }
  const Case cases[] = {
      {"six files, each importing the next one 20 times", fan_out},
      {"one file under other names",
       {{"main.toml", "shell = \"sh\"\nimport = [\"a.toml\", \"./a.toml\", \"sub/../a.toml\", \"link.toml\"" +
                          std::string(kOtherLetterCase) + "]\n"},
        {"a.toml", "shell = \"sh\"\n"}},
       "link.toml"},
  };
  const auto count = [](const std::string& text, const std::string& part) {
    std::size_t found = 0;
    // Searching on from one past each match also counts overlapping matches.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tree;
    // The "sub" folder must exist for "sub/../a.toml" to resolve.
    std::filesystem::create_directory(tree.path() / "sub");
    std::vector<std::filesystem::path> files;
    for (const auto& [name, text] : c.files) files.push_back(tree.write(name, text));
    if (c.link != nullptr) {
      std::error_code error;
      std::filesystem::create_symlink(tree.path() / "a.toml", tree.path() / c.link, error);
      // A failed link is only logged; its import then names nothing and is skipped.
      if (error) std::cout << "not made, symbolic links are not available here: " << c.link << '\n';
    }
    cli::MigrateOptions options;
    options.config_file = files.front();
    options.dry_run = true;
    out.str("");
    err.str("");
    ASSERT_EQ(run(options, out, err, std::nullopt, nullptr), 0) << err.str();
    // Each file's new text is printed once.
    EXPECT_EQ(count(out.str(), "v-----Start TOML for "), files.size());
    for (const std::filesystem::path& file : files) {
      EXPECT_EQ(count(out.str(), "v-----Start TOML for " + text(file) + "-----v"), 1u) << text(file);
    }

    options.dry_run = false;
    ASSERT_EQ(run(options, out, err, std::nullopt, nullptr), 0) << err.str();
    // The real run also wrote every file once, with its key moved.
    for (const std::filesystem::path& file : files) EXPECT_THAT(read(file), HasSubstr("[terminal]\nshell = \"sh\"\n"));
  }
}

// A pass reads at most as many files and bytes as one configuration load; past that the run fails
// before anything is written, naming the file that would pass the limit.
TEST_F(Migration, APassReadsNoMoreThanOneConfigurationLoad) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::size_t>> imports;  // distinct files and their sizes
    std::string message;                                       // with "{}" for the path of the file that passes
  };
  // The large files are YAML: their padding comments pass much faster than TOML's in a sanitizer
  // build, and their bytes count just the same.
  const std::size_t almost_largest = config::kMaxFileSize - 1024;
  std::vector<std::pair<std::string, std::size_t>> many;
  // Together with main.toml, which is read first, the 1024th import is the 1025th file read, so
  // f1023 is the file named.
  for (int i = 0; i < 1024; ++i) many.emplace_back("f" + std::to_string(i) + ".toml", 0);
  const Case cases[] = {
      {"1025 files", many, "import limit reached: one migration reads at most 1024 files; {} would be one more"},
      {"five almost largest files",
       {{"a.yml", almost_largest},
        {"b.yml", almost_largest},
        {"c.yml", almost_largest},
        {"d.yml", almost_largest},
        {"e.yml", almost_largest}},
       "import limit reached: one migration reads at most 16777216 bytes; {} would pass that"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tree;
    std::string list = "import = [";
    for (const auto& [name, size] : c.imports) {
      list += "\"" + name + "\", ";
      std::string text = name.ends_with(".yml") ? "shell: sh\n" : "shell = \"sh\"\n";
      // "#", then size − text − 2 dashes, then "\n" brings the file to exactly `size` bytes.
      if (size > text.size()) text += "#" + std::string(size - text.size() - 2, '-') + "\n";
      tree.write(name, text);
    }
    const std::string main_text = list + "]\n";
    const std::filesystem::path main = tree.write("main.toml", main_text);
    cli::MigrateOptions options;
    options.config_file = main;
    out.str("");
    err.str("");
    EXPECT_EQ(run(options, out, err, std::nullopt, nullptr), 1);
    std::string message = c.message;
    // The file named is always the last import in the list.
    message.replace(message.find("{}"), 2, text(tree.path() / c.imports.back().first));
    EXPECT_EQ(err.str(), failure(main, message));
    EXPECT_EQ(read(main), main_text);
    // The YAML files were never converted, because the failure came in the trial pass.
    EXPECT_FALSE(platform::entry_exists(tree.path() / "a.toml"));
  }
}

TEST_F(Migration, AFileThatCannotBeReadOrHasNoExtensionFails) {
  // A folder with a ".toml" name passes the extension check but fails the read with the system's
  // error.
  std::filesystem::create_directories(path("folder.toml"));
  EXPECT_EQ(run_on(path("folder.toml")), 1);
  EXPECT_THAT(err.str(), StartsWith(failure_start(path("folder.toml"), "")));
  EXPECT_THAT(err.str(), HasSubstr("(os error "));

  const std::filesystem::path bare = write("vozizu", "shell = \"fish\"\n");
  EXPECT_EQ(run_on(bare), 1);
  // "vozizu" has no "." anywhere in its path, so the run fails before any read.
  EXPECT_EQ(err.str(), failure(bare, "missing file extension"));
}

// A configuration file that is a link (into a dotfiles checkout, say) stays a link.
TEST_F(Migration, ALinkedFileIsMigratedWhereItLives) {
  const std::filesystem::path target = folder.write("dotfiles/vozizu.toml", "shell = \"fish\"\n");
  const std::filesystem::path link = path("vozizu.toml");
  std::error_code error;
  // A relative link, resolved from the link's own folder.
  std::filesystem::create_symlink(std::filesystem::path("dotfiles") / "vozizu.toml", link, error);
  if (error) GTEST_SKIP() << "symbolic links are not available here: " << error.message();
  EXPECT_EQ(run_on(link), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The target is rewritten in its own folder, and the link itself stays a link.
  EXPECT_EQ(read(target), "[terminal]\nshell = \"fish\"\n");
}

}  // namespace
}  // namespace vozizu::migrate
