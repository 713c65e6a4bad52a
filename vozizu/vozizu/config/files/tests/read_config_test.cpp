// Reading one configuration file: the byte-order mark, line ends, the choice between TOML and YAML by
// the extension, YAML typing and null pruning, and the error kinds with their display texts.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vozizu/base/log_capture.h"
#include "vozizu/base/quoted.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/config/files/read_config.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::config {
namespace {

using vozizu::TempFolder;

// Parses a case's expected TOML text into a Table. A parse failure is recorded as a test failure
// that shows the text, and an empty Table is returned so the comparison still runs.
Table toml(std::string_view text) {
  Result<Table> parsed = parse_toml(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(parsed).value() : Table{};
}

// One row of the table-driven test. A file name and raw bytes go in; either an expected tree or an
// error-text prefix comes out, plus whether the YAML deprecation warning must be logged.
struct ReadCase {
  const char* name;
  const char* file_name;
  std::string bytes;
  std::string expected_toml;  // the tree, written as TOML, when the read succeeds
  std::string error = "";     // the display text's beginning when it fails
  // Set when exactly one deprecation warning must be logged. Empty or blank yml files log none,
  // but a yml holding only a null logs one.
  bool yaml_warning = false;
};

TEST(ReadConfig, FilesOfEveryKind) {
  // The UTF-8 byte-order mark, which must vanish before either format is parsed.
  const std::string bom = "\xEF\xBB\xBF";
  const ReadCase cases[] = {
      {"toml", "a.toml", "x = 1\n[t]\ny = \"z\"\n", "x = 1\nt.y = \"z\""},
      {"byte-order mark dropped", "a.toml", bom + "x = 1\n", "x = 1"},
      {"only a byte-order mark", "a.toml", bom, ""},
      {"CR LF line ends", "a.toml", "x = 1\r\n[t]\r\ny = 2\r\n", "x = 1\nt.y = 2"},
      {"no extension", "config", "x = 1", "x = 1"},
      {"leading-dot name has no extension", ".yml", "x = 1", "x = 1"},
      {"upper-case YML is TOML", "a.YML", "x = 1", "x = 1"},
      {"empty yml is an empty TOML document", "a.yml", "", ""},
      {"blank yml, no warning", "a.yml", " \n\t\r\n", ""},
      {"yml holding only a null", "a.yml", "~\n", "", "", true},
      {"yaml mapping", "a.yaml", "x: 1\nt:\n  y: z\n  f: 1.5\n  b: true\n  q: \"2\"\n",
       "x = 1\nt.y = \"z\"\nt.f = 1.5\nt.b = true\nt.q = \"2\"", "", true},
      {"yaml nulls pruned", "a.yml", "keep: 1\ngone: ~\nempty: { a: null }\nlist: [~, 2, ~]\nnulls: [~]\n",
       "keep = 1\nlist = [2]", "", true},
      {"yaml number forms", "a.yml", "h: 0x1f\no: 0o17\nn: -3\ne: 1e3\nt: True\ns: 1.2.3\n",
       "h = 31\no = 15\nn = -3\ne = 1000.0\nt = true\ns = \"1.2.3\"", "", true},
      {"yaml after a byte-order mark", "a.yml", bom + "x: 1\n", "x = 1", "", true},
      {"yaml keys in any order, the last of a repeated key wins", "a.yml", "c: 1\nb: 2\nc: 3\na: ~\nb: ~\n",
       "b = 2\nc = 3", "", true},
      {"invalid yaml", "a.yml", "x: [1, 2\n", "", "Config error: ", true},
      {"yaml top level not a mapping", "a.yml", "- 1\n- 2\n", "", "Yaml conversion error: ", true},
      {"yaml key not a scalar", "a.yml", "? [1]\n: 2\n", "", "Yaml conversion error: ", true},
      {"invalid toml", "a.toml", "x = \n", "", "Config error: "},
      {"invalid UTF-8", "a.toml", "x = \"\xC3\x28\"\n", "", "Error reading config file: "},
      {"invalid UTF-8 in yaml", "a.yml", "x: \xFF\n", "", "Error reading config file: "},
  };
  // Each case gets a fresh folder and log capture, so the files and records of one case never leak
  // into the next.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto path = folder.write(c.file_name, c.bytes);
    log::ScopedCapture capture;
    // The reader is expected to drop a leading UTF-8 byte-order mark, normalize CR LF line ends,
    // and pick the format from a lowercase yml or yaml extension only. Anything else, including a
    // name with no extension, is read as TOML.
    const ConfigResult<Table> read = read_config(path, false);
    if (c.error.empty()) {
      ASSERT_TRUE(read.ok()) << read.error().display();
      EXPECT_EQ(read.value(), toml(c.expected_toml));
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_TRUE(read.error().display().starts_with(c.error)) << read.error().display();
      // Parse and encoding failures must leave not_found unset; only missing paths set it.
      EXPECT_FALSE(read.error().not_found);
    }
    std::vector<log::CapturedRecord> expected_logs;
    if (c.yaml_warning) {
      expected_logs.push_back({log::Level::Warn, "vozizu::config",
                               "YAML config " + vozizu::quoted(platform::path_text(path)) +
                                   " is deprecated, please migrate to TOML using `vozizu migrate`"});
    }
    // The whole record list is compared, so a missing, extra or reworded warning fails the case.
    // An empty expected list also rules out warnings for TOML files.
    EXPECT_EQ(capture.records(), expected_logs);
  }
}

// A missing file and a file under a missing folder both set not_found. A path naming a folder is
// still an Io error but without not_found, so absent and unreadable can be told apart.
TEST(ReadConfig, MissingFileAndFolderAreIoErrors) {
  TempFolder folder;
  const ConfigResult<Table> missing = read_config(folder.path() / "none.toml", false);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ConfigError::Kind::Io);
  EXPECT_TRUE(missing.error().not_found);
  EXPECT_TRUE(missing.error().display().starts_with("Error reading config file: "));

  const ConfigResult<Table> in_missing_folder = read_config(folder.path() / "no" / "x.toml", false);
  ASSERT_FALSE(in_missing_folder.ok());
  EXPECT_TRUE(in_missing_folder.error().not_found);

  const ConfigResult<Table> a_folder = read_config(folder.path(), false);
  ASSERT_FALSE(a_folder.ok());
  EXPECT_EQ(a_folder.error().kind, ConfigError::Kind::Io);
  EXPECT_FALSE(a_folder.error().not_found);
}

// Keys "a" and "b" are pruned, since b's only element is null and its sequence ends up empty. The
// integer key 1 goes unreported, and "!!str tagged" counts as text. "d" is reported before "c"
// because the inner mapping is walked first, and c then holds nothing.
TEST(ReadConfig, PrunedMappingEntriesAreReported) {
  TempFolder folder;
  const auto path = folder.write("a.yml", "a: ~\nb: [~]\n1: ~\n!!str tagged: ~\nkeep: [~, 1]\nc:\n  d: ~\n");
  std::ostringstream report;
  log::ScopedCapture capture;
  const ConfigResult<Table> read = read_config(path, &report);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), toml("keep = [1]"));
  // Text keys only (the integer key 1 is not one); dropped sequence elements write nothing.
  EXPECT_EQ(report.str(),
            "Removing null key \"a\" from the end config\n"
            "Removing null key \"b\" from the end config\n"
            "Removing null key \"tagged\" from the end config\n"
            "Removing null key \"d\" from the end config\n"
            "Removing null key \"c\" from the end config\n");

  // A null report stream is accepted; pruning still succeeds and writes nowhere.
  ASSERT_TRUE(read_config(path, nullptr).ok());
}

// The kind must be YamlConversion, not Yaml. So loading the aliases succeeds, and it is the
// conversion's value budget that stops the expansion.
TEST(ReadConfig, YamlAliasesCannotExplode) {
  // Each level doubles the values an expansion would build: 2^40 in all.
  std::string text = "a0: &a0 [1, 2]\n";
  // Level i names level i-1 twice, e.g. a1: &a1 [*a0, *a0], so each level doubles the expansion.
  for (int i = 1; i <= 40; ++i) {
    text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) + ", *a" +
            std::to_string(i - 1) + "]\n";
  }
  TempFolder folder;
  const auto path = folder.write("bomb.yml", text);
  log::ScopedCapture capture;
  const ConfigResult<Table> read = read_config(path, false);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().kind, ConfigError::Kind::YamlConversion);
}

}  // namespace
}  // namespace vozizu::config
